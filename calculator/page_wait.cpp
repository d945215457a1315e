// The page waiting loop with its hint rotation, and the end of a page.
#include <cstddef>
#include <string>
#include <string_view>

#include "calculator/calculator.h"
#include "screen/number_model.h"
#include "screen/screen_services.h"
#include "textdisplay/text_drawing.h"

namespace calculator {

namespace {

constexpr float hint_interval = 4;  // seconds; exactly 4 does not count
constexpr float seconds_per_day = 86400;

void blank_hint_row() { textdisplay::draw_centred(std::string(50, ' '), hint_row); }

// The clock starts again at 0 at midnight: a reading below the reference has
// wrapped round, or a page left open over midnight would never change its hint.
screen::extended seconds_since_hint() {
    screen::extended elapsed = screen::extended{screen::clock_seconds()} - hint_reference_time;
    if (elapsed < 0) elapsed += seconds_per_day;
    return elapsed;
}

// One step of the rotation, in the current colour: the next message after the
// one the shared counter names.
void rotate_hint(const std::vector<std::string_view>& hints) {
    if (hints.empty()) return;
    if (hint_counter >= static_cast<float>(hints.size())) hint_counter = 0;
    blank_hint_row();
    hint_counter = screen::store(screen::extended{hint_counter} + 1);
    textdisplay::draw_centred(hints[static_cast<std::size_t>(hint_counter) - 1], hint_row);
    hint_reference_time = screen::clock_seconds();
}

}  // namespace

std::string page_wait(const std::vector<std::string_view>& hints) {
    // Every key, extended keys included, compares greater than the text of code 0.
    const std::string no_key(1, '\0');
    hint_reference_time = screen::clock_seconds();
    for (;;) {
        const screen::extended elapsed = seconds_since_hint();
        if (elapsed > hint_interval) {
            rotate_hint(hints);
        } else {
            screen::expect_clock_change_in(static_cast<double>(hint_interval - elapsed));
        }
        std::string key = screen::poll_key();
        if (key > no_key) return key;
    }
}

// The wait with no hints to rotate (the menu's, the help page's): polls only,
// without the clock, which nothing there depends on.
std::string wait_for_key() {
    const std::string no_key(1, '\0');
    for (;;) {
        std::string key = screen::poll_key();
        if (key > no_key) return key;
    }
}

void close_page(std::string_view caption, const std::vector<std::string_view>& hints) {
    screen::set_colour(14);
    textdisplay::draw_centred(caption, hint_row);
    if (hints.empty()) {
        wait_for_key();
    } else {
        page_wait(hints);
    }
    clear_page();
}

void close_result_page(std::string_view caption) {
    close_page(caption, {"De weerstand is verwaarloost!", "Druk een toets om naar menu te gaan...", caption});
}

}  // namespace calculator
