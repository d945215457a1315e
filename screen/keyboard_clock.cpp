// The keyboard buffer, the clock and the bell.
#include <algorithm>
#include <cmath>

#include "screen/display.h"
#include "screen/number_model.h"
#include "screen_state.h"

namespace screen {

std::string poll_key() {
    auto& s = detail::state();
    // The display is asked only once the queue has run dry, so keys already collected come out
    // first.
    if (s.keys.empty()) detail::display().collect_keys(s.keys);
    if (s.keys.empty()) return {};
    std::string key = std::move(s.keys.front());
    s.keys.pop_front();
    return key;
}

void keep_responsive() { detail::display().working(); }

// Counts collected keys only; the display is not asked for more.
std::size_t keys_waiting() { return detail::state().keys.size(); }

float clock_seconds() {
    const int t = detail::display().time_of_day_hundredths();
    const int h = t / 360000, m = t / 6000 % 60, sec = t / 100 % 60, c = t % 100;
    // For t = 366150 the parts are 1, 1, 1 and 50, giving 3661.5 seconds.
    return store(static_cast<extended>(((h * 60 + m) * 60 + sec) * 100 + c) / 100);
}

void expect_clock_change_in(double seconds) { detail::display().clock_change_in(seconds); }

int clock_wait_ms(std::optional<double> clock_change_in, int tick_ms, int max_ms) {
    // The negated comparison also sends a NaN to the plain tick.
    if (!clock_change_in || !(*clock_change_in >= 0)) return tick_ms;
    constexpr double hundredth_ms = 10;
    // Rounded up so the wait does not end before the change: 0.0123 s gives 13 ms. max_ms must be
    // at least 10, or clamp is undefined.
    return static_cast<int>(std::ceil(std::clamp(*clock_change_in * 1000, hundredth_ms, double(max_ms))));
}

WaitPolicy::Poll WaitPolicy::poll() {
    Poll due;  // waiting until a key comes
    // Drawing takes precedence over a clock reading.
    if (drew_) {
        due = {true, 0};
    } else if (read_clock_) {
        due.wait_ms = clock_wait_ms(clock_change_in_, tick_ms_);
    }
    *this = WaitPolicy(tick_ms_);
    return due;
}

void beep() { detail::display().beep(); }

}  // namespace screen
