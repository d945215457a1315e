// When a program that reads the clock while it waits will next change its
// screen by it. The calculator's pages turn their hints every four seconds:
// once one change has come, the next is expected as long after the program
// settled again as the last came after it settled before. Until shortly
// before then, the waiting program need not be woken every tick of the clock.
#pragma once

#include <algorithm>
#include <chrono>

namespace screen {

class ClockChangeForecast {
public:
    using Clock = std::chrono::steady_clock;
    using Duration = Clock::duration;

    // Changes closer together than this are not forecast.
    static constexpr std::chrono::milliseconds shortest_period{1000};
    // How early the waiting program is woken before the expected change: two
    // ticks of the PC clock, more than a change can be seen late.
    static constexpr std::chrono::milliseconds lead{110};
    static constexpr std::chrono::milliseconds longest_wait{10'000};

    // The program went back to waiting after drawing.
    void settled(Clock::time_point now) { settled_ = now; }
    // The program drew after a wait that no event ended: it changed by the clock.
    void changed_by_clock(Clock::time_point now) {
        const Duration period = now - settled_;
        period_ = period >= shortest_period ? period : Duration::zero();
    }
    // How long the waiting program may sleep: `tick` until a change is
    // expected, and then up to lead before the expected change.
    std::chrono::milliseconds wait(Clock::time_point now, std::chrono::milliseconds tick) const {
        if (period_ == Duration::zero()) return tick;
        const auto until_lead =
            std::chrono::duration_cast<std::chrono::milliseconds>(settled_ + period_ - lead - now);
        return std::clamp(until_lead, tick, longest_wait);
    }

private:
    Clock::time_point settled_{};
    Duration period_{};
};

}  // namespace screen
