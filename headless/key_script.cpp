// Key scripts for the headless screen.
#include <cmath>
#include <cstdlib>
#include <map>
#include <stdexcept>

#include "code_page.h"
#include "headless_display.h"
#include "screen_services.h"

namespace screen {

namespace {

const std::map<std::string, std::string, std::less<>>& named_keys() {
    static const std::map<std::string, std::string, std::less<>> keys = [] {
        std::map<std::string, std::string, std::less<>> k = {
            {"Esc", std::string(escape_key)},
            {"Enter", std::string(1, control::enter)},
            {"Tab", std::string(1, control::tab)},
            {"Bksp", std::string(1, control::backspace)},
            {"Space", " "},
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
        };
        for (int f = 1; f <= 10; ++f) {
            k[std::string("F").append(std::to_string(f))] = extended_key(static_cast<char>(scan::f1 + f - 1));
        }
        return k;
    }();
    return keys;
}

bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

ScriptToken key_token(std::string key) {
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

}  // namespace

std::vector<ScriptToken> parse_key_script(std::string_view script) {
    std::vector<ScriptToken> tokens;
    std::size_t at = 0;
    while (at < script.size()) {
        if (blank(script[at])) {
            ++at;
            continue;
        }
        if (script[at] == '"' && at + 1 < script.size()) {
            std::size_t close = script.find('"', at + 1);
            if (close == std::string_view::npos) {
                throw std::invalid_argument("unclosed \" in key script");
            }
            for (char c : utf8_to_cp437(script.substr(at + 1, close - at - 1))) {
                tokens.push_back(key_token(std::string(1, c)));
            }
            at = close + 1;
            continue;
        }
        std::size_t end = at;
        while (end < script.size() && !blank(script[end])) ++end;
        std::string_view word = script.substr(at, end - at);
        at = end;
        if (auto named = named_keys().find(word); named != named_keys().end()) {
            tokens.push_back(key_token(named->second));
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
            tokens.push_back(key_token(typed));
        } else {
            throw std::invalid_argument("unknown key in key script: " + std::string(word));
        }
    }
    return tokens;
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
        case ScriptToken::Kind::key:
            break;
    }
    for (const auto& [name, key] : named_keys()) {
        if (key == token.key) return name;
    }
    return cp437_to_utf8(token.key);
}

}  // namespace screen
