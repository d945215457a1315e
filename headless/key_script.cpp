// Key scripts for the headless screen: reading them, and writing the tokens
// that type a given key.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <stdexcept>

#include "code_page.h"
#include "headless_display.h"
#include "screen_services.h"

namespace screen {

namespace {

constexpr int hundredths_per_day = 24 * 60 * 60 * 100;

// The named keys, each with the key text it types. Where two names type the
// same key (Enter and Ctrl+M), the first is the one written.
const std::vector<std::pair<std::string, std::string>>& key_names() {
    static const std::vector<std::pair<std::string, std::string>> names = [] {
        std::vector<std::pair<std::string, std::string>> n = {
            {"Esc", std::string(escape_key)},
            {"Enter", std::string(1, control::enter)},
            {"Tab", std::string(1, control::tab)},
            {"Bksp", std::string(1, control::backspace)},
            {"Space", " "},
            {"Quote", "\""},
            {"Right", extended_key(scan::right)},
            {"Left", extended_key(scan::left)},
            {"Up", extended_key(scan::up)},
            {"Down", extended_key(scan::down)},
            {"Home", extended_key(scan::home)},
            {"End", extended_key(scan::end)},
            {"PgUp", extended_key(scan::page_up)},
            {"PgDn", extended_key(scan::page_down)},
            {"Ins", extended_key(scan::insert)},
            {"Del", extended_key(scan::del)},
            {"ShiftTab", extended_key(scan::back_tab)},
            {"F11", extended_key(scan::f11)},
            {"F12", extended_key(scan::f12)},
        };
        for (int f = 1; f <= 10; ++f) {
            n.emplace_back("F" + std::to_string(f), extended_key(static_cast<char>(scan::f1 + f - 1)));
        }
        // The control characters, Ctrl+@ (code 0) to Ctrl+_ (code 31).
        for (int code = 0; code < 32; ++code) {
            n.emplace_back(std::string("Ctrl+") + static_cast<char>('@' + code),
                           std::string(1, static_cast<char>(code)));
        }
        return n;
    }();
    return names;
}

const std::map<std::string, std::string, std::less<>>& named_keys() {
    static const std::map<std::string, std::string, std::less<>> keys = [] {
        std::map<std::string, std::string, std::less<>> k;
        for (const auto& [name, key] : key_names()) k.emplace(name, key);
        return k;
    }();
    return keys;
}

const std::map<std::string, std::string, std::less<>>& key_name_of() {
    static const std::map<std::string, std::string, std::less<>> names = [] {
        std::map<std::string, std::string, std::less<>> n;
        for (const auto& [name, key] : key_names()) n.emplace(key, name);
        return n;
    }();
    return names;
}

bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

ScriptToken key_token_of(std::string key) {
    ScriptToken token;
    token.kind = ScriptToken::Kind::key;
    token.key = std::move(key);
    return token;
}

int wait_hundredths(std::string_view seconds) {
    std::string text(seconds);
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !(value >= 0) || value > 86400) {
        throw std::invalid_argument("bad wait in key script: wait:" + text +
                                    " (seconds from 0 to 86400 expected)");
    }
    return static_cast<int>(std::lround(value * 100));
}

// The tokens of one line (without its line end) added to tokens.
void parse_line(std::string_view line, std::vector<ScriptToken>& tokens) {
    std::size_t at = 0;
    while (at < line.size()) {
        if (blank(line[at])) {
            ++at;
            continue;
        }
        if (line[at] == '"' && at + 1 < line.size()) {
            std::size_t close = line.find('"', at + 1);
            if (close == std::string_view::npos) {
                throw std::invalid_argument("unclosed \" in key script: " + std::string(line.substr(at)));
            }
            for (char c : utf8_to_cp437(line.substr(at + 1, close - at - 1))) {
                tokens.push_back(key_token_of(std::string(1, c)));
            }
            at = close + 1;
            continue;
        }
        std::size_t end = at;
        while (end < line.size() && !blank(line[end])) ++end;
        std::string_view word = line.substr(at, end - at);
        at = end;
        if (auto named = named_keys().find(word); named != named_keys().end()) {
            tokens.push_back(key_token_of(named->second));
        } else if (word == "stop") {
            ScriptToken token;
            token.kind = ScriptToken::Kind::stop;
            tokens.push_back(token);
        } else if (word.starts_with("wait:")) {
            ScriptToken token;
            token.kind = ScriptToken::Kind::wait;
            token.wait_hundredths = wait_hundredths(word.substr(5));
            tokens.push_back(token);
        } else if (word.starts_with("snap:") && word.size() > 5) {
            ScriptToken token;
            token.kind = ScriptToken::Kind::snap;
            token.file = std::string(word.substr(5));
            tokens.push_back(token);
        } else if (std::string typed = utf8_to_cp437(word); typed.size() == 1 && word.size() <= 4) {
            tokens.push_back(key_token_of(typed));
        } else {
            throw std::invalid_argument("unknown key in key script: " + std::string(word));
        }
    }
}

// Each line parsed in turn; an error names its line in a file, or when there are several.
std::vector<ScriptToken> parse_lines(std::string_view script, bool file) {
    std::vector<ScriptToken> tokens;
    const bool several = file || script.find('\n') != std::string_view::npos;
    int number = 0;
    for (std::size_t start = 0; start <= script.size();) {
        std::size_t end = script.find('\n', start);
        if (end == std::string_view::npos) end = script.size();
        const std::string_view line = script.substr(start, end - start);
        start = end + 1;
        ++number;
        const std::size_t first = line.find_first_not_of(" \t\r");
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

bool typed_in_text(const std::string& key) {
    if (key.size() != 1) return false;
    const auto code = static_cast<unsigned char>(key[0]);
    return code >= 0x20 && code != '"';
}

}  // namespace

std::vector<ScriptToken> parse_key_script(std::string_view script) { return parse_lines(script, false); }

std::vector<ScriptToken> parse_key_file(std::string_view text) { return parse_lines(text, true); }

std::optional<std::string> key_token(std::string_view key) {
    if (auto name = key_name_of().find(key); name != key_name_of().end()) return name->second;
    if (key.size() != 1) return std::nullopt;
    // A key file's line that starts with # is a comment; quoted, # is a key anywhere.
    if (key[0] == '#') return "\"#\"";
    return cp437_to_utf8(key);
}

std::string keys_tokens(const std::vector<std::string>& keys) {
    std::string out;
    for (std::size_t i = 0; i < keys.size();) {
        std::size_t run = i;
        while (run < keys.size() && typed_in_text(keys[run])) ++run;
        if (!out.empty()) out += ' ';
        if (run - i >= 2) {
            out += '"';
            for (; i < run; ++i) out += cp437_to_utf8(keys[i]);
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
    std::snprintf(text, sizeof text, "wait:%d.%02d", hundredths / 100, hundredths % 100);
    return text;
}

int hundredths_between(int from, int to) {
    const int difference = (to - from) % hundredths_per_day;
    return difference < 0 ? difference + hundredths_per_day : difference;
}

std::string clock_text(int hundredths) {
    const int t = hundredths_between(0, hundredths);
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%02d", t / 360000, t / 6000 % 60, t / 100 % 60, t % 100);
    return text;
}

std::string script_token_text(const ScriptToken& token) {
    switch (token.kind) {
        case ScriptToken::Kind::wait: {
            std::string seconds = std::to_string(token.wait_hundredths / 100);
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
    return key_token(token.key).value_or(cp437_to_utf8(token.key));
}

}  // namespace screen
