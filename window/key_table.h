// The one key table: what a key on the desktop's keyboard gives poll_key, the
// way a PC keyboard makes it. Keys that type a character arrive as the
// system's text input (so that every layout types what its keycaps show) and
// become their code page 437 code; the keys below come from key-down events.
#pragma once

#include <SDL_keyboard.h>

#include <string>
#include <string_view>
#include <vector>

namespace window {

struct KeyPress {
    SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;  // where the key is
    SDL_Keycode keycode = SDLK_UNKNOWN;            // what the layout makes of it
    Uint16 modifiers = KMOD_NONE;
};

enum class KeyAction {
    none,                // nothing for the program (a character key: its text follows)
    key,                 // key text for the keyboard buffer
    toggle_full_screen,  // Alt+Enter
    // Print Screen, or F12 where the window manager takes Print Screen for
    // itself (neither program uses F12); neither reaches the keyboard buffer.
    screenshot,
    // Ctrl+Shift+C or Ctrl+Insert: the screen's text to the clipboard; not a key.
    copy_text,
};

struct KeyMeaning {
    KeyAction action = KeyAction::none;
    std::string text;  // for KeyAction::key
};

KeyMeaning key_meaning(const KeyPress& press);

// The key texts of typed text (UTF-8), one per character; a character that
// code page 437 does not have is dropped.
std::vector<std::string> typed_keys(std::string_view utf8);

}  // namespace window
