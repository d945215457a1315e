// Running a program: its body runs on a display until it ends through
// end_program or the fatal error report; the result is its exit status.
#pragma once

#include <functional>
#include <string_view>

namespace screen {

class Display;

struct Program {
    std::string_view name;       // lower case, as the user types it: "quovelin"
    std::function<void()> body;  // the whole program, from start-up to end_program
    std::function<void()> stop;  // its normal way out (text screen, closing notice,
                                 // end_program), for a window closed by the user
};

// Thrown through the program to end it; only run_program catches it.
struct ProgramEnd {
    int status;
};
// Thrown by a display that has no more input to give (the headless screen at
// the end of its script): the program is left running where it was.
struct InputExhausted {};
// Thrown by a display whose window the user closed: the program stops as its
// own way out does.
struct StopRequested {};

// Resets the screen state, runs the program on display and returns its exit
// status, or still_running when the display ran out of input.
inline constexpr int still_running = -1;
int run_program(const Program& program, Display& display);

// The name of the running program ("" when none runs).
std::string_view program_name();

}  // namespace screen
