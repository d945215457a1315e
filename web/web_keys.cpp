#include "web/web_keys.h"

#include <cctype>

#include "screen/code_page.h"
#include "screen/screen_services.h"

namespace web {

namespace {

struct KeyCode {
    std::string_view code;
    char value;
};

// Keys that make a control character.
constexpr KeyCode character_keys[] = {
    {"Enter", screen::control::enter},   {"NumpadEnter", screen::control::enter},
    {"Escape", screen::control::escape}, {"Backspace", screen::control::backspace},
    {"Tab", screen::control::tab},
};

constexpr char function_key(int n) { return static_cast<char>(screen::scan::f1 + n - 1); }

// Keys without a character: NUL, then the scan code.
constexpr KeyCode extended_keys[] = {
    {"ArrowUp", screen::scan::up},     {"ArrowDown", screen::scan::down},
    {"ArrowLeft", screen::scan::left}, {"ArrowRight", screen::scan::right},
    {"Home", screen::scan::home},      {"End", screen::scan::end},
    {"PageUp", screen::scan::page_up}, {"PageDown", screen::scan::page_down},
    {"Insert", screen::scan::insert},  {"Delete", screen::scan::del},
    {"F1", function_key(1)},           {"F2", function_key(2)},
    {"F3", function_key(3)},           {"F4", function_key(4)},
    {"F5", function_key(5)},           {"F6", function_key(6)},
    {"F7", function_key(7)},           {"F8", function_key(8)},
    {"F9", function_key(9)},           {"F10", function_key(10)},
    {"F11", screen::scan::f11},        {"F12", screen::scan::f12},
};

// The keypad with Num Lock off, when the layout names the cursor key printed
// on it; with Num Lock on, its key is the digit it types.
constexpr KeyCode keypad_keys[] = {
    {"Numpad8", screen::scan::up},      {"Numpad2", screen::scan::down},
    {"Numpad4", screen::scan::left},    {"Numpad6", screen::scan::right},
    {"Numpad7", screen::scan::home},    {"Numpad1", screen::scan::end},
    {"Numpad9", screen::scan::page_up}, {"Numpad3", screen::scan::page_down},
    {"Numpad0", screen::scan::insert},  {"NumpadDecimal", screen::scan::del},
};

// Keys whose browser action stays: reload, full screen, developer tools.
constexpr std::string_view browser_keys[] = {"F5", "F11", "F12"};

template <std::size_t N>
const KeyCode* find(const KeyCode (&table)[N], std::string_view code) {
    for (const KeyCode& entry : table) {
        if (entry.code == code) return &entry;
    }
    return nullptr;
}

KeyMeaning key(std::string text) { return {KeyAction::key, std::move(text), false}; }
KeyMeaning extended(char scan_code) { return key(screen::extended_key(scan_code)); }

bool is_enter(std::string_view code) { return code == "Enter" || code == "NumpadEnter"; }

// One Unicode character: the key types it.
bool is_one_character(std::string_view key) {
    if (key.empty()) return false;
    const auto lead = static_cast<unsigned char>(key.front());
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    return length == key.size();
}

KeyMeaning meaning(const BrowserKey& press) {
    const bool alt = press.modifiers & modifier::alt;
    const bool ctrl = press.modifiers & modifier::ctrl;
    const bool shift = press.modifiers & modifier::shift;
    if (press.code == "PrintScreen") return {KeyAction::screenshot, {}, false};
    if (alt && is_enter(press.code)) return {KeyAction::toggle_full_screen, {}, false};
    const bool insert = press.code == "Insert" || (press.code == "Numpad0" && press.key == "Insert");
    const bool letter_c = press.key == "c" || press.key == "C";
    if (ctrl && !alt && (insert || (shift && letter_c))) return {KeyAction::copy_text, {}, false};
    if (shift && press.code == "Tab")
        return extended(screen::scan::back_tab);  // Shift+Tab has a scan code of its own
    if (const KeyCode* entry = find(character_keys, press.code)) return key(std::string(1, entry->value));
    if (const KeyCode* entry = find(extended_keys, press.code)) return extended(entry->value);
    if (!is_one_character(press.key)) {
        if (const KeyCode* entry = find(keypad_keys, press.code)) return extended(entry->value);
        return {};
    }
    // Ctrl+A to Ctrl+Z by the letter the layout puts on the key; Ctrl with Alt
    // is AltGr on some systems, which types text instead.
    const auto letter = static_cast<unsigned char>(press.key.front());
    if (ctrl && !alt) {
        if (press.key.size() == 1 && std::isalpha(letter)) {
            return key(std::string(1, static_cast<char>(std::tolower(letter) - 'a' + 1)));
        }
        return {};
    }
    if (press.modifiers & modifier::meta) return {};
    std::string typed = screen::utf8_to_cp437(press.key);
    if (typed.empty()) return {};
    return key(std::move(typed));
}

bool browser_acts(const BrowserKey& press) {
    if (press.modifiers & (modifier::ctrl | modifier::alt | modifier::meta)) return true;
    for (std::string_view code : browser_keys) {
        if (press.code == code) return true;
    }
    return false;
}

}  // namespace

KeyMeaning key_meaning(const BrowserKey& press) {
    KeyMeaning result = meaning(press);
    result.browser_acts = browser_acts(press);
    return result;
}

}  // namespace web
