// The web page's key table against the desktop window's: every key a browser
// names, with every mix of Shift, Ctrl and Alt, gives the key text the same key
// gives in the desktop window (its key-down meaning, or the text it types).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "web/web_keys.h"
#include "window/key_table.h"

namespace {

// Where a browser and SDL see the same key, and what each calls it with no
// modifier and with Shift (a browser's key is what the layout makes of it;
// US layout here).
struct SameKey {
    std::string code;
    SDL_Scancode scancode;
    SDL_Keycode keycode;
    std::string key;
    std::string shifted_key;
};

std::vector<SameKey> same_keys() {
    std::vector<SameKey> keys = {
        {"Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, "Enter", "Enter"},
        {"NumpadEnter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, "Enter", "Enter"},
        {"Escape", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, "Escape", "Escape"},
        {"Backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, "Backspace", "Backspace"},
        {"Tab", SDL_SCANCODE_TAB, SDLK_TAB, "Tab", "Tab"},
        {"Space", SDL_SCANCODE_SPACE, SDLK_SPACE, " ", " "},
        {"ArrowUp", SDL_SCANCODE_UP, SDLK_UP, "ArrowUp", "ArrowUp"},
        {"ArrowDown", SDL_SCANCODE_DOWN, SDLK_DOWN, "ArrowDown", "ArrowDown"},
        {"ArrowLeft", SDL_SCANCODE_LEFT, SDLK_LEFT, "ArrowLeft", "ArrowLeft"},
        {"ArrowRight", SDL_SCANCODE_RIGHT, SDLK_RIGHT, "ArrowRight", "ArrowRight"},
        {"Home", SDL_SCANCODE_HOME, SDLK_HOME, "Home", "Home"},
        {"End", SDL_SCANCODE_END, SDLK_END, "End", "End"},
        {"PageUp", SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, "PageUp", "PageUp"},
        {"PageDown", SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, "PageDown", "PageDown"},
        {"Insert", SDL_SCANCODE_INSERT, SDLK_INSERT, "Insert", "Insert"},
        {"Delete", SDL_SCANCODE_DELETE, SDLK_DELETE, "Delete", "Delete"},
        {"PrintScreen", SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN, "PrintScreen", "PrintScreen"},
        {"Period", SDL_SCANCODE_PERIOD, SDLK_PERIOD, ".", ">"},
        {"Minus", SDL_SCANCODE_MINUS, SDLK_MINUS, "-", "_"},
        {"ShiftLeft", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, "Shift", "Shift"},
        {"CapsLock", SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK, "CapsLock", "CapsLock"},
    };
    for (int i = 0; i < 12; ++i) {
        const std::string name = "F" + std::to_string(i + 1);
        const auto scancode = static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + i);
        keys.push_back({name, scancode, SDL_SCANCODE_TO_KEYCODE(scancode), name, name});
    }
    for (int i = 0; i < 26; ++i) {
        const char lower = static_cast<char>('a' + i), upper = static_cast<char>('A' + i);
        keys.push_back({std::string("Key") + upper, static_cast<SDL_Scancode>(SDL_SCANCODE_A + i), SDLK_a + i,
                        std::string(1, lower), std::string(1, upper)});
    }
    const std::string shifted_digits = ")!@#$%^&*(";
    for (int d = 0; d <= 9; ++d) {
        // SDL counts the digit keys from 1 to 9, then 0.
        const auto scancode = static_cast<SDL_Scancode>(d == 0 ? SDL_SCANCODE_0 : SDL_SCANCODE_1 + d - 1);
        const char digit = static_cast<char>('0' + d);
        keys.push_back({std::string("Digit") + digit, scancode, SDLK_0 + d, std::string(1, digit),
                        std::string(1, shifted_digits[static_cast<std::size_t>(d)])});
    }
    return keys;
}

// The keypad: with Num Lock off a browser names the cursor key printed on it.
struct KeypadKey {
    const char* code;
    SDL_Scancode scancode;
    const char* digit;
    const char* cursor_key;
};

const KeypadKey keypad_keys[] = {
    {"Numpad0", SDL_SCANCODE_KP_0, "0", "Insert"},
    {"Numpad1", SDL_SCANCODE_KP_1, "1", "End"},
    {"Numpad2", SDL_SCANCODE_KP_2, "2", "ArrowDown"},
    {"Numpad3", SDL_SCANCODE_KP_3, "3", "PageDown"},
    {"Numpad4", SDL_SCANCODE_KP_4, "4", "ArrowLeft"},
    {"Numpad5", SDL_SCANCODE_KP_5, "5", "Clear"},
    {"Numpad6", SDL_SCANCODE_KP_6, "6", "ArrowRight"},
    {"Numpad7", SDL_SCANCODE_KP_7, "7", "Home"},
    {"Numpad8", SDL_SCANCODE_KP_8, "8", "ArrowUp"},
    {"Numpad9", SDL_SCANCODE_KP_9, "9", "PageUp"},
    {"NumpadDecimal", SDL_SCANCODE_KP_PERIOD, ".", "Delete"},
};

struct Modifiers {
    int browser;
    Uint16 sdl;
};

const Modifiers modifier_mixes[] = {
    {0, KMOD_NONE},
    {web::modifier::shift, KMOD_LSHIFT},
    {web::modifier::ctrl, KMOD_LCTRL},
    {web::modifier::alt, KMOD_LALT},
    {web::modifier::ctrl | web::modifier::alt, KMOD_LCTRL | KMOD_RALT},
    {web::modifier::shift | web::modifier::ctrl, KMOD_LSHIFT | KMOD_RCTRL},
    {web::modifier::shift | web::modifier::alt, KMOD_RSHIFT | KMOD_LALT},
};

// What the desktop window gives for a key: its key-down meaning, or else the
// text the key types, which SDL passes as text input unless Ctrl alone is held.
struct Result {
    int action;
    std::string text;
    bool operator==(const Result&) const = default;
};

Result desktop(const window::KeyPress& press, const std::string& typed) {
    const window::KeyMeaning meaning = window::key_meaning(press);
    if (meaning.action != window::KeyAction::none) return {static_cast<int>(meaning.action), meaning.text};
    const bool ctrl_alone = (press.modifiers & KMOD_CTRL) && !(press.modifiers & KMOD_ALT);
    if (typed.empty() || ctrl_alone) return {0, ""};
    std::string text;
    for (const std::string& key : window::typed_keys(typed)) text += key;
    return {text.empty() ? 0 : static_cast<int>(window::KeyAction::key), text};
}

Result browser(const web::BrowserKey& key) {
    const web::KeyMeaning meaning = web::key_meaning(key);
    return {static_cast<int>(meaning.action), meaning.text};
}

// A browser key that types its one character (key is that character).
std::string typed_text(const std::string& key) {
    return key.size() == 1 || (!key.empty() && static_cast<unsigned char>(key[0]) >= 0x80) ? key : "";
}

TEST(WebKeyTable, F12IsTheDesktopsScreenshotKeyAndTheBrowsersDeveloperTools) {
    EXPECT_EQ(window::key_meaning({SDL_SCANCODE_F12, SDLK_F12, KMOD_NONE}).action,
              window::KeyAction::screenshot);
    const web::KeyMeaning page = web::key_meaning({"F12", "F12", 0});
    EXPECT_TRUE(page.browser_acts);
}

TEST(WebKeyTable, EveryKeyWithEveryModifierMixGivesTheDesktopWindowsKeyText) {
    static_assert(static_cast<int>(web::KeyAction::key) == static_cast<int>(window::KeyAction::key));
    static_assert(static_cast<int>(web::KeyAction::toggle_full_screen) ==
                  static_cast<int>(window::KeyAction::toggle_full_screen));
    static_assert(static_cast<int>(web::KeyAction::screenshot) ==
                  static_cast<int>(window::KeyAction::screenshot));
    static_assert(static_cast<int>(web::KeyAction::copy_text) ==
                  static_cast<int>(window::KeyAction::copy_text));
    for (const SameKey& same : same_keys()) {
        // The one difference, by design: F12 is the desktop window's second
        // screenshot key (for desktops that keep Print Screen), while the page
        // leaves F12 to the browser's developer tools (below).
        if (same.code == "F12") continue;
        for (const Modifiers& mix : modifier_mixes) {
            const bool shift = mix.browser & web::modifier::shift;
            const std::string key = shift ? same.shifted_key : same.key;
            const Result expected = desktop({same.scancode, same.keycode, mix.sdl}, typed_text(key));
            EXPECT_EQ(browser({same.code, key, mix.browser}), expected)
                << same.code << " key " << key << " modifiers " << mix.browser;
        }
    }
    for (const KeypadKey& pad : keypad_keys) {
        for (const bool num_lock : {false, true}) {
            const std::string key = num_lock ? pad.digit : pad.cursor_key;
            const auto keycode = SDL_SCANCODE_TO_KEYCODE(pad.scancode);
            const Uint16 sdl_modifiers = num_lock ? KMOD_NUM : KMOD_NONE;
            EXPECT_EQ(browser({pad.code, key, 0}),
                      desktop({pad.scancode, keycode, sdl_modifiers}, typed_text(key)))
                << pad.code << " key " << key;
        }
    }
}

TEST(WebKeyTable, TypedCharactersBecomeTheirCodePage437Codes) {
    const struct {
        const char* key;
        std::string text;
    } cases[] = {
        {"a", "a"}, {"\xC3\xA9", "\x82"}, {"\xC3\xBC", "\x81"}, {"\xC2\xB0", "\xF8"}, {"\xE2\x82\xAC", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(web::key_meaning({"KeyE", c.key, 0}).text, c.text) << c.key;
        // AltGr arrives as Ctrl with Alt: it types.
        EXPECT_EQ(web::key_meaning({"KeyE", c.key, web::modifier::ctrl | web::modifier::alt}).text, c.text);
    }
    EXPECT_EQ(web::key_meaning({"Quote", "Dead", 0}).action, web::KeyAction::none);
    EXPECT_EQ(web::key_meaning({"KeyA", "a", web::modifier::meta}).action, web::KeyAction::none);
}

// Which keys stay in the page (the event's default is prevented) and which the
// browser still acts on.
TEST(WebKeyTable, ThePagesKeysNeverScrollYetBrowserShortcutsKeepWorking) {
    const struct {
        const char* code;
        const char* key;
        int modifiers;
        bool browser_acts;
    } cases[] = {
        {"Backspace", "Backspace", 0, false},
        {"ArrowDown", "ArrowDown", 0, false},
        {"ArrowLeft", "ArrowLeft", 0, false},
        {"Space", " ", 0, false},
        {"PageDown", "PageDown", 0, false},
        {"Tab", "Tab", 0, false},
        {"F1", "F1", 0, false},
        {"KeyM", "m", 0, false},
        {"F5", "F5", 0, true},
        {"F11", "F11", 0, true},
        {"F12", "F12", 0, true},
        {"KeyR", "r", web::modifier::ctrl, true},
        {"KeyW", "w", web::modifier::ctrl, true},
        {"Equal", "=", web::modifier::ctrl, true},
        {"Minus", "-", web::modifier::ctrl, true},
        {"ArrowLeft", "ArrowLeft", web::modifier::alt, true},
        {"KeyR", "r", web::modifier::meta, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(web::key_meaning({c.code, c.key, c.modifiers}).browser_acts, c.browser_acts) << c.code;
    }
}

}  // namespace
