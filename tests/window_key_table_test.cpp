// The key table: key-down events and typed text become the key texts a PC
// keyboard gives.
#include <gtest/gtest.h>

#include <string>

#include "headless/headless_display.h"
#include "screen/code_page.h"
#include "window/key_table.h"

namespace {

using window::KeyAction;
using window::KeyPress;

// Braces pick the initializer-list constructor, so the zero byte is kept as a character; a plain C
// string would end at it. nul(72) is two bytes, 0 and 72. The cast is needed because braces refuse
// a narrowing int, and codes above 127, such as 133 for F11, keep their bit pattern even where
// char is signed.
std::string nul(int scan_code) { return std::string{'\0', static_cast<char>(scan_code)}; }

struct KeyCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores, as GoogleTest demands.
    const char* name;
    // Filled in the order scan code (the key's position), keycode (what the layout says it is),
    // modifiers.
    KeyPress press;
    KeyAction action;
    // Empty in every row whose action is not KeyAction::key.
    std::string text;
};

// Neighbouring rows often differ in one modifier, and that difference is what they test. Keypad 7
// without Num Lock is Home, nul(71), but with it gives no key here, since the digit comes as typed
// text. Ctrl+C is byte 3, adding Shift makes it a copy, and adding Alt as well makes it nothing. A
// Ctrl code is the keycode's place in the alphabet: q is the 17th letter, hence 0x11, even at the
// scan code of A.
const KeyCase key_cases[] = {
    {"Enter", {SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE}, KeyAction::key, "\r"},
    {"KeypadEnter", {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_NONE}, KeyAction::key, "\r"},
    {"Esc", {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE}, KeyAction::key, "\x1b"},
    {"Backspace", {SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_NONE}, KeyAction::key, "\b"},
    {"Tab", {SDL_SCANCODE_TAB, SDLK_TAB, KMOD_NONE}, KeyAction::key, "\t"},
    {"ShiftTab", {SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LSHIFT}, KeyAction::key, nul(15)},
    {"Up", {SDL_SCANCODE_UP, SDLK_UP, KMOD_NONE}, KeyAction::key, nul(72)},
    {"Down", {SDL_SCANCODE_DOWN, SDLK_DOWN, KMOD_NONE}, KeyAction::key, nul(80)},
    {"Left", {SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_NONE}, KeyAction::key, nul(75)},
    {"Right", {SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_NONE}, KeyAction::key, nul(77)},
    {"RightWithShift", {SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_RSHIFT}, KeyAction::key, nul(77)},
    {"Home", {SDL_SCANCODE_HOME, SDLK_HOME, KMOD_NONE}, KeyAction::key, nul(71)},
    {"End", {SDL_SCANCODE_END, SDLK_END, KMOD_NONE}, KeyAction::key, nul(79)},
    {"PageUp", {SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, KMOD_NONE}, KeyAction::key, nul(73)},
    {"PageDown", {SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, KMOD_NONE}, KeyAction::key, nul(81)},
    {"Insert", {SDL_SCANCODE_INSERT, SDLK_INSERT, KMOD_NONE}, KeyAction::key, nul(82)},
    {"Delete", {SDL_SCANCODE_DELETE, SDLK_DELETE, KMOD_NONE}, KeyAction::key, nul(83)},
    {"F1", {SDL_SCANCODE_F1, SDLK_F1, KMOD_NONE}, KeyAction::key, nul(59)},
    {"F5", {SDL_SCANCODE_F5, SDLK_F5, KMOD_NONE}, KeyAction::key, nul(63)},
    {"F10", {SDL_SCANCODE_F10, SDLK_F10, KMOD_NONE}, KeyAction::key, nul(68)},
    {"F11", {SDL_SCANCODE_F11, SDLK_F11, KMOD_NONE}, KeyAction::key, nul(133)},
    {"KeypadHomeNumLockOff", {SDL_SCANCODE_KP_7, SDLK_KP_7, KMOD_NONE}, KeyAction::key, nul(71)},
    {"KeypadRightNumLockOff", {SDL_SCANCODE_KP_6, SDLK_KP_6, KMOD_NONE}, KeyAction::key, nul(77)},
    {"KeypadDelNumLockOff", {SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, KMOD_NONE}, KeyAction::key, nul(83)},
    {"KeypadDigitNumLockOnIsText", {SDL_SCANCODE_KP_7, SDLK_KP_7, KMOD_NUM}, KeyAction::none, ""},
    {"CtrlA", {SDL_SCANCODE_A, SDLK_a, KMOD_LCTRL}, KeyAction::key, "\x01"},
    {"CtrlZ", {SDL_SCANCODE_Z, SDLK_z, KMOD_RCTRL}, KeyAction::key, "\x1a"},
    // On an AZERTY keyboard the key where QWERTY has A says Q: Ctrl+Q.
    {"CtrlByTheLayoutsLetter", {SDL_SCANCODE_A, SDLK_q, KMOD_LCTRL}, KeyAction::key, "\x11"},
    {"CtrlAltIsNoControlCode", {SDL_SCANCODE_Q, SDLK_q, KMOD_LCTRL | KMOD_RALT}, KeyAction::none, ""},
    {"PlainLetterIsText", {SDL_SCANCODE_A, SDLK_a, KMOD_NONE}, KeyAction::none, ""},
    {"ShiftedDigitIsText", {SDL_SCANCODE_1, SDLK_1, KMOD_LSHIFT}, KeyAction::none, ""},
    {"SpaceIsText", {SDL_SCANCODE_SPACE, SDLK_SPACE, KMOD_NONE}, KeyAction::none, ""},
    {"AltEnterTogglesFullScreen",
     {SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT},
     KeyAction::toggle_full_screen,
     ""},
    {"AltKeypadEnterToo",
     {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_RALT},
     KeyAction::toggle_full_screen,
     ""},
    {"PrintScreenIsAScreenshot",
     {SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN, KMOD_NONE},
     KeyAction::screenshot,
     ""},
    {"F12IsAScreenshotToo", {SDL_SCANCODE_F12, SDLK_F12, KMOD_NONE}, KeyAction::screenshot, ""},
    {"CtrlF12Too", {SDL_SCANCODE_F12, SDLK_F12, KMOD_LCTRL}, KeyAction::screenshot, ""},
    {"ShiftPrintScreenToo",
     {SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN, KMOD_LSHIFT},
     KeyAction::screenshot,
     ""},
    {"CtrlShiftCCopiesTheScreensText",
     {SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL | KMOD_LSHIFT},
     KeyAction::copy_text,
     ""},
    {"CtrlInsertToo", {SDL_SCANCODE_INSERT, SDLK_INSERT, KMOD_RCTRL}, KeyAction::copy_text, ""},
    {"CtrlKeypadInsertNumLockOffToo", {SDL_SCANCODE_KP_0, SDLK_KP_0, KMOD_LCTRL}, KeyAction::copy_text, ""},
    {"CtrlKeypadZeroNumLockOnIsText",
     {SDL_SCANCODE_KP_0, SDLK_KP_0, KMOD_LCTRL | KMOD_NUM},
     KeyAction::none,
     ""},
    {"CtrlCIsControlC", {SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL}, KeyAction::key, "\x03"},
    {"CtrlAltShiftCIsNoCopy",
     {SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL | KMOD_LSHIFT | KMOD_RALT},
     KeyAction::none,
     ""},
    {"ShiftAloneIsNothing", {SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT}, KeyAction::none, ""},
    {"F13IsNothing", {SDL_SCANCODE_F13, SDLK_F13, KMOD_NONE}, KeyAction::none, ""},
};

