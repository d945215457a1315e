#include "headless/headless_display.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "screen/program.h"
#include "screen/screen_services.h"

namespace headless {

namespace {
// Keys typed together are handed over this many at a time, the rest each time
// the buffer is empty again: the program cannot tell, and a long text typed at
// once never stands in the buffer whole.
constexpr std::size_t keys_at_once = 4096;
}  // namespace

HeadlessDisplay::HeadlessDisplay(KeyScript script, int start_hundredths)
    : script_(std::move(script)), clock_hundredths_(start_hundredths % hundredths_per_day) {}

HeadlessDisplay::HeadlessDisplay(const std::vector<ScriptToken>& script, int start_hundredths)
    : HeadlessDisplay(KeyScript(script), start_hundredths) {}

HeadlessDisplay::HeadlessDisplay(std::string_view script, int start_hundredths)
    : HeadlessDisplay(KeyScript::parse(script), start_hundredths) {}

void HeadlessDisplay::open_graphics(std::string_view) {}
void HeadlessDisplay::close_graphics() {}

// The program found the buffer empty: a wait in progress moves the clock on;
// otherwise the next tokens are taken, consecutive keys together.
void HeadlessDisplay::collect_keys(screen::KeyBuffer& buffer) {
    ++empty_polls_;
    // What the program did since its last poll, for the clock's step below.
    const int step_seen = clock_step();
    watched_ = false;
    change_in_.reset();
    if (waiting_hundredths_ == 0) {
        while (next_ < script_.size() && script_.kind(next_) == ScriptToken::Kind::snap) {
            std::string error = "this display writes no snapshots";
            if (!snapshot_writer_ || !snapshot_writer_(screen::pixels(), script_.file(next_), &error)) {
                throw std::runtime_error(error);
            }
            ++next_;
        }
        if (next_ == script_.size()) throw screen::InputExhausted{};
        if (script_.kind(next_) == ScriptToken::Kind::stop) {
            ++next_;
            throw screen::StopRequested{};
        }
        if (script_.kind(next_) == ScriptToken::Kind::wait) {
            waiting_hundredths_ = script_.wait_hundredths(next_++);
            if (waiting_hundredths_ == 0) return;
        } else {
            take_keys(buffer);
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
std::size_t HeadlessDisplay::tokens_used() const { return next_ - std::min(next_, screen::keys_waiting()); }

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

void HeadlessDisplay::take_keys(screen::KeyBuffer& buffer) {
    const std::size_t end = std::min(script_.size(), next_ + keys_at_once);
    while (next_ < end && script_.kind(next_) == ScriptToken::Kind::key)
        buffer.push_back(script_.key(next_++));
    keys_cut_ = next_ < script_.size() && script_.kind(next_) == ScriptToken::Kind::key;
}

// The keys waiting were thrown away: so are those typed with them and not yet
// handed over.
void HeadlessDisplay::wait_for_key(screen::KeyBuffer& buffer) {
    if (keys_cut_ && buffer.empty()) {
        while (next_ < script_.size() && script_.kind(next_) == ScriptToken::Kind::key) ++next_;
    }
    keys_cut_ = false;
    try {
        while (buffer.empty()) collect_keys(buffer);
    } catch (const screen::InputExhausted&) {
        // The script is over: as if a key had been pressed.
    } catch (const screen::StopRequested&) {
        // Asked to stop: the wait ends as a key ends it.
    }
}

}  // namespace headless
