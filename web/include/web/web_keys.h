// What a key in a web browser gives poll_key: the key texts of the desktop
// window's key table, from the browser's keyboard events. The event's code
// says where the key is, its key what the layout makes of it; a key that types
// a character gives that character's code page 437 code.
#pragma once

#include <string>
#include <string_view>

namespace web {

// The modifier keys held, as the page passes them.
namespace modifier {
inline constexpr int shift = 1, ctrl = 2, alt = 4, meta = 8;
}

struct BrowserKey {
    std::string_view code;  // KeyboardEvent.code: "KeyA", "ArrowLeft", "Numpad8"
    std::string_view key;   // KeyboardEvent.key: "a", "ArrowLeft", "\xC3\xA9" (UTF-8)
    int modifiers = 0;
};

enum class KeyAction {
    none,                // nothing for the program
    key,                 // key text for the keyboard buffer
    toggle_full_screen,  // Alt+Enter
    screenshot,          // Print Screen, which never reaches the keyboard buffer
    copy_text,           // Ctrl+Shift+C or Ctrl+Insert, as in the desktop window; not a key
};

struct KeyMeaning {
    KeyAction action = KeyAction::none;
    std::string text;  // for KeyAction::key
    // The browser still does what it does with the key: its shortcuts (with
    // Ctrl, Alt or Meta held; reload, full screen, developer tools) keep
    // working. Every other key the program gets stays in the page, so that
    // Backspace, the arrows and Space never scroll or leave it.
    bool browser_acts = false;
};

KeyMeaning key_meaning(const BrowserKey& key);

}  // namespace web
