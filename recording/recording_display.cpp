/*
 * Stands between a program and the display it runs on: calls go through to the shown display, and
 * the keys one call adds to the buffer are recorded together, after the time since the keys before
 * them. The constructor writes the first line, and finish has to come last, as it adds the stop.
 * The recording takes its final name at the first keys that a token types, or in finish when
 * graphics were opened. After the first failure write_line and put_in_place leave the file alone.
 */
#include "recording/recording_display.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "headless/headless_display.h"
#include "screen/program.h"

namespace recording {

namespace {

std::string bytes_in_hex(const std::string& key) {
    std::string hex;
    char byte[4];
    // Unsigned, so that a byte from 80 up prints as two digits and is not sign-extended. The bytes
    // 00 and 48 give "00 48".
    for (unsigned char c : key) {
        std::snprintf(byte, sizeof byte, hex.empty() ? "%02X" : " %02X", c);
        hex += byte;
    }
    return hex;
}

}  // namespace

RecordingDisplay::RecordingDisplay(screen::Display& shown, std::string_view program_name, RecordingFile& out,
                                   FailureNotice notice)
    : shown_(shown),
      out_(out),
      notice_(std::move(notice)),
      program_(program_name),
      last_clock_(shown.time_of_day_hundredths()) {
    write_line("# " + program_ + " --clock " + headless::clock_text(last_clock_));
}

void RecordingDisplay::open_graphics(std::string_view program_name) {
    shown_.open_graphics(program_name);
    opened_ = true;
}

// The buffer is empty when the program asks for keys; whatever is in it after
// the shown display's turn is what the program receives.
void RecordingDisplay::collect_keys(screen::KeyBuffer& buffer) {
    const std::size_t first = buffer.size();
    try {
        shown_.collect_keys(buffer);
    } catch (const screen::StopRequested&) {
        // The time is taken before the exception goes on to the program, so that finish can write
        // the wait up to the request itself.
        note_stop();
        throw;
    }
    if (buffer.size() > first) record(buffer, first);
}

void RecordingDisplay::working() {
    try {
        shown_.working();
    } catch (const screen::StopRequested&) {
        note_stop();
        throw;
    }
}

void RecordingDisplay::note_stop() {
    // Should the display ask again, the wait that finish writes still ends at the first request.
    if (stop_asked_) return;
    stop_asked_ = true;
    stop_clock_ = shown_.time_of_day_hundredths();
}

void RecordingDisplay::wait_for_key(screen::KeyBuffer& buffer) {
    const std::size_t first = buffer.size();
    shown_.wait_for_key(buffer);
    if (buffer.size() > first) record(buffer, first);
}

void RecordingDisplay::finish() {
    if (stop_asked_) {
        const int wait = headless::hundredths_between(last_clock_, stop_clock_);
        write_line((wait > 0 ? headless::wait_token(wait) + " " : std::string()) + "stop");
    }
    if (opened_) put_in_place();
}

void RecordingDisplay::record(const screen::KeyBuffer& buffer, std::size_t first) {
    const int clock = shown_.time_of_day_hundredths();
    const int wait = headless::hundredths_between(last_clock_, clock);
    // Moved on even when the wait is zero or less, so the next wait counts from these keys.
    last_clock_ = clock;
    std::vector<std::string> keys;
    std::string untyped;
    for (std::size_t i = first; i < buffer.size(); ++i) {
        if (headless::key_token(buffer[i])) {
            keys.push_back(buffer[i]);
        } else {
            untyped += (untyped.empty() ? "" : ", ") + bytes_in_hex(buffer[i]);
        }
    }
    // A key that no token types is noted, so that the file says what the replay lacks.
    if (!untyped.empty()) write_line("# keys no token types: " + untyped);
    std::string line = wait > 0 ? headless::wait_token(wait) : std::string();
    if (!keys.empty()) line += (line.empty() ? "" : " ") + headless::keys_tokens(keys);
    if (!line.empty()) write_line(line);
    // Asked for after each line with keys; once the file is in place this does nothing more.
    if (!keys.empty()) put_in_place();
}

void RecordingDisplay::write_line(const std::string& line) {
    if (!failed_ && !out_.write_line(line)) fail();
}

void RecordingDisplay::put_in_place() {
    if (!failed_ && !out_.put_in_place()) fail();
}

// Reported once; the file keeps what was written, and whatever is recorded
// after is lost.
void RecordingDisplay::fail() {
    failed_ = true;
    // Read before fprintf and the notice, either of which may change errno.
    const std::string reason = std::strerror(errno);
    std::fprintf(stderr, "%s: cannot write the recording %s: %s\n", program_.c_str(), out_.path().c_str(),
                 reason.c_str());
    if (notice_) notice_(reason);
}

}  // namespace recording
