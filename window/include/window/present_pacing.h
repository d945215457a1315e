// When the window is brought up to date. A change to the screen is shown when
// the program goes back to waiting for a key, so a change that is finished
// within a frame time is shown once, finished. During long drawing it is
// shown at most once a frame time, counted from the first change not yet
// shown, and never at that first change itself.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>

namespace window {

class PresentPacing {
public:
    using Clock = std::chrono::steady_clock;
    using Now = std::function<Clock::time_point()>;

    static constexpr std::chrono::microseconds frame_time{16'667};
    // A change can be one pixel, so the clock is not read at each: after the
    // first change, the next reading comes about when the frame time will be up
    // at the pace of the changes so far, but at most max_stride changes later.
    static constexpr long max_stride = 64;

    explicit PresentPacing(Now now = Clock::now) : now_(std::move(now)) {}

    // Notes a change; true when the window is due to be brought up to date.
    bool changed() {
        if (!pending_) {
            pending_ = true;
            first_change_ = now_();
            changes_ = 0;
            next_reading_ = 1;
            return false;
        }
        if (++changes_ < next_reading_) return false;
        const auto waited = now_() - first_change_;
        if (waited >= frame_time) return true;
        const auto per_change = waited / changes_;
        const long more =
            per_change.count() > 0 ? static_cast<long>((frame_time - waited) / per_change) : max_stride;
        next_reading_ = changes_ + std::clamp(more, 1L, max_stride);
        return false;
    }
    // True when a change has waited a frame time (a busy program's poll).
    bool due() const { return pending_ && now_() - first_change_ >= frame_time; }
    bool pending() const { return pending_; }
    // The window shows every change.
    void shown() { pending_ = false; }

private:
    Now now_;
    bool pending_ = false;
    Clock::time_point first_change_{};
    long changes_ = 0;       // since the first change
    long next_reading_ = 1;  // the change at which the clock is read next
};

}  // namespace window
