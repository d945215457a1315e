// Key scripts for the headless screen: reading them, and writing the tokens
// that type a given key.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <stdexcept>

#include "headless/headless_display.h"
#include "screen/code_page.h"
#include "screen/screen_services.h"

namespace headless {

namespace {

// The named keys, each with the key text it types. Where two names type the
// same key (Enter and Ctrl+M), the first is the one written.
const std::vector<std::pair<std::string, std::string>>& key_names() {
    // Built once, on first use, and the order matters: key_name_of keeps the first name it meets
    // for a key, so the plain names must stand before the Ctrl+ ones added at the end.
    static const std::vector<std::pair<std::string, std::string>> names = [] {
        std::vector<std::pair<std::string, std::string>> n = {
            {"Esc", std::string(screen::escape_key)},
            {"Enter", std::string(1, screen::control::enter)},
            {"Tab", std::string(1, screen::control::tab)},
            {"Bksp", std::string(1, screen::control::backspace)},
            {"Space", " "},
            {"Quote", "\""},
            {"Right", screen::extended_key(screen::scan::right)},
            {"Left", screen::extended_key(screen::scan::left)},
            {"Up", screen::extended_key(screen::scan::up)},
            {"Down", screen::extended_key(screen::scan::down)},
            {"Home", screen::extended_key(screen::scan::home)},
            {"End", screen::extended_key(screen::scan::end)},
            {"PgUp", screen::extended_key(screen::scan::page_up)},
            {"PgDn", screen::extended_key(screen::scan::page_down)},
            {"Ins", screen::extended_key(screen::scan::insert)},
            {"Del", screen::extended_key(screen::scan::del)},
            {"ShiftTab", screen::extended_key(screen::scan::back_tab)},
            {"F11", screen::extended_key(screen::scan::f11)},
            {"F12", screen::extended_key(screen::scan::f12)},
        };
        // F1 to F10 are computed as consecutive scan codes counted up from f1, so F3 is f1 + 2.
        // F11 and F12 have codes of their own in the list above.
        for (int f = 1; f <= 10; ++f) {
            n.emplace_back("F" + std::to_string(f),
                           screen::extended_key(static_cast<char>(screen::scan::f1 + f - 1)));
        }
        // The control characters, Ctrl+@ (code 0) to Ctrl+_ (code 31).
        for (int code = 0; code < 32; ++code) {
            // Code 13 gives '@' + 13, which is 'M', so Ctrl+M types the single byte 13. Ctrl+@
            // types one NUL byte, which its length tells apart from an extended key, NUL and a
            // scan code.
            n.emplace_back(std::string("Ctrl+") + static_cast<char>('@' + code),
                           std::string(1, static_cast<char>(code)));
        }
        return n;
    }();
    return names;
}

// From name to key text, for reading scripts. The transparent std::less<> lets parse_line look up
// a string_view without making a string of it.
const std::map<std::string, std::string, std::less<>>& named_keys() {
    static const std::map<std::string, std::string, std::less<>> keys = [] {
        std::map<std::string, std::string, std::less<>> k;
        for (const auto& [name, key] : key_names()) k.emplace(name, key);
        return k;
    }();
    return keys;
}

// From key text back to name, for writing scripts. emplace leaves an entry that is already there
// alone, which is how Enter wins over Ctrl+M; assigning through operator[] would let the last name
// win.
const std::map<std::string, std::string, std::less<>>& key_name_of() {
    static const std::map<std::string, std::string, std::less<>> names = [] {
        std::map<std::string, std::string, std::less<>> n;
        for (const auto& [name, key] : key_names()) n.emplace(key, name);
        return n;
    }();
    return names;
}

// The carriage return counts as blank because lines are split at the line feed alone, which leaves
// the CR of a CR LF line end on the line.
bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

int wait_hundredths(std::string_view seconds) {
    std::string text(seconds);
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    // The empty text needs its own test, since strtod reads nothing from it and still stops at the
    // terminating NUL. Text left over, as in 5s, is refused, and !(value >= 0) refuses NaN as well
    // as negative numbers.
    if (text.empty() || *end != '\0' || !(value >= 0) || value > 86400) {
        throw std::invalid_argument("bad wait in key script: wait:" + text +
                                    " (seconds from 0 to 86400 expected)");
    }
    // Rounded, not cut off: 0.29 * 100 comes out just below 29 in binary and would lose a
    // hundredth. A wait under half a hundredth becomes 0.
    return static_cast<int>(std::lround(value * 100));
}

// Typed in pieces that each end before a character's first byte: no
// character is split, and a long text is never converted whole.
void add_typed(std::string_view text, KeyScript& script) {
    constexpr std::size_t piece = 65536;
    for (std::size_t at = 0; at < text.size();) {
        // A byte of the form 10xxxxxx continues a UTF-8 character, so the loop below moves the end
        // past it. If the cut at 65536 falls on the second byte of a two-byte character, the piece
        // ends at 65537.
        std::size_t end = std::min(text.size(), at + piece);
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
        for (char c : screen::utf8_to_cp437(text.substr(at, end - at)))
            script.add_key(std::string_view(&c, 1));
        at = end;
    }
}

// The tokens of one line (without its line end) added to script.
void parse_line(std::string_view line, KeyScript& script) {
    std::size_t at = 0;
    while (at < line.size()) {
        if (blank(line[at])) {
            ++at;
            continue;
        }
        // A quote that is the last character of the line opens no text; it falls through to the
        // single characters below and types itself.
        if (line[at] == '"' && at + 1 < line.size()) {
            std::size_t close = line.find('"', at + 1);
            if (close == std::string_view::npos) {
                throw std::invalid_argument("unclosed \" in key script: " + std::string(line.substr(at)));
            }
            add_typed(line.substr(at + 1, close - at - 1), script);
            // The next token may follow the closing quote directly, so "ab"Enter is two tokens. An
            // empty "" adds no key.
            at = close + 1;
            continue;
        }
        std::size_t end = at;
        while (end < line.size() && !blank(line[end])) ++end;
        std::string_view word = line.substr(at, end - at);
        at = end;
        // Names are matched before anything else and with their exact case. The single character
        // comes last, and a word that fits none of these is an error.
        if (auto named = named_keys().find(word); named != named_keys().end()) {
            script.add_key(named->second);
        } else if (word == "stop") {
            script.add_stop();
        } else if (word.starts_with("wait:")) {
            script.add_wait(wait_hundredths(word.substr(5)));
        } else if (word.starts_with("snap:") && word.size() > 5) {
            // A bare snap: has no file name and ends up as an unknown key.
            script.add_snap(std::string(word.substr(5)));
        } else if (std::string typed = screen::utf8_to_cp437(word); typed.size() == 1 && word.size() <= 4) {
            // One character takes at most four bytes in UTF-8, so a longer word is refused even if
            // it converts to a single byte.
            script.add_key(typed);
        } else {
            throw std::invalid_argument("unknown key in key script: " + std::string(word));
        }
    }
}

// Each line parsed in turn; an error names its line in a file, or when there are several.
KeyScript parse_lines(std::string_view script, bool file) {
    KeyScript tokens;
    tokens.reserve(script.size());  // a token takes a byte at least
    // A script of one line passes its error on unchanged; for a key file the line number is given
    // even when there is just one line.
    const bool several = file || script.find('\n') != std::string_view::npos;
    int number = 0;
    // With <= an empty script still gets one pass, over an empty line. The last line sets start to
    // size + 1, which ends the loop: "1\n2" has size 3 and goes through starts 0, 2 and 4.
    for (std::size_t start = 0; start <= script.size();) {
        std::size_t end = script.find('\n', start);
        if (end == std::string_view::npos) end = script.size();
        const std::string_view line = script.substr(start, end - start);
        start = end + 1;
        ++number;
        const std::size_t first = line.find_first_not_of(" \t\r");
        // Comments exist in key files only; in a script given directly, # is a key like the
        // others. The skipped line has already been counted, so later errors name the right line.
        if (file && first != std::string_view::npos && line[first] == '#') continue;
        try {
            parse_line(line, tokens);
        } catch (const std::invalid_argument& bad) {
            if (!several) throw;
            throw std::invalid_argument("line " + std::to_string(number) + ": " + bad.what());
        }
    }
    return tokens;
}

// Whether key can stand inside a "text" token: one byte, no control character, and not the quote,
// which would close the text early.
bool typed_in_text(const std::string& key) {
    if (key.size() != 1) return false;
    const auto code = static_cast<unsigned char>(key[0]);
    return code >= 0x20 && code != '"';
}

}  // namespace

KeyScript KeyScript::parse(std::string_view script) { return parse_lines(script, false); }

KeyScript KeyScript::parse_file(std::string_view text) { return parse_lines(text, true); }

// Goes through the same add functions as the parser, so tokens made by hand meet the same limits
// and a bad one throws here.
KeyScript::KeyScript(const std::vector<ScriptToken>& tokens) {
    tokens_.reserve(tokens.size());
    for (const auto& token : tokens) {
        switch (token.kind) {
            case ScriptToken::Kind::key:
                add_key(token.key);
                break;
            case ScriptToken::Kind::wait:
                add_wait(token.wait_hundredths);
                break;
            case ScriptToken::Kind::snap:
                add_snap(token.file);
                break;
            case ScriptToken::Kind::stop:
                add_stop();
                break;
        }
    }
}

// The payload is not masked, so each caller must keep it within 24 bits; a larger one would change
// the kind in the top byte.
void KeyScript::add(ScriptToken::Kind kind, std::uint32_t payload) {
    tokens_.push_back(static_cast<std::uint32_t>(kind) << 24 | payload);
}

// One byte, or a second one after it with the flag above them.
void KeyScript::add_key(std::string_view key) {
    if (key.empty() || key.size() > 2) throw std::invalid_argument("a key of one or two bytes expected");
    const auto byte = [&](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(key[i]));
    };
    // A lone byte 0x41 is stored as 0x41, and NUL followed by 0x4D as 0x1004D. Without the flag,
    // NUL and a second byte would read back as that second byte alone.
    add(ScriptToken::Kind::key, key.size() == 1 ? byte(0) : 0x10000 | byte(0) << 8 | byte(1));
}

