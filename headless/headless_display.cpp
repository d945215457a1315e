#include "headless_display.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "program.h"
#include "screen_services.h"

namespace screen {

namespace {
constexpr int hundredths_per_day = 24 * 60 * 60 * 100;
}

HeadlessDisplay::HeadlessDisplay(std::vector<ScriptToken> script, int start_hundredths)
    : script_(std::move(script)), clock_hundredths_(start_hundredths % hundredths_per_day) {}

HeadlessDisplay::HeadlessDisplay(std::string_view script, int start_hundredths)
    : HeadlessDisplay(parse_key_script(script), start_hundredths) {}

void HeadlessDisplay::open_graphics(std::string_view) {}
void HeadlessDisplay::close_graphics() {}

// The program found the buffer empty: a wait in progress moves the clock on;
// otherwise the next tokens are taken, consecutive keys all at once.
void HeadlessDisplay::collect_keys(KeyBuffer& buffer) {
    ++empty_polls_;
    // What the program did since its last poll, for the clock's step below.
    const int step_seen = clock_step();
    watched_ = false;
    change_in_.reset();
    if (waiting_hundredths_ == 0) {
        while (next_ < script_.size() && script_[next_].kind == ScriptToken::Kind::snap) {
            std::string error = "this display writes no snapshots";
            if (!snapshot_writer_ || !snapshot_writer_(pixels(), script_[next_].file, &error)) {
                throw std::runtime_error(error);
            }
            ++next_;
        }
        if (next_ == script_.size()) throw InputExhausted{};
        if (script_[next_].kind == ScriptToken::Kind::stop) {
            ++next_;
            throw StopRequested{};
        }
        if (script_[next_].kind == ScriptToken::Kind::wait) {
            waiting_hundredths_ = script_[next_++].wait_hundredths;
            if (waiting_hundredths_ == 0) return;
        } else {
            while (next_ < script_.size() && script_[next_].kind == ScriptToken::Kind::key) {
                buffer.push_back(script_[next_++].key);
            }
            return;
        }
    }
    const int step = std::min(step_seen, waiting_hundredths_);
    waiting_hundredths_ -= step;
    clock_hundredths_ = (clock_hundredths_ + step) % hundredths_per_day;
}

// A hundredth short of an announced change, so that a change read in single
// precision (a few thousandths early at most) is never passed over.
int HeadlessDisplay::clock_step() const {
    constexpr int whole_wait = hundredths_per_day;
    if (change_in_)
        return static_cast<int>(std::clamp(std::floor(*change_in_ * 100) - 1, 1.0, double(whole_wait)));
    return watched_ ? 1 : whole_wait;
}

// The keys still waiting are the last ones taken: each batch is taken when the
// buffer is empty.
std::size_t HeadlessDisplay::tokens_used() const { return next_ - std::min(next_, keys_waiting()); }

int HeadlessDisplay::time_of_day_hundredths() {
    watched_ = true;
    return clock_hundredths_;
}

void HeadlessDisplay::clock_change_in(double seconds) {
    if (seconds >= 0) change_in_ = seconds;
}

void HeadlessDisplay::drew() { watched_ = true; }
void HeadlessDisplay::beep() { ++beep_count_; }
void HeadlessDisplay::write_text(std::string_view text) { text_ += text; }
void HeadlessDisplay::write_error(std::string_view text) { errors_ += text; }

void HeadlessDisplay::wait_for_key(KeyBuffer& buffer) {
    try {
        while (buffer.empty()) collect_keys(buffer);
    } catch (const InputExhausted&) {
        // The script is over: as if a key had been pressed.
    } catch (const StopRequested&) {
        // Asked to stop: the wait ends as a key ends it.
    }
}

}  // namespace screen
