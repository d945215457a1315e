// The headless screen: pixels stay in memory, keys come from a key script, the
// clock is a fake one that moves only while the script waits, beeps are counted
// and the text screen is collected. The same script gives the same run, always.
//
// While the script waits, each poll that finds the key buffer empty moves the
// clock on: by one hundredth; by the rest of the wait when the program has
// neither read the clock nor drawn since its last poll, since nothing it shows
// can then depend on the time; and, when it announced its next change by the
// clock, to a hundredth before that change. A long wait so costs polls in
// proportion to the changes the program draws, with every change at the
// hundredth it would have at one hundredth a poll.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "screen/display.h"
#include "screen/screen_services.h"

namespace headless {

// A day on the fake clock, in hundredths.
inline constexpr int hundredths_per_day = 24 * 60 * 60 * 100;

// One token of a key script.
struct ScriptToken {
    enum class Kind { key, wait, snap, stop };
    Kind kind = Kind::key;
    std::string key;          // key text for Kind::key
    int wait_hundredths = 0;  // for Kind::wait
    std::string file;         // for Kind::snap
};

// A key script held compactly, four bytes a token (a snapshot's file name
// kept apart), so that the largest key file takes a few times its own size.
// A key is one byte or two (an extended key: NUL and its scan code).
class KeyScript {
public:
    KeyScript() = default;
    // Throws std::invalid_argument for a token it cannot hold: a key of no
    // byte or more than two, a wait outside 0 to 86400 s.
    explicit KeyScript(const std::vector<ScriptToken>& tokens);
    // See parse_key_script and parse_key_file below.
    static KeyScript parse(std::string_view script);
    static KeyScript parse_file(std::string_view text);

    std::size_t size() const { return tokens_.size(); }
    ScriptToken::Kind kind(std::size_t i) const { return static_cast<ScriptToken::Kind>(tokens_[i] >> 24); }
    std::string key(std::size_t i) const;
    int wait_hundredths(std::size_t i) const { return static_cast<int>(tokens_[i] & payload_mask); }
    const std::string& file(std::size_t i) const { return files_[tokens_[i] & payload_mask]; }
    ScriptToken operator[](std::size_t i) const;
    std::vector<ScriptToken> tokens() const;

    void reserve(std::size_t tokens) { tokens_.reserve(tokens); }
    void add_key(std::string_view key);
    void add_wait(int hundredths);
    void add_snap(std::string file);
    void add_stop() { add(ScriptToken::Kind::stop, 0); }

private:
    static constexpr std::uint32_t payload_mask = 0xFFFFFF;
    void add(ScriptToken::Kind kind, std::uint32_t payload);

    std::vector<std::uint32_t> tokens_;  // the kind in the top byte
    std::vector<std::string> files_;
};

// Tokens separated by white space: a single character types it; Esc, Enter, Tab,
// Bksp, Space, Quote ("), Right, Left, Up, Down, Home, End, PgUp, PgDn, Ins, Del,
// ShiftTab, F1..F12 and Ctrl+@ .. Ctrl+_ (codes 0 to 31) are named keys; "text"
// types each character of text (a line's last " alone types "); wait:S waits S
// seconds; snap:FILE writes the screen (PNG when FILE ends in .png, its text
// for .txt, raw otherwise); stop asks the program to stop, as closing its window does. A "text"
// ends on its line. Throws std::invalid_argument with a clear message for a bad
// token, naming its line when the script has several.
std::vector<ScriptToken> parse_key_script(std::string_view script);
// The token as a script writes it (UTF-8): a key's name or character, wait:S, snap:FILE.
std::string script_token_text(const ScriptToken& token);
// The same for a key file, where a line that starts with # is a comment.
std::vector<ScriptToken> parse_key_file(std::string_view text);

// Writing key scripts. The token that types key, or nullopt when none does (an
// extended key without a name).
std::optional<std::string> key_token(std::string_view key);
// The tokens for keys that arrive together, separated by spaces; a run of two or
// more characters becomes one "text". Throws std::invalid_argument for a key
// that key_token has no token for.
std::string keys_tokens(const std::vector<std::string>& keys);
// wait:S for a time in hundredths of a second: wait:4.37.
std::string wait_token(int hundredths);
// The time from one time of day to a later one, in hundredths of a second;
// across midnight when the later reading is the smaller.
int hundredths_between(int from, int to);
// A time of day as HH:MM:SS.CC.
std::string clock_text(int hundredths);

// Writes the screen to a file for a snap: token; false with a message in *error.
using SnapshotWriter =
    std::function<bool(const screen::Pixels& pixels, const std::string& path, std::string* error)>;

class HeadlessDisplay : public screen::Display {
public:
    static constexpr int noon_hundredths = 12 * 60 * 60 * 100;
    explicit HeadlessDisplay(KeyScript script, int start_hundredths = noon_hundredths);
    explicit HeadlessDisplay(const std::vector<ScriptToken>& script = {},
                             int start_hundredths = noon_hundredths);
    explicit HeadlessDisplay(std::string_view script, int start_hundredths = noon_hundredths);

    void open_graphics(std::string_view program_name) override;
    void close_graphics() override;
    void collect_keys(screen::KeyBuffer& buffer) override;
    int time_of_day_hundredths() override;
    void clock_change_in(double seconds) override;
    void drew() override;
    void beep() override;
    void write_text(std::string_view text) override;
    void write_error(std::string_view text) override;
    void wait_for_key(screen::KeyBuffer& buffer) override;

    // Without a writer, a snap: token ends the run with an error.
    void set_snapshot_writer(SnapshotWriter writer) { snapshot_writer_ = std::move(writer); }

    int beeps() const { return beep_count_; }
    // Everything written to the text screen, code page 437.
    const std::string& text_output() const { return text_; }
    const std::string& error_output() const { return errors_; }
    // How many tokens of the script the program has taken: the keys it has read
    // (or thrown away), the waits begun and the snapshots written.
    std::size_t tokens_used() const;
    const KeyScript& script() const { return script_; }
    // How many times the program found the key buffer empty.
    long empty_polls() const { return empty_polls_; }

private:
    int clock_step() const;
    void take_keys(screen::KeyBuffer& buffer);

    KeyScript script_;
    std::size_t next_ = 0;
    bool keys_cut_ = false;  // the keys typed together handed over in parts, more to come
    int clock_hundredths_;
    int waiting_hundredths_ = 0;
    // Since the last poll: the clock read or something drawn; a change announced.
    bool watched_ = true;
    std::optional<double> change_in_;
    int beep_count_ = 0;
    long empty_polls_ = 0;
    std::string text_;
    std::string errors_;
    SnapshotWriter snapshot_writer_;
};

}  // namespace headless