class KeyDown : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyDown, GivesThePcKey) {
    const KeyCase& c = GetParam();
    const window::KeyMeaning meaning = window::key_meaning(c.press);
    EXPECT_EQ(meaning.action, c.action);
    // Both sides are std::string, so the length and the bytes after a leading zero are compared
    // too.
    EXPECT_EQ(meaning.text, c.text);
}

// The rows hold std::string and are built at start-up, so the table has to stand above this line
// in the same file. The lambda names each test after its row, which would otherwise get just an
// index.
INSTANTIATE_TEST_SUITE_P(Keys, KeyDown, testing::ValuesIn(key_cases),
                         [](const testing::TestParamInfo<KeyCase>& p) { return p.param.name; });

struct TextCase {
    const char* name;
    const char* utf8;
    // One string for each character kept, in typing order; empty when all are dropped.
    std::vector<std::string> keys;
};

// Input is UTF-8 and output is code page bytes: the two bytes c3 a9 become the single byte 0x82.
// In the last row the literal is split before "b", because a hex escape takes in every hex digit
// that follows and would read \xacb as one number.
const TextCase text_cases[] = {
    {"Letter", "a", {"a"}},
    {"ShiftedLetter", "A", {"A"}},
    {"KeypadOrShiftedDigit", "7", {"7"}},
    {"Space", " ", {" "}},
    {"SeveralInOneEvent", "1.5", {"1", ".", "5"}},
    {"AccentedLetter", "\xc3\xa9", {"\x82"}},  // e acute, code 130
    {"DegreeSign", "\xc2\xb0", {"\xf8"}},      // code 248
    {"MiddleDot", "\xc2\xb7", {"\xfa"}},       // code 250
    {"AltGrSign", "@", {"@"}},
    {"NotInTheCodePageIsDropped", "\xe2\x82\xac", {}},  // the euro sign
    {"DroppedBetweenKept",
     "a\xe2\x82\xac"
     "b",
     {"a", "b"}},
};