void KeyScript::add_wait(int hundredths) {
    // The longest wait, 8640000 hundredths, is below 0xFFFFFF and so fits the payload.
    if (hundredths < 0 || hundredths > hundredths_per_day)
        throw std::invalid_argument("a wait from 0 to 86400 seconds expected");
    add(ScriptToken::Kind::wait, static_cast<std::uint32_t>(hundredths));
}

void KeyScript::add_snap(std::string file) {
    if (files_.size() >= payload_mask) throw std::invalid_argument("too many snap: tokens in one key script");
    // The index is taken before the name is pushed, so it is the place the name is about to get.
    add(ScriptToken::Kind::snap, static_cast<std::uint32_t>(files_.size()));
    files_.push_back(std::move(file));
}

std::string KeyScript::key(std::size_t i) const {
    const std::uint32_t payload = tokens_[i] & payload_mask;
    if (payload < 0x10000) return std::string(1, static_cast<char>(payload));
    // The mask drops the flag: 0x1004D shifted down by 8 is 0x100, which leaves NUL, followed by
    // 0x4D. The braces make a string of two characters, so the NUL does not end it.
    return {static_cast<char>(payload >> 8 & 0xFF), static_cast<char>(payload & 0xFF)};
}

ScriptToken KeyScript::operator[](std::size_t i) const {
    ScriptToken token;
    token.kind = kind(i);
    switch (token.kind) {
        case ScriptToken::Kind::key:
            token.key = key(i);
            break;
        case ScriptToken::Kind::wait:
            token.wait_hundredths = wait_hundredths(i);
            break;
        case ScriptToken::Kind::snap:
            token.file = file(i);
            break;
        case ScriptToken::Kind::stop:
            break;
    }
    return token;
}

