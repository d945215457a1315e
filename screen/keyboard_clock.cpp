// The keyboard buffer, the clock and the bell.
#include "number_model.h"
#include "screen_state.h"

namespace screen {

std::string poll_key() {
    auto& s = detail::state();
    if (s.keys.empty()) detail::display().collect_keys(s.keys);
    if (s.keys.empty()) return {};
    std::string key = std::move(s.keys.front());
    s.keys.pop_front();
    return key;
}

void keep_responsive() { detail::display().working(); }

std::size_t keys_waiting() { return detail::state().keys.size(); }

float clock_seconds() {
    const int t = detail::display().time_of_day_hundredths();
    const int h = t / 360000, m = t / 6000 % 60, sec = t / 100 % 60, c = t % 100;
    return store(static_cast<extended>(((h * 60 + m) * 60 + sec) * 100 + c) / 100);
}

void beep() { detail::display().beep(); }

}  // namespace screen
