/*
 * Turns window key events into what the program reads as keys. A key press goes through
 * key_meaning, which tries the window's own shortcuts first and then looks the scancode up in the
 * tables, giving a key string or an action. A press that matches nothing, such as a plain letter,
 * gives a default KeyMeaning; characters come instead from typed text, which typed_keys splits
 * into keys. Nothing here keeps state between calls.
 */
#include "key_table.h"

#include "screen/code_page.h"
#include "screen/screen_services.h"

namespace window {

namespace {

// What code holds depends on the table: the character itself in character_keys, a scan code that
// still needs extended() in the other two.
struct KeyCode {
    SDL_Scancode scancode;
    char code;
};

// Keys that make a control character.
constexpr KeyCode character_keys[] = {
    {SDL_SCANCODE_RETURN, screen::control::enter},  {SDL_SCANCODE_KP_ENTER, screen::control::enter},
    {SDL_SCANCODE_ESCAPE, screen::control::escape}, {SDL_SCANCODE_BACKSPACE, screen::control::backspace},
    {SDL_SCANCODE_TAB, screen::control::tab},
};

// Keys without a character: NUL, then the scan code.
constexpr KeyCode extended_keys[] = {
    {SDL_SCANCODE_UP, screen::scan::up},          {SDL_SCANCODE_DOWN, screen::scan::down},
    {SDL_SCANCODE_LEFT, screen::scan::left},      {SDL_SCANCODE_RIGHT, screen::scan::right},
    {SDL_SCANCODE_HOME, screen::scan::home},      {SDL_SCANCODE_END, screen::scan::end},
    {SDL_SCANCODE_PAGEUP, screen::scan::page_up}, {SDL_SCANCODE_PAGEDOWN, screen::scan::page_down},
    {SDL_SCANCODE_INSERT, screen::scan::insert},  {SDL_SCANCODE_DELETE, screen::scan::del},
    {SDL_SCANCODE_F1, screen::scan::f1},          {SDL_SCANCODE_F2, screen::scan::f1 + 1},
    {SDL_SCANCODE_F3, screen::scan::f1 + 2},      {SDL_SCANCODE_F4, screen::scan::f1 + 3},
    {SDL_SCANCODE_F5, screen::scan::f1 + 4},      {SDL_SCANCODE_F6, screen::scan::f1 + 5},
    {SDL_SCANCODE_F7, screen::scan::f1 + 6},      {SDL_SCANCODE_F8, screen::scan::f1 + 7},
    {SDL_SCANCODE_F9, screen::scan::f1 + 8},      {SDL_SCANCODE_F10, screen::scan::f10},
    {SDL_SCANCODE_F11, screen::scan::f11},
};

// The keypad with Num Lock off: the cursor keys printed on it. With Num Lock
// on, its digits arrive as typed text.
constexpr KeyCode keypad_keys[] = {
    {SDL_SCANCODE_KP_8, screen::scan::up},      {SDL_SCANCODE_KP_2, screen::scan::down},
    {SDL_SCANCODE_KP_4, screen::scan::left},    {SDL_SCANCODE_KP_6, screen::scan::right},
    {SDL_SCANCODE_KP_7, screen::scan::home},    {SDL_SCANCODE_KP_1, screen::scan::end},
    {SDL_SCANCODE_KP_9, screen::scan::page_up}, {SDL_SCANCODE_KP_3, screen::scan::page_down},
    {SDL_SCANCODE_KP_0, screen::scan::insert},  {SDL_SCANCODE_KP_PERIOD, screen::scan::del},
};

// Null means the scancode is not in the table. Otherwise the pointer is into the table itself,
// which lasts as long as the program.
template <std::size_t N>
const KeyCode* find(const KeyCode (&table)[N], SDL_Scancode scancode) {
    for (const KeyCode& entry : table) {
        if (entry.scancode == scancode) return &entry;
    }
    return nullptr;
}

KeyMeaning key(std::string text) { return {KeyAction::key, std::move(text)}; }
KeyMeaning extended(char scan_code) { return key(screen::extended_key(scan_code)); }

bool is_enter(SDL_Scancode scancode) {
    return scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER;
}

}  // namespace

// The order of the tests decides the result: each shortcut must come before the table that also
// holds its key. Modifiers not tested for a key are ignored, so Ctrl+Left gives the same as Left.
KeyMeaning key_meaning(const KeyPress& press) {
    const bool alt = press.modifiers & KMOD_ALT;
    const bool ctrl = press.modifiers & KMOD_CTRL;
    const bool shift = press.modifiers & KMOD_SHIFT;
    if (press.scancode == SDL_SCANCODE_PRINTSCREEN || press.scancode == SDL_SCANCODE_F12)
        return {KeyAction::screenshot, {}};
    // Tested before character_keys, which would turn Alt+Enter into a plain Enter.
    if (alt && is_enter(press.scancode)) return {KeyAction::toggle_full_screen, {}};
    // Keypad 0 counts as Insert only while Num Lock is off, as in keypad_keys.
    const bool insert = press.scancode == SDL_SCANCODE_INSERT ||
                        (press.scancode == SDL_SCANCODE_KP_0 && !(press.modifiers & KMOD_NUM));
    // Ctrl+Shift+C has to be caught here, or the letter rule below would make it character 3.
    if (ctrl && !alt && (insert || (shift && press.keycode == SDLK_c))) return {KeyAction::copy_text, {}};
    // Without this, character_keys would give a plain tab, since it does not look at Shift.
    if (shift && press.scancode == SDL_SCANCODE_TAB) return extended(screen::scan::back_tab);
    if (const KeyCode* entry = find(character_keys, press.scancode)) return key(std::string(1, entry->code));
    if (const KeyCode* entry = find(extended_keys, press.scancode)) return extended(entry->code);
    if (!(press.modifiers & KMOD_NUM)) {
        if (const KeyCode* entry = find(keypad_keys, press.scancode)) return extended(entry->code);
    }
    // Ctrl+A to Ctrl+Z by the letter the layout puts on the key; Ctrl with Alt
    // is AltGr on some systems, which types text instead.
    if (ctrl && !alt && press.keycode >= SDLK_a && press.keycode <= SDLK_z) {
        // The range test keeps the result within 1 to 26: Ctrl+C is 'c' - 'a' + 1 = 3.
        return key(std::string(1, static_cast<char>(press.keycode - SDLK_a + 1)));
    }
    return {};
}

std::vector<std::string> typed_keys(std::string_view utf8) {
    std::vector<std::string> keys;
    // Each code page 437 byte becomes a one-character key of its own, in typing order; empty text
    // gives no keys.
    for (char code : screen::utf8_to_cp437(utf8)) keys.emplace_back(1, code);
    return keys;
}

}  // namespace window