std::vector<ScriptToken> KeyScript::tokens() const {
    std::vector<ScriptToken> all;
    all.reserve(size());
    for (std::size_t i = 0; i < size(); ++i) all.push_back((*this)[i]);
    return all;
}

std::vector<ScriptToken> parse_key_script(std::string_view script) {
    return KeyScript::parse(script).tokens();
}

std::vector<ScriptToken> parse_key_file(std::string_view text) {
    return KeyScript::parse_file(text).tokens();
}

std::optional<std::string> key_token(std::string_view key) {
    // Names go first because a bare space or quote would not read back as a key wherever it stood;
    // they are written as Space and Quote.
    if (auto name = key_name_of().find(key); name != key_name_of().end()) return name->second;
    if (key.size() != 1) return std::nullopt;
    // A key file's line that starts with # is a comment; quoted, # is a key anywhere.
    if (key[0] == '#') return "\"#\"";
    return screen::cp437_to_utf8(key);
}

std::string keys_tokens(const std::vector<std::string>& keys) {
    std::string out;
    for (std::size_t i = 0; i < keys.size();) {
        // run ends up one past the last key from i on that can stand in a text. For the keys 3, 1,
        // 7 and Enter it stops at 3, giving "317" and then Enter; a run of one key, or none, goes
        // to key_token.
        std::size_t run = i;
        while (run < keys.size() && typed_in_text(keys[run])) ++run;
        if (!out.empty()) out += ' ';
        if (run - i >= 2) {
            out += '"';
            for (; i < run; ++i) out += screen::cp437_to_utf8(keys[i]);
            out += '"';
            continue;
        }
        auto token = key_token(keys[i]);
        if (!token) throw std::invalid_argument("no key script token types this key");
        out += *token;
        ++i;
    }
    return out;
}

