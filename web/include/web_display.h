// Running a program in a web page. The page's script (page/page.js) shows the
// screen on a canvas, passes the browser's keyboard events and on-screen keys
// in, sounds the bell and offers a new start; the program's loop keeps its
// shape: a poll that finds no key hands control back to the browser until a
// key arrives or a short time has passed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "display.h"
#include "program.h"

namespace web {

// Runs the program again and again, the text screen it leaves shown between
// runs until a key or the page's start button asks for a new run. Never returns.
[[noreturn]] void run_in_page(const screen::Program& program);

class WebDisplay final : public screen::Display {
public:
    // The longest a waiting poll that read the clock, without saying when it
    // changes by it next, leaves the program asleep: keys wake it at once. A
    // program that announced its next change by the clock sleeps until then;
    // one that does not read the clock as it waits sleeps until a key comes.
    static constexpr int idle_wait_ms = 100;
    // A program busy drawing and polling hands control back this often, so
    // that the page shows its progress and the tab never stops answering.
    static constexpr double frame_interval_ms = 16;
    // The fatal report's pause before it waits for a key.
    static constexpr int report_pause_ms = 200;
    // Drawing operations between looks at the clock; each takes well under a
    // microsecond, a look at the clock about as long.
    static constexpr int draws_per_clock_look = 64;

    WebDisplay();

    void open_graphics(std::string_view program_name) override;
    void close_graphics() override;
    void drew() override;
    void collect_keys(screen::KeyBuffer& buffer) override;
    int time_of_day_hundredths() override;
    void clock_change_in(double seconds) override { clock_change_in_ = seconds; }
    void beep() override;
    void write_text(std::string_view text) override;
    void write_error(std::string_view text) override;
    void wait_for_key(screen::KeyBuffer& buffer) override;

    // After a run: the text screen it left, until a key or the start button.
    void wait_for_new_start(int exit_status);

private:
    void present();
    void show_texts();
    void show_first_change();
    void take_keys(screen::KeyBuffer& buffer);

    bool graphics_ = false;
    bool changed_ = true;                    // drawn, or text written, since the page last showed the screen
    bool drew_since_poll_ = false;           // the program is busy drawing, not waiting
    bool read_clock_ = false;                // the program read the clock since its last poll
    std::optional<double> clock_change_in_;  // and said when it changes by it next
    int draws_since_clock_ = 0;
    double next_show_ms_ = 0;
    std::string text_;
    std::optional<std::uint64_t> texts_shown_;  // the shown texts' version the page's text layer has
};

}  // namespace web
