#include "key_table.h"

#include "code_page.h"

namespace screen {

namespace {

struct KeyCode {
    SDL_Scancode scancode;
    char code;
};

// Keys that make a control character.
constexpr KeyCode character_keys[] = {
    {SDL_SCANCODE_RETURN, 13},   {SDL_SCANCODE_KP_ENTER, 13}, {SDL_SCANCODE_ESCAPE, 27},
    {SDL_SCANCODE_BACKSPACE, 8}, {SDL_SCANCODE_TAB, 9},
};

// Keys without a character: NUL, then the scan code.
constexpr KeyCode extended_keys[] = {
    {SDL_SCANCODE_UP, 72},      {SDL_SCANCODE_DOWN, 80},     {SDL_SCANCODE_LEFT, 75},
    {SDL_SCANCODE_RIGHT, 77},   {SDL_SCANCODE_HOME, 71},     {SDL_SCANCODE_END, 79},
    {SDL_SCANCODE_PAGEUP, 73},  {SDL_SCANCODE_PAGEDOWN, 81}, {SDL_SCANCODE_INSERT, 82},
    {SDL_SCANCODE_DELETE, 83},  {SDL_SCANCODE_F1, 59},       {SDL_SCANCODE_F2, 60},
    {SDL_SCANCODE_F3, 61},      {SDL_SCANCODE_F4, 62},       {SDL_SCANCODE_F5, 63},
    {SDL_SCANCODE_F6, 64},      {SDL_SCANCODE_F7, 65},       {SDL_SCANCODE_F8, 66},
    {SDL_SCANCODE_F9, 67},      {SDL_SCANCODE_F10, 68},      {SDL_SCANCODE_F11, '\x85'},
    {SDL_SCANCODE_F12, '\x86'},
};

// The keypad with Num Lock off: the cursor keys printed on it. With Num Lock
// on, its digits arrive as typed text.
constexpr KeyCode keypad_keys[] = {
    {SDL_SCANCODE_KP_8, 72}, {SDL_SCANCODE_KP_2, 80},      {SDL_SCANCODE_KP_4, 75}, {SDL_SCANCODE_KP_6, 77},
    {SDL_SCANCODE_KP_7, 71}, {SDL_SCANCODE_KP_1, 79},      {SDL_SCANCODE_KP_9, 73}, {SDL_SCANCODE_KP_3, 81},
    {SDL_SCANCODE_KP_0, 82}, {SDL_SCANCODE_KP_PERIOD, 83},
};

// Shift+Tab, the one shifted key the PC gives a scan code of its own.
constexpr char back_tab = 15;

template <std::size_t N>
const KeyCode* find(const KeyCode (&table)[N], SDL_Scancode scancode) {
    for (const KeyCode& entry : table) {
        if (entry.scancode == scancode) return &entry;
    }
    return nullptr;
}

KeyMeaning key(std::string text) { return {KeyAction::key, std::move(text)}; }
KeyMeaning extended(char scan_code) { return key(std::string{'\0', scan_code}); }

bool is_enter(SDL_Scancode scancode) {
    return scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER;
}

}  // namespace

KeyMeaning key_meaning(const KeyPress& press) {
    const bool alt = press.modifiers & KMOD_ALT;
    const bool ctrl = press.modifiers & KMOD_CTRL;
    const bool shift = press.modifiers & KMOD_SHIFT;
    if (press.scancode == SDL_SCANCODE_PRINTSCREEN) return {KeyAction::screenshot, {}};
    if (alt && is_enter(press.scancode)) return {KeyAction::toggle_full_screen, {}};
    if (shift && press.scancode == SDL_SCANCODE_TAB) return extended(back_tab);
    if (const KeyCode* entry = find(character_keys, press.scancode)) return key(std::string(1, entry->code));
    if (const KeyCode* entry = find(extended_keys, press.scancode)) return extended(entry->code);
    if (!(press.modifiers & KMOD_NUM)) {
        if (const KeyCode* entry = find(keypad_keys, press.scancode)) return extended(entry->code);
    }
    // Ctrl+A to Ctrl+Z by the letter the layout puts on the key; Ctrl with Alt
    // is AltGr on some systems, which types text instead.
    if (ctrl && !alt && press.keycode >= SDLK_a && press.keycode <= SDLK_z) {
        return key(std::string(1, static_cast<char>(press.keycode - SDLK_a + 1)));
    }
    return {};
}

std::vector<std::string> typed_keys(std::string_view utf8) {
    std::vector<std::string> keys;
    for (char code : utf8_to_cp437(utf8)) keys.emplace_back(1, code);
    return keys;
}

}  // namespace screen
