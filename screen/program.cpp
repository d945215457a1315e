/*
 * Runs one program at a time against the shared screen state and turns the way it ends into a
 * status number. Each run starts from a fresh state tied to the caller's display, and exceptions
 * carry an end, exhausted input or a stop request out of the body to run_program. After such an
 * ending the display is detached, and display() falls back to the standard streams.
 */
#include "screen/program.h"

#include <cstdio>

#include "screen/display.h"
#include "screen_state.h"

namespace screen {

namespace {

// Stands in when no program runs: text goes to the standard streams.
class NoDisplay final : public Display {
public:
    void open_graphics(std::string_view) override {}
    void close_graphics() override {}
    void collect_keys(KeyBuffer&) override {}
    int time_of_day_hundredths() override { return 0; }
    void beep() override {}
    void write_text(std::string_view text) override { std::fwrite(text.data(), 1, text.size(), stdout); }
    void write_error(std::string_view text) override { std::fwrite(text.data(), 1, text.size(), stderr); }
    void wait_for_key(KeyBuffer&) override {}
};

using detail::screen_state;

void reset(const Program& program, Display& display) {
    screen_state = detail::ScreenState{};
    screen_state.display = &display;
    // Copied, so the view that program_name() returns does not depend on the Program object.
    screen_state.program_name = std::string(program.name);
}

int run_stop(const Program& program) {
    try {
        program.stop();
    } catch (const ProgramEnd& end) {
        return end.status;
    } catch (const InputExhausted&) {
        return still_running;
    } catch (const StopRequested&) {
    }
    // Also reached when stop() itself meets a stop request, so a repeated request ends with 0.
    return 0;
}

}  // namespace

namespace detail {

Display& display() {
    static NoDisplay none;
    return screen_state.display ? *screen_state.display : none;
}

}  // namespace detail

int run_program(const Program& program, Display& display) {
    reset(program, display);
    int status = 0;
    try {
        program.body();
    } catch (const ProgramEnd& end) {
        status = end.status;
    } catch (const InputExhausted&) {
        status = still_running;
    } catch (const StopRequested&) {
        status = run_stop(program);
    }
    screen_state.display = nullptr;
    return status;
}

std::string_view program_name() { return screen_state.program_name; }

void end_program() { throw ProgramEnd{0}; }

}  // namespace screen
