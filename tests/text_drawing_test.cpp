#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "screen/fatal_error.h"
#include "screen_model.h"
#include "test_support.h"
#include "textdisplay/font_file.h"
#include "textdisplay/text_drawing.h"

namespace {

using Pixel = std::pair<int, int>;
using testing_support::InDirectory;
using testing_support::RunResult;
using testing_support::TempDir;

constexpr std::size_t record_offset(int code) { return 9 + 128 * static_cast<std::size_t>(code); }

// A font whose "A" inks only its top-left pixel, "B" only the last pixel of
// row 15, "L" the left half of every row and "T" the top 7 rows, and whose
// degree sign (248) inks its whole first column.
std::string test_font() {
    std::string font(static_cast<std::size_t>(textdisplay::font_file_bytes), '0');
    font[record_offset('A')] = '1';
    font[record_offset('B') + 8 * 14 + 7] = '1';
    for (int row = 0; row < 15; ++row) {
        font.replace(record_offset('L') + static_cast<std::size_t>(8 * row), 4, "1111");
        font[record_offset(248) + static_cast<std::size_t>(8 * row)] = '1';
    }
    font.replace(record_offset('T'), 56, std::string(56, '1'));
    return font;
}

int colour_at(const screen::Pixels& pixels, int x, int y) { return screen_model::at(pixels, x, y); }

// Runs drawing code on a fresh graphics screen, with the test font as the
// font file in a scratch folder.
RunResult draw(const std::function<void()>& drawing, std::string_view script = "") {
    TempDir dir;
    dir.write("font.pfn", test_font());
    InDirectory in(dir.path());
    return testing_support::run_body(
        [&drawing] {
            screen::set_graphics_mode();
            textdisplay::set_font_file("font.pfn");
            drawing();
            screen::end_program();
        },
        script);
}

TEST(DrawText, CharactersStandTenPixelsApartFromXPlusEleven) {
    struct Case {
        std::string text;
        float x, y;
        std::set<Pixel> pixels;
    };
    const std::vector<Case> cases = {
        {"A", 100, 50, {{111, 51}}},
        {"AA", 100, 50, {{111, 51}, {121, 51}}},
        {"AB", 0, 0, {{11, 1}, {28, 15}}},
        {"BAB", 300, 400, {{318, 415}, {321, 401}, {338, 415}}},
        {"", 100, 50, {}},
        {"A A", 100, 50, {{111, 51}, {131, 51}}},
        // Positions round half to even.
        {"A", 100.5f, 50.5f, {{112, 52}}},
        {"A", 101.5f, 49.5f, {{112, 50}}},
        {"A", 100.25f, 50.75f, {{111, 52}}},
        // Pixels off the screen are left out, the rest is drawn.
        {"AAA", 615, 0, {{626, 1}, {636, 1}}},
        {"A", -11, -1, {{0, 0}}},
        {"A", -12, 0, {}},
        {"B", 612, 464, {{630, 479}}},
        {"B", 612, 465, {}},
    };
    for (const auto& c : cases) {
        auto result = draw([&c] { textdisplay::draw_text(c.text, c.x, c.y); });
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(testing_support::inked_pixels(result.pixels), c.pixels)
            << '"' << c.text << "\" at " << c.x << "," << c.y;
    }
}

TEST(DrawText, CodesAboveOneHundredTwentySevenUseTheirOwnRecord) {
    auto result = draw([] { textdisplay::draw_text("\xF8", 0, 16); });
    std::set<Pixel> column;
    for (int y = 17; y <= 31; ++y) column.insert({11, y});
    EXPECT_EQ(testing_support::inked_pixels(result.pixels), column);
}

TEST(DrawText, LabelOnATextRowStandsOnePixelLower) {
    // A label at y = 16 (r - 1) inks rows 16 (r - 1) + 1 to 16 r - 1; the 16th
    // glyph row, which would fall on the next text row, stays empty.
    auto result = draw([] { textdisplay::draw_text("L", 0, 16 * 4); });
    std::set<Pixel> expected;
    for (int y = 65; y <= 79; ++y)
        for (int x = 11; x <= 14; ++x) expected.insert({x, y});
    EXPECT_EQ(testing_support::inked_pixels(result.pixels), expected);
}

TEST(DrawText, LongerTextDrawsItsFirstEightyCharacters) {
    auto result = draw([] { textdisplay::draw_text(std::string(200, 'A'), -200, 0); });
    std::set<Pixel> expected;
    for (int i = 20; i <= 80; ++i) expected.insert({-200 + 10 * i + 1, 1});
    EXPECT_EQ(testing_support::inked_pixels(result.pixels), expected);
}

TEST(DrawText, OverdrawingRecoloursOnlyTheNewInk) {
    int colour_after = -1;
    auto result = draw([&] {
        screen::set_colour(14);
        textdisplay::draw_text("L", 100, 100);
        screen::set_colour(4);
        textdisplay::draw_text("T", 100, 100);
        colour_after = screen::current_colour();
    });
    EXPECT_EQ(colour_after, 4);
    for (int y = 100; y <= 117; ++y) {
        for (int x = 110; x <= 119; ++x) {
            int col = x - 110, row = y - 100;
            bool t_ink = col >= 1 && col <= 8 && row >= 1 && row <= 7;
            bool l_ink = col >= 1 && col <= 4 && row >= 1 && row <= 15;
            int expected = t_ink ? 4 : l_ink ? 14 : 0;
            EXPECT_EQ(colour_at(result.pixels, x, y), expected) << x << "," << y;
        }
    }
    EXPECT_EQ(testing_support::inked_pixels(result.pixels).size(), 8u * 7 + 4u * 8);
}

TEST(DrawText, LeavesTheBackgroundAsItWas) {
    auto result = draw([] {
        screen::set_colour(3);
        screen::flood_fill(100, 100, 3);
        screen::set_colour(15);
        textdisplay::draw_text("A", 100, 50);
    });
    for (int y = 40; y < 80; ++y) {
        for (int x = 100; x < 130; ++x) {
            EXPECT_EQ(colour_at(result.pixels, x, y), x == 111 && y == 51 ? 15 : 3) << x << "," << y;
        }
    }
}

TEST(DrawText, PositionBeyondTheWholeNumberRangeIsAnOverflow) {
    auto result = draw([] { textdisplay::draw_text("A", 40000, 0); }, "x");
    EXPECT_EQ(result.status, screen::fatal_exit_status);
    EXPECT_EQ(testing_support::mask_addresses(result.errors),
              testing_support::masked_report("Overflow", "TESTPROG"));
}

TEST(DrawText, InfinitePositionIsAnOverflowOnlyWhereThereIsInk) {
    struct Case {
        const char* text;
        float x, y;
        int status;
    };
    for (const Case& c :
         {Case{"A", 0.0f, HUGE_VALF, screen::fatal_exit_status},
          Case{"  A", HUGE_VALF, 0.0f, screen::fatal_exit_status}, Case{"   ", HUGE_VALF, HUGE_VALF, 0}}) {
        SCOPED_TRACE(c.text);
        const auto result = draw([&c] { textdisplay::draw_text(c.text, c.x, c.y); }, "x");
        EXPECT_EQ(result.status, c.status);
        if (c.status != 0) {
            EXPECT_EQ(testing_support::mask_addresses(result.errors),
                      testing_support::masked_report("Overflow", "TESTPROG"));
        }
    }
}

TEST(DrawCentred, StartsInColumnFortyLessHalfTheLength) {
    struct Case {
        std::size_t length;
        int column;
    };
    const Case cases[] = {{1, 40},  {3, 38},  {35, 22}, {37, 22}, {38, 21}, {46, 17},
                          {49, 16}, {50, 15}, {0, 40},  {2, 39},  {78, 1}};
    for (const auto& c : cases) {
        int row = 0, column = 0;
        auto result = draw([&] {
            textdisplay::draw_centred(std::string(c.length, 'X'), 28);
            row = screen::cursor_row();
            column = screen::cursor_column();
        });
        ASSERT_EQ(result.status, 0) << c.length;
        EXPECT_EQ(row, 28) << c.length;
        EXPECT_EQ(column, c.column + static_cast<int>(c.length)) << c.length;
        // The first cell of the text holds ink, the cell before it none.
        if (c.length > 0) {
            int ink_first = 0, ink_before = 0;
            for (int y = 432; y < 448; ++y) {
                for (int x = 0; x < 8; ++x) {
                    ink_first += colour_at(result.pixels, 8 * (c.column - 1) + x, y) != 0;
                    if (c.column > 1) ink_before += colour_at(result.pixels, 8 * (c.column - 2) + x, y) != 0;
                }
            }
            EXPECT_GT(ink_first, 0) << c.length;
            EXPECT_EQ(ink_before, 0) << c.length;
        }
    }
}

TEST(DrawCentred, RowRoundsHalfToEven) {
    const std::pair<float, int> cases[] = {{28, 28},  {27.5f, 28}, {28.5f, 28}, {2.5f, 2},
                                           {3.5f, 4}, {5.4f, 5},   {30, 30}};
    for (const auto& [given, expected] : cases) {
        int row_taken = 0;
        auto result = draw([&, given = given] {
            textdisplay::draw_centred("abc", given);
            row_taken = screen::cursor_row();
        });
        ASSERT_EQ(result.status, 0) << given;
        EXPECT_EQ(row_taken, expected) << given;
    }
}

TEST(DrawCentred, FiftyBlanksClearColumnsFifteenToSixtyFour) {
    auto result = draw([] {
        screen::set_colour(3);
        screen::flood_fill(100, 100, 3);
        screen::set_colour(12);
        textdisplay::draw_centred(std::string(50, ' '), 28);
    });
    for (int y = 416; y < 464; ++y) {
        for (int x = 0; x < screen::screen_width; ++x) {
            bool cleared = y >= 432 && y < 448 && x >= 8 * 14 && x < 8 * 64;
            ASSERT_EQ(colour_at(result.pixels, x, y), cleared ? 0 : 3) << x << "," << y;
        }
    }
}

TEST(DrawCentred, FollowingPrintContinuesOnTheSameRow) {
    int row = 0, column = 0;
    auto result = draw([&] {
        textdisplay::draw_centred("abc", 5);
        screen::print_text("de", false);
        row = screen::cursor_row();
        column = screen::cursor_column();
    });
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(row, 5);
    EXPECT_EQ(column, 38 + 5);
}

TEST(DrawCentred, TextWithNoColumnToStartIsAnIllegalFunctionCall) {
    auto result = draw([] { textdisplay::draw_centred(std::string(79, 'X'), 10); }, "x");
    EXPECT_EQ(result.status, screen::fatal_exit_status);
    EXPECT_EQ(testing_support::mask_addresses(result.errors),
              testing_support::masked_report("Illegal function call", "TESTPROG"));
}

}  // namespace
