// Running a program in a web page. The page's script (page/page.js) shows the
// screen on a canvas, passes the browser's keyboard events and on-screen keys
// in, sounds the bell and offers a new start; the program's loop keeps its
// shape: a poll that finds no key hands control back to the browser until a
// key arrives or a short time has passed.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "screen/display.h"
#include "screen/program.h"

namespace web {

// Runs the program once, then shows the text screen it leaves until a key or
// the page's start button asks for a new run, which the page starts in a new
// instance of the module: a run that ends leaves the objects of the functions
// it ended in as they were (the pages' code catches only where a run ends,
// CMakeLists.txt), so an instance never runs the program twice.
void run_in_page(const screen::Program& program);

class WebDisplay final : public screen::Display {
public:
    // The wait policy's tick: the longest a waiting poll that read the clock,
    // without saying when it changes by it next, leaves the program asleep;
    // keys wake it at once.
    static constexpr int idle_wait_ms = 100;
    // Drawing that takes longer than this is shown as it goes, at most this
    // often; the page then hands control back to the browser, so that the tab
    // keeps answering.
    static constexpr double show_interval_ms = 100;
    // The most drawing operations between looks at the clock during long
    // drawing; most take well under a microsecond, a look at the clock about
    // as long.
    static constexpr long max_draws_between_looks = 4096;

    WebDisplay();

    void open_graphics(std::string_view program_name) override;
    void close_graphics() override;
    void drew() override;
    void collect_keys(screen::KeyBuffer& buffer) override;
    int time_of_day_hundredths() override;
    void clock_change_in(double seconds) override { wait_policy_.clock_change_in(seconds); }
    void beep() override;
    void write_text(std::string_view text) override;
    void write_error(std::string_view text) override;
    void wait_for_key(screen::KeyBuffer& buffer) override;

    // After a run: the text screen it left, until a key or the start button.
    void wait_for_new_start(int exit_status);

private:
    void note_change();
    void show_if_due();
    void present();
    void show(const std::uint8_t* pixels, int width, int height);
    void show_texts();
    void take_keys(screen::KeyBuffer& buffer);

    bool graphics_ = false;
    bool changed_ = false;  // drawn, or text written, since the page last showed the screen
    screen::WaitPolicy wait_policy_{idle_wait_ms};
    double first_change_ms_ = 0;  // of the changes not yet shown
    long draws_ = 0;              // drawing operations since the first change not yet shown
    long next_clock_look_ = 1;    // the operation at which the clock is read next
    std::string text_;
    std::array<std::uint32_t, 16> colours_{};   // the palette as the canvas's pixels
    std::optional<std::uint64_t> texts_shown_;  // the shown texts' version the page's text layer has
};

}  // namespace web
