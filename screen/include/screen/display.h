// What stands behind the screen services: the headless screen that tests and
// the replay tool run on, or the desktop window. The screen state itself (pixels,
// cursor, colour, window, key buffer) lives in the screen services; a display only
// shows it, feeds keys, keeps the time and sounds the bell.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace screen {

using KeyBuffer = std::deque<std::string>;

class Display {
public:
    virtual ~Display() = default;

    // The graphics screen appears (first set_graphics_mode) and goes (set_text_mode).
    virtual void open_graphics(std::string_view program_name) = 0;
    virtual void close_graphics() = 0;
    // Called after each drawing operation; a window presents from here during
    // long drawing. Must be cheap.
    virtual void drew() {}
    // Called now and then during long work that draws nothing (reading a large
    // file): a window answers its events here, leaving keys for the next poll,
    // and throws StopRequested once the user has asked the program to stop.
    // Must be cheap.
    virtual void working() {}
    // Called by poll_key when the key buffer is empty: add whatever keys have
    // arrived. May wait briefly for them; never for long.
    virtual void collect_keys(KeyBuffer& buffer) = 0;
    // The time of day in hundredths of a second since midnight.
    virtual int time_of_day_hundredths() = 0;
    // From a program that watches the clock as it waits, before a poll:
    // nothing it shows changes by the clock for the next `seconds`.
    virtual void clock_change_in(double /*seconds*/) {}
    virtual void beep() = 0;
    // Text for the text screen (code page 437; "\n" ends a line).
    virtual void write_text(std::string_view text) = 0;
    // The fatal error report for standard error (code page 437, one line each).
    virtual void write_error(std::string_view text) = 0;
    // The fatal error report's wait for one key, after waiting keys were discarded:
    // returns with the key left in the buffer, or with the buffer empty when the
    // wait ended otherwise (a stop asked for, a script used up).
    virtual void wait_for_key(KeyBuffer& buffer) = 0;
};

// How long a display's waiting poll may sleep, in milliseconds, when the
// program read the clock since its last poll: until the change by the clock
// it announced (never less than the clock's hundredth, at most max_ms), or,
// with no announcement, tick_ms.
int clock_wait_ms(std::optional<double> clock_change_in, int tick_ms, int max_ms = 10'000);

// What a display's poll does, from what the program did since its last poll.
// A poll right after drawing belongs to a busy program: it takes what has
// arrived and goes on. A poll with nothing drawn since the last one belongs to
// a program back to waiting for a key: the screen is brought up to date and
// the poll sleeps until a key comes. A program that read the clock since its
// last poll may be waiting for a time (the calculator's hints): its poll
// sleeps at most until the change by the clock it announced, or tick_ms.
class WaitPolicy {
public:
    // The fatal report's pause before it waits for a key; keys typed in it
    // are discarded.
    static constexpr int report_pause_ms = 200;

    struct Poll {
        bool busy = false;
        int wait_ms = -1;  // the longest sleep: -1 until a key comes; a busy poll's 0
        bool operator==(const Poll&) const = default;
    };

    explicit WaitPolicy(int tick_ms) : tick_ms_(tick_ms) {}

    void drew() { drew_ = true; }
    void read_clock() { read_clock_ = true; }
    void clock_change_in(double seconds) { clock_change_in_ = seconds; }
    // The poll due now; the next one starts from nothing done.
    Poll poll();

private:
    int tick_ms_;
    bool drew_ = false;
    bool read_clock_ = false;
    std::optional<double> clock_change_in_;
};

}  // namespace screen
