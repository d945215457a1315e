// Printing in text cells: the fit rule, new lines, scrolling of the text window,
// and the cursor, window and colour checks.
#include <gtest/gtest.h>

#include <string>

#include "screen_model.h"
#include "test_support.h"

namespace {

using testing_support::run_body;

using screen::screen_height;
using screen::screen_width;
using screen_model::at;
using screen_model::cell_shows;

// Both ends are included. Text row r covers y from 16(r - 1) to 16r - 1, so row 1 is the band 0 to
// 15 and row 30 the band 464 to 479.
bool band_is(const screen::Pixels& p, int y_from, int y_to, int colour) {
    for (int y = y_from; y <= y_to; ++y)
        for (int x = 0; x < screen_width; ++x)
            if (at(p, x, y) != colour) return false;
    return true;
}

// A screen filled with colour 3, with the window at rows 1 to 29, as both programs start.
void cyan_screen() {
    screen::set_graphics_mode();
    screen::clear_screen();
    screen::set_text_window(1, 29);
    // The cleared screen is a single region, so the fill reaches all of it. It leaves the drawing
    // colour alone, which is why tests that set none expect glyphs in 15.
    screen::flood_fill(100, 100, 3);
}

// The 80 blanks fill the row exactly, and the new line then moves down once, not twice. Blanks
// paint their cells in colour 0 over the 3.
TEST(Printing, EightyBlanksWithANewLineMakeABlackBarAndMoveDown) {
    auto result = run_body([] {
        cyan_screen();
        screen::set_colour(13);
        screen::locate(1, 1);
        screen::print_text(std::string(80, ' '), true);
        EXPECT_EQ(screen::cursor_row(), 2);
        EXPECT_EQ(screen::cursor_column(), 1);
    });
    EXPECT_TRUE(band_is(result.pixels, 0, 15, 0));
    EXPECT_TRUE(band_is(result.pixels, 16, screen_height - 1, 3));
}

// After a full row the cursor waits at column 81. Wrapping at once would have moved it off row 30.
TEST(Printing, RowThirtyIsReachableAndAFullRowLeavesTheCursorPastItsEnd) {
    auto result = run_body([] {
        cyan_screen();
        screen::locate(30, 1);
        screen::print_text(std::string(80, ' '), false);
        EXPECT_EQ(screen::cursor_row(), 30);
        EXPECT_EQ(screen::cursor_column(), 81);
    });
    EXPECT_TRUE(band_is(result.pixels, 0, 463, 3));
    EXPECT_TRUE(band_is(result.pixels, 464, screen_height - 1, 0));
}

// Scrolling shifts rows 2 to 29 up by 16 pixels, graphics included, and blanks row 29. The line at
// y = 20 ends at y = 4, and row 30 keeps its Z.
TEST(Printing, ANewLineOnTheWindowsBottomRowScrollsOnlyTheWindow) {
    auto result = run_body([] {
        cyan_screen();
        screen::set_colour(14);
        screen::locate(30, 1);
        screen::print_text("Z", false);                  // outside the window: must stay
        screen::draw_line(0, 20, screen_width - 1, 20);  // in row 2: moves up into row 1
        screen::locate(1, 1);
        screen::print_text("A", false);  // row 1 is lost
        screen::locate(29, 5);
        screen::print_text("Q", true);
        EXPECT_EQ(screen::cursor_row(), 29);
        EXPECT_EQ(screen::cursor_column(), 1);
    });
    const auto& p = result.pixels;
    for (int x = 0; x < screen_width; ++x) ASSERT_EQ(at(p, x, 4), 14);  // the line, 16 pixels higher
    EXPECT_TRUE(cell_shows(p, 28, 5, 'Q', 14));                         // moved up from row 29
    EXPECT_TRUE(band_is(p, 448, 463, 0));                               // row 29 blanked
    EXPECT_TRUE(cell_shows(p, 30, 1, 'Z', 14));
    // No printed cell touches x = 300, so this column shows that the moved line left no copy
    // behind at y = 20.
    for (int y = 5; y < 432; ++y) ASSERT_EQ(at(p, 300, y), 3) << y;
}

// Row 30 lies below the window, so R stays where it is while W moves from row 29 to 28. The cursor
// goes to the window's bottom row, not back to 30.
TEST(Printing, ANewLineOnRowThirtyScrollsTheWindowAboveIt) {
    auto result = run_body([] {
        cyan_screen();
        screen::locate(29, 1);
        screen::print_text("W", false);
        screen::locate(30, 1);
        screen::print_text("R", true);
        EXPECT_EQ(screen::cursor_row(), 29);
    });
    EXPECT_TRUE(cell_shows(result.pixels, 28, 1, 'W', 15));
    EXPECT_TRUE(cell_shows(result.pixels, 30, 1, 'R', 15));
    EXPECT_TRUE(band_is(result.pixels, 448, 463, 0));
}

// Text that does not fit in the rest of its row starts on the next one. At column 75 only 6 cells
// are left for 10 characters, so they take columns 1 to 10 of row 6. Only text longer than a row
// is split: 85 characters give 80 on row 11 and 5 on row 12.
TEST(Printing, FitRule) {
    auto result = run_body([] {
        cyan_screen();
        screen::locate(5, 75);
        screen::print_text("0123456789", false);  // does not fit: starts on row 6
        EXPECT_EQ(screen::cursor_row(), 6);
        EXPECT_EQ(screen::cursor_column(), 11);
        screen::locate(8, 1);
        screen::print_text(std::string(80, 'x'), false);  // fits exactly
        EXPECT_EQ(screen::cursor_row(), 8);
        EXPECT_EQ(screen::cursor_column(), 81);
        screen::print_text("y", false);  // past the end: a new line first
        EXPECT_EQ(screen::cursor_row(), 9);
        EXPECT_EQ(screen::cursor_column(), 2);
        screen::locate(11, 1);
        screen::print_text(std::string(85, 'z'), false);  // longer than a row, from column 1: wraps
        EXPECT_EQ(screen::cursor_row(), 12);
        EXPECT_EQ(screen::cursor_column(), 6);
    });
    EXPECT_TRUE(cell_shows(result.pixels, 6, 1, '0', 15));
    EXPECT_TRUE(cell_shows(result.pixels, 6, 10, '9', 15));
    // This is pixel (595, 67), inside the cell at row 5, column 75; a printed cell would hold 15
    // or 0 there.
    EXPECT_EQ(at(result.pixels, 74 * 8 + 3, 4 * 16 + 3), 3);  // row 5 untouched
    EXPECT_TRUE(cell_shows(result.pixels, 9, 1, 'y', 15));
}

// Column 3 covers x 16 to 23. The line is wiped inside the cell, between the glyph's strokes too,
// and survives at x = 15 and x = 24 on either side.
TEST(Printing, AGlyphRewritesItsWholeCell) {
    auto result = run_body([] {
        cyan_screen();
        screen::set_colour(12);
        screen::draw_line(0, 100, screen_width - 1, 100);
        screen::set_colour(14);
        screen::locate(7, 3);  // row 7 covers y 96 to 111
        screen::print_text("\xF8", false);
    });
    EXPECT_TRUE(cell_shows(result.pixels, 7, 3, 0xF8, 14));
    EXPECT_EQ(at(result.pixels, 15, 100), 12);
    EXPECT_EQ(at(result.pixels, 24, 100), 12);
}

// All 256 codes go out in one string, so control codes such as 10 and 13 must paint glyphs and not
// move the cursor.
TEST(Printing, EveryCodeInEveryColourPaintsItsGlyph) {
    std::string codes(256, ' ');
    for (int code = 0; code < 256; ++code) codes[static_cast<std::size_t>(code)] = static_cast<char>(code);
    for (int colour = 0; colour < 16; ++colour) {
        SCOPED_TRACE(colour);
        auto result = run_body([&codes, colour] {
            cyan_screen();
            screen::set_colour(colour);
            screen::locate(2, 1);
            screen::print_text(codes, false);
        });
        for (int code = 0; code < 256; ++code) {
            // Printing starts at row 2 and wraps every 80 codes: code 200 is at row 4, column 41.
            // The cast keeps codes above 127 from turning negative where char is signed.
            EXPECT_TRUE(cell_shows(result.pixels, 2 + code / 80, 1 + code % 80,
                                   static_cast<unsigned char>(code), colour))
                << code;
        }
    }
}

// Only the first call sets up the screen; a repeated one must keep the colour, cursor, window and
// picture.
TEST(Modes, ASecondGraphicsModeCallChangesNothing) {
    auto result = run_body([] {
        cyan_screen();
        screen::set_colour(4);
        screen::locate(10, 10);
        screen::set_graphics_mode();
        EXPECT_EQ(screen::current_colour(), 4);
        EXPECT_EQ(screen::cursor_row(), 10);
        EXPECT_EQ(screen::text_window_bottom(), 29);
    });
    EXPECT_TRUE(band_is(result.pixels, 0, screen_height - 1, 3));
}

TEST(Modes, ClearScreenKeepsColourAndWindow) {
    run_body([] {
        cyan_screen();
        screen::set_colour(9);
        screen::set_text_window(4, 20);
        screen::locate(10, 10);
        screen::clear_screen();
        EXPECT_EQ(screen::current_colour(), 9);
        // Clearing puts the cursor at the start of the window's top row, here row 4, not at row 1
        // of the screen.
        EXPECT_EQ(screen::cursor_row(), 4);
        EXPECT_EQ(screen::cursor_column(), 1);
        EXPECT_EQ(screen::text_window_top(), 4);
        for (auto p : screen::pixels()) ASSERT_EQ(p, 0);
        // Without arguments the window becomes the whole screen, rows 1 to 30.
        screen::set_text_window();
        EXPECT_EQ(screen::text_window_top(), 1);
        EXPECT_EQ(screen::text_window_bottom(), 30);
    });
}

// Invalid arguments end the program with "Illegal function call".
struct BadCall {
    // Names the table entry in a failure message.
    const char* what;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*call)();
};

