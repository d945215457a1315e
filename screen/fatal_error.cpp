#include "screen/fatal_error.h"

#include <cctype>
#include <cstdio>
#include <string>

#include "screen/program.h"
#include "screen_state.h"

namespace screen {

namespace {

struct FailureInfo {
    std::string_view message;
    int error_number;  // the classic error number, shown as the address's offset
};

FailureInfo info(Failure failure) {
    switch (failure) {
        case Failure::illegal_function_call:
            return {"Illegal function call", 5};
        case Failure::overflow:
            return {"Overflow", 6};
        case Failure::division_by_zero:
            return {"Division by zero", 11};
        case Failure::file_not_found:
            return {"File not found", 53};
        case Failure::input_past_end_of_file:
            return {"Input past end of file", 62};
        case Failure::path_file_access_error:
            return {"Path/File access error", 75};
    }
    return {"Internal error", 51};
}

std::string report_line(Failure failure) {
    std::string module;
    for (char c : detail::state().program_name) {
        module += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    char address[16];
    std::snprintf(address, sizeof address, "%04X:%04X", 0x1000u,
                  static_cast<unsigned>(info(failure).error_number));
    std::string line(info(failure).message);
    line.append(" in module ").append(module).append(" at address ").append(address);
    return line;
}

// On the graphics screen the report is printed in the text cells, white on black;
// on the text screen it goes to the terminal.
void show(std::string_view text, bool new_line_after) {
    auto& s = detail::state();
    if (s.graphics) {
        s.colour = 15;
        print_text(text, new_line_after);
    } else {
        detail::display().write_text(text);
        if (new_line_after) detail::display().write_text("\n");
    }
}

void start_line_below() {
    auto& s = detail::state();
    if (s.graphics) {
        detail::new_line();
    } else {
        detail::display().write_text("\n");
    }
}

}  // namespace

std::string_view failure_message(Failure failure) { return info(failure).message; }

void fatal_error(Failure failure) {
    auto& display = detail::display();
    std::string line = report_line(failure);
    start_line_below();
    show(line, true);
    display.write_error(line + "\n");
    show("Hit any key to return to system", false);
    // Keys typed before the report are discarded; the wait is for a new one.
    auto& keys = detail::state().keys;
    keys.clear();
    display.wait_for_key(keys);
    // The key that ended the wait is read; keys typed with it are not.
    if (!keys.empty()) keys.pop_front();
    start_line_below();
    throw ProgramEnd{fatal_exit_status};
}

}  // namespace screen
