// Running a program in a desktop window. The program starts on the text
// screen (the terminal it was started from); the window opens when it sets
// up the graphics screen and closes when it goes back to the text screen.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "screen/display.h"
#include "screen/program.h"
#include "window/present_pacing.h"

union SDL_Event;

namespace window {

// What each program's main returns: the program's exit status. The arguments
// (without the program's own name) may ask for a recording: --record FILE.
// A recording that cannot be started is reported on standard error before the
// window opens, with status 2 for --record without FILE and 1 for a file that
// cannot be written or is one of program_files, the program's own files in
// the current folder or the data folder. A recording that stops short is reported in the title
// and on standard error, and the status is then 1 if it would have been 0.
int run_in_window(const screen::Program& program, const std::vector<std::string>& arguments = {},
                  std::span<const std::string_view> program_files = {});

class Bell;
class Window;
class X11Events;
class WindowDisplay;

// The program run on display while it is recorded to path, as run_in_window
// does it.
int run_recorded_in_window(const screen::Program& program, WindowDisplay& display, const std::string& path,
                           std::span<const std::string_view> program_files);

class WindowDisplay final : public screen::Display {
public:
    // The wait policy's tick: the longest poll_key waits on the window's
    // events when nothing has changed since the last poll and the program has
    // read the clock since without saying when it changes by it next: keys
    // wake it at once; a change by the clock only needs the clock looked at
    // within a tick of the PC clock (55 ms).
    static constexpr std::chrono::milliseconds idle_wait{50};
    // The longest wait on SDL's own event wait, which a stop signal does not
    // end (video drivers other than X11).
    static constexpr std::chrono::milliseconds sdl_wait_limit{250};
    // How long the window's title tells where a screenshot went.
    static constexpr std::chrono::milliseconds title_message_time{4000};

    // Takes over SIGINT, SIGTERM and SIGHUP for its lifetime: each asks the
    // program to stop, as closing the window does. SIGPIPE is ignored.
    // now: the clock that paces the window's presents, long work's looks at
    // the window's events and the title's notices.
    explicit WindowDisplay(PresentPacing::Now now = PresentPacing::Clock::now);
    ~WindowDisplay() override;
    WindowDisplay(const WindowDisplay&) = delete;
    WindowDisplay& operator=(const WindowDisplay&) = delete;

    void open_graphics(std::string_view program_name) override;
    void close_graphics() override;
    void drew() override;
    void working() override;
    void collect_keys(screen::KeyBuffer& buffer) override;
    int time_of_day_hundredths() override;
    void clock_change_in(double seconds) override { wait_policy_.clock_change_in(seconds); }
    void beep() override;
    void write_text(std::string_view text) override;
    void write_error(std::string_view text) override;
    void wait_for_key(screen::KeyBuffer& buffer) override;

    bool window_open() const { return window_ != nullptr; }
    // How often the window has been brought up to date.
    long presents() const;
    int tones_started() const;
    // The window's title ("" with no window).
    std::string window_title() const;
    // Shows title for title_message_time, as a screenshot's message is shown:
    // in the window's title, and in full screen on the picture too.
    void show_title_notice(const std::string& title);

private:
    void present();
    void take_or_wait(screen::KeyBuffer& buffer, std::chrono::milliseconds timeout);
    void wait_for_events(std::chrono::milliseconds timeout);
    void take_events(screen::KeyBuffer& buffer, bool pump);
    void handle(const SDL_Event& event, screen::KeyBuffer& buffer);
    void save_screenshot();
    void copy_text();
    std::chrono::milliseconds title_wait(std::chrono::milliseconds timeout);
    bool stop_wanted() const;

    std::unique_ptr<Window> window_;
    std::unique_ptr<X11Events> x11_;
    std::unique_ptr<Bell> bell_;
    std::string program_name_;
    PresentPacing::Now now_;
    PresentPacing pacing_;
    screen::WaitPolicy wait_policy_{static_cast<int>(idle_wait.count())};
    bool quiet_ = false;  // nothing can have come from the X server since it was last read
    bool close_requested_ = false;
    PresentPacing::Clock::time_point last_working_events_{};       // when long work last took window events
    std::optional<PresentPacing::Clock::time_point> title_until_;  // a screenshot message is shown
};

}  // namespace window
