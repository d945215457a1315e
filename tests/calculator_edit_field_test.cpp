// The entry field: key scripts in, the returned text, the bell and the field's
// cells out.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "calculator/calculator.h"
#include "screen_model.h"
#include "test_support.h"

namespace {

using testing_support::run_body;

// Plays each table row as a key script into one edit field on a plain cyan screen and checks what
// comes out. run_field makes the call inside the program body and copies the result and screen
// state into a FieldRun, which the test compares afterwards together with the beeps and pixels.
// The pixels are checked both ways: each place of the field must show its character, and
// everything outside it must still have background colour 3.
struct FieldCase {
    const char* name;
    const char* script;
    int row, column, places;
    std::string returned;
    std::string shown;  // the field's cells afterwards; '.' stands for the fill dot
    int beeps;
};

// What a run of the field saw.
struct FieldRun {
    // A value the field does not return in these cases, so a run that never got past edit_field
    // differs from Esc, which returns an empty string.
    std::string result = "unset";
    bool returned = false;
    std::string key_after;
    int colour_after = 0, window_top_after = 0, window_bottom_after = 0;
};

// The window is set to rows 1 to 29, one row short of what the test expects afterwards, so the
// change that edit_field leaves behind can be seen.
void cyan_screen() {
    screen::set_graphics_mode();
    screen::clear_screen();
    screen::set_text_window(1, 29);
    screen::flood_fill(100, 100, 3);
}

void run_field(const FieldCase& c, FieldRun& run) {
    cyan_screen();
    screen::set_colour(14);
    run.result = calculator::edit_field(c.row, c.column, c.places);
    // Reached only when edit_field returns; if the run ends inside the field, the flag stays
    // false.
    run.returned = true;
    run.colour_after = screen::current_colour();
    run.window_top_after = screen::text_window_top();
    run.window_bottom_after = screen::text_window_bottom();
    // Takes the next key after the field's own; a Z shows that the field read nothing beyond the
    // key that ended it.
    run.key_after = screen::poll_key();
}

// The first pixel outside the field's cells that is no longer the background.
std::string touched_outside(const screen::Pixels& p, int row, int column, int places) {
    for (int y = 0; y < screen::screen_height; ++y) {
        for (int x = 0; x < screen::screen_width; ++x) {
            // Cells are 8 by 16 pixels and rows and columns count from 1. Pixel (280, 80) gives
            // row 80 / 16 + 1 = 6 and column 280 / 8 + 1 = 36, the first place of most cases; with
            // 8 places the field ends at column 43, pixel 343.
            bool in_field = y / 16 + 1 == row && x / 8 + 1 >= column && x / 8 + 1 < column + places;
            if (!in_field && screen_model::at(p, x, y) != 3)
                return "(" + std::to_string(x) + "," + std::to_string(y) + ")";
        }
    }
    return "";
}

class EditField : public testing::TestWithParam<FieldCase> {};

// Each script ends with a Z that the field must leave unread.
TEST_P(EditField, ReturnsTheTextAndShowsIt) {
    const FieldCase& c = GetParam();
    FieldRun run;
    auto result = run_body([&] { run_field(c, run); }, std::string(c.script) + " Z");

    // Stops the test here, because without a return the other members of run still hold their
    // defaults.
    ASSERT_TRUE(run.returned) << "the field did not return; status " << result.status;
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(run.result, c.returned);
    EXPECT_EQ(run.key_after, "Z");
    EXPECT_EQ(result.beeps, c.beeps);
    EXPECT_EQ(run.colour_after, 14);
    EXPECT_EQ(run.window_top_after, 1);
    EXPECT_EQ(run.window_bottom_after, 30);
    // The loop below indexes shown by place, so each row needs exactly one character per place.
    ASSERT_EQ(c.shown.size(), static_cast<std::size_t>(c.places));
    for (int place = 1; place <= c.places; ++place) {
        char shown = c.shown[static_cast<std::size_t>(place - 1)];
        // The cast keeps a character such as 0x82 at 130 where plain char is signed.
        unsigned char code = shown == '.' ? 0xFA : static_cast<unsigned char>(shown);
        EXPECT_TRUE(screen_model::cell_shows(result.pixels, c.row, c.column + place - 1, code, 14))
            << "place " << place << " should show " << shown;
    }
    EXPECT_EQ(touched_outside(result.pixels, c.row, c.column, c.places), "");
}

// The returned text is padded with blanks to the full number of places, so 1 2 Enter in 8 places
// gives 12 and six blanks; only Esc gives an empty string. The field in column 75 with 6 places
// ends in column 80.
const FieldCase field_cases[] = {
    {"TwoDigitsAndEnter", "1 2 Enter", 6, 36, 8, "12      ", "12......", 0},
    {"NothingTypedAndEnter", "Enter", 6, 36, 8, "        ", "........", 0},
    {"EighthCharacterEndsTheEntry", "\"12345678\"", 6, 36, 8, "12345678", "12345678", 0},
    {"RightPastTheLastPlaceEndsTheEntry", "Right Right Right Right Right Right Right Right", 6, 36, 8,
     "        ", "........", 0},
    {"RightOnTheLastPlaceAfterTyping", "\"1234567\" Right", 6, 36, 8, "1234567 ", "1234567.", 0},
    {"LeftAtTheFirstPlaceBeepsAndStays", "Left 5 Enter", 6, 36, 8, "5       ", "5.......", 1},
    {"EachRefusedLeftBeeps", "Left Left 4 Left Left Enter", 6, 36, 8, "4       ", "4.......", 3},
    {"BackspaceAtTheFirstPlaceDoesNothing", "Bksp 5 Enter", 6, 36, 8, "5       ", "5.......", 0},
    {"BackspaceRubsOutThePlaceBefore", "\"123\" Bksp Enter", 6, 36, 8, "12      ", "12......", 0},
    {"TypingAfterBackspaceFillsTheRubbedPlace", "\"12\" Bksp 3 Enter", 6, 36, 8, "13      ", "13......", 0},
    {"RightLeavesAPlaceBlank", "1 Right 2 Enter", 6, 36, 8, "1 2     ", "1.2.....", 0},
    {"DeleteBlanksThePlaceAndNothingMoves", "\"12345\" Left Left Left Del Enter", 6, 36, 8, "12 45   ",
     "12.45...", 0},
    {"DeleteKeepsTheCursorInPlace", "\"12345\" Left Left Left Del x Enter", 6, 36, 8, "12x45   ", "12x45...",
     0},
    {"TypingOverwrites", "\"123\" Left Left 9 Enter", 6, 36, 8, "193     ", "193.....", 0},
    {"ATypedBlankShowsAsAFillDot", "1 Space 2 Enter", 6, 36, 8, "1 2     ", "1.2.....", 0},
    {"EscReturnsNothingAndLeavesTheTypedText", "\"123\" Esc", 6, 36, 8, "", "123.....", 0},
    {"EscWithNothingTyped", "Esc", 6, 36, 8, "", "........", 0},
    {"OtherControlAndExtendedKeysChangeNothing", "1 Tab Up Down Home End Ins F1 PgDn 2 Enter", 6, 36, 8,
     "12      ", "12......", 0},
    {"CharactersAbove127AreTyped", "\"\xC3\xA9\" Enter", 6, 36, 8, "\x82       ", "\x82.......", 0},
    {"OnePlaceFieldEndsOnTheFirstCharacter", "7", 12, 36, 1, "7", "7", 0},
    {"FieldEndingInTheLastColumnOfRowTwentyNine", "\"abcdef\"", 29, 75, 6, "abcdef", "abcdef", 0},
    {"FieldOnRowThirty", "\"-3\" Enter", 30, 1, 4, "-3  ", "-3..", 0},
};

// The row names become test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Scripts, EditField, testing::ValuesIn(field_cases),
                         [](const testing::TestParamInfo<FieldCase>& c) { return c.param.name; });

}  // namespace
