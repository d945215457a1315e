#include "headless_display.h"

#include <algorithm>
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
    --waiting_hundredths_;
    clock_hundredths_ = (clock_hundredths_ + 1) % hundredths_per_day;
}

// The keys still waiting are the last ones taken: each batch is taken when the
// buffer is empty.
std::size_t HeadlessDisplay::tokens_used() const { return next_ - std::min(next_, keys_waiting()); }

int HeadlessDisplay::time_of_day_hundredths() { return clock_hundredths_; }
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