class TypedText : public testing::TestWithParam<TextCase> {};

TEST_P(TypedText, GivesOneKeyPerCharacter) {
    // Comparing whole vectors checks the number of keys and their order as well as their bytes.
    EXPECT_EQ(window::typed_keys(GetParam().utf8), GetParam().keys);
}

INSTANTIATE_TEST_SUITE_P(Text, TypedText, testing::ValuesIn(text_cases),
                         [](const testing::TestParamInfo<TextCase>& p) { return p.param.name; });

// A recording writes every key the window can give as tokens that read back as
// that key: every key down with every mix of modifiers and every character of
// typed text.
TEST(KeysRecorded, EveryKeyTheWindowGivesHasATokenThatReadsBack) {
    std::vector<std::string> keys;
    // Num Lock is on in just one mix, so the other six try the keypad as movement keys.
    const Uint16 modifier_mixes[] = {KMOD_NONE,
                                     KMOD_LSHIFT,
                                     KMOD_LCTRL,
                                     KMOD_LALT,
                                     KMOD_NUM,
                                     KMOD_LCTRL | KMOD_LSHIFT,
                                     KMOD_LCTRL | KMOD_LALT};
    for (int code = 0; code < SDL_NUM_SCANCODES; ++code) {
        const auto scancode = static_cast<SDL_Scancode>(code);
        for (Uint16 modifiers : modifier_mixes) {
            // Each scan code is tried with the current layout's keycode and with a letter that
            // cycles through the alphabet: code 30 gives 30 % 26 = 4, the letter e. Every letter
            // thus meets every mix, Ctrl included, whatever the layout.
            for (SDL_Keycode keycode : {SDL_GetKeyFromScancode(scancode), SDL_Keycode{SDLK_a + code % 26}}) {
                const auto meaning = window::key_meaning({scancode, keycode, modifiers});
                // Other actions carry no key to record, so their text is left out.
                if (meaning.action == KeyAction::key) keys.push_back(meaning.text);
            }
        }
    }
    for (int code = 0; code < 256; ++code) {
        // Goes from a code page byte to UTF-8 and back: 130 becomes e acute's two bytes, then 130
        // again. The count constructor makes a one-byte string even for code 0.
        const auto typed = window::typed_keys(screen::cp437_to_utf8(std::string(1, static_cast<char>(code))));
        keys.insert(keys.end(), typed.begin(), typed.end());
    }
    // The loop below would pass on an empty list. One key for each of the 256 codes would still
    // fall short of 300, so key-down events must have added theirs.
    ASSERT_GT(keys.size(), 300u);
    for (const std::string& key : keys) {
        const auto token = headless::key_token(key);
        // Has to stop the test here, as the token is dereferenced next. The message gives the last
        // byte as a number because it may be unprintable; for a two-byte key that is the scan
        // code.
        ASSERT_TRUE(token) << "a key of " << key.size() << " bytes, the last " << int(key.back());
        const auto tokens = headless::parse_key_file(*token);
        // A token that parsed as several keys would replay wrongly, and one that parsed as none
        // would leave no tokens[0] to read below.
        ASSERT_EQ(tokens.size(), 1u) << *token;
        EXPECT_EQ(tokens[0].key, key) << *token;
    }
}

}  // namespace