std::string wait_token(int hundredths) {
    char text[32];
    // The %02d keeps the zero in 605, which gives wait:6.05 and not wait:6.5.
    std::snprintf(text, sizeof text, "wait:%d.%02d", hundredths / 100, hundredths % 100);
    return text;
}

int hundredths_between(int from, int to) {
    // In C++ the remainder keeps the sign of the difference, so a day is added back when it is
    // negative: from 8639900 (23:59:59) to 100 (00:00:01) is -8639800, which becomes 200.
    const int difference = (to - from) % hundredths_per_day;
    return difference < 0 ? difference + hundredths_per_day : difference;
}

std::string clock_text(int hundredths) {
    // Brings any reading into one day first, negative ones included. 3690231 then splits into 10
    // hours, 15 minutes, 2 seconds and 31 hundredths: 10:15:02.31.
    const int t = hundredths_between(0, hundredths);
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%02d", t / 360000, t / 6000 % 60, t / 100 % 60, t % 100);
    return text;
}

std::string script_token_text(const ScriptToken& token) {
    switch (token.kind) {
        case ScriptToken::Kind::wait: {
            std::string seconds = std::to_string(token.wait_hundredths / 100);
            // Shortest form, unlike wait_token: 400 gives 4, 450 gives 4.5 and 405 gives 4.05. The
            // zero is trimmed only inside this branch, or a wait of 10 seconds would shrink to 1.
            if (int hundredths = token.wait_hundredths % 100; hundredths != 0) {
                seconds += (hundredths < 10 ? ".0" : ".") + std::to_string(hundredths);
                if (seconds.back() == '0') seconds.pop_back();
            }
            return "wait:" + seconds;
        }
        case ScriptToken::Kind::snap:
            return "snap:" + token.file;
        case ScriptToken::Kind::stop:
            return "stop";
        case ScriptToken::Kind::key:
            break;
    }
    // An extended key without a name has no token; its bytes are converted as they are, where
    // keys_tokens would throw.
    return key_token(token.key).value_or(screen::cp437_to_utf8(token.key));
}

}  // namespace headless