const BadCall bad_calls[] = {
    {"locate(31, 1)", [] { screen::locate(31, 1); }},
    {"locate(5, 0)", [] { screen::locate(5, 0); }},
    {"locate(5, 81)", [] { screen::locate(5, 81); }},
    {"locate below a small window",
     [] {
         // The rows that locate accepts depend on the window, so these entries set their own: 11
         // is just below 3 to 10, and 2 just above.
         screen::set_text_window(3, 10);
         screen::locate(11, 1);
     }},
    {"locate above a small window",
     [] {
         screen::set_text_window(3, 10);
         screen::locate(2, 1);
     }},
    {"locate with cursor flag 2", [] { screen::locate(5, 5, 2); }},
    {"set_colour(16)", [] { screen::set_colour(16); }},
    {"set_colour(-1)", [] { screen::set_colour(-1); }},
    {"set_text_window(0, 10)", [] { screen::set_text_window(0, 10); }},
    {"set_text_window(10, 31)", [] { screen::set_text_window(10, 31); }},
    {"set_text_window(12, 11)", [] { screen::set_text_window(12, 11); }},
    {"flood_fill colour 16", [] { screen::flood_fill(1, 1, 16); }},
};

// Each entry runs in a body of its own. The report is compared whole, address included, so every
// bad call must yield the same text.
TEST(Checks, InvalidArgumentsAreIllegalFunctionCalls) {
    for (const auto& bad : bad_calls) {
        auto result = run_body([&bad] {
            screen::set_graphics_mode();
            bad.call();
            screen::print_text("not reached", false);
        });
        EXPECT_EQ(result.status, 1) << bad.what;
        EXPECT_EQ(result.errors, "Illegal function call in module TESTPROG at address 1000:0005\n")
            << bad.what;
    }
}

// Neighbours of the rejected values: the last row and column, cursor flag 1, colours 0 and 15, and
// windows a single row high at either end of the screen.
TEST(Checks, ValidEdgesAreAccepted) {
    auto result = run_body([] {
        screen::set_graphics_mode();
        screen::locate(30, 80);
        screen::locate(29, 1, 1);
        screen::set_colour(0);
        screen::set_colour(15);
        screen::set_text_window(30, 30);
        screen::locate(30, 1);
        screen::set_text_window(1, 1);
        screen::locate(1, 80);
    });
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.errors, "");
}

}  // namespace
