// The text screen a program leaves in a web page: rows as a PC's terminal
// makes them, drawn cell by cell with the screen's own glyphs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/glyphs.h"
#include "web/text_screen.h"

namespace {

using Rows = std::vector<std::string>;

TEST(WebTextScreen, RowsAsATerminalMakesThem) {
    const std::string eighty(80, 'x');
    const struct {
        const char* name;
        std::string written;
        Rows rows;
    } cases[] = {
        {"nothing", "", {""}},
        {"one line", "abc", {"abc"}},
        {"line feed ends a row", "abc\n", {"abc", ""}},
        {"carriage return overwrites", "abc\rX\n", {"Xbc", ""}},
        {"tab to column 9", "a\tb", {"a       b"}},
        {"eighty fit one row", eighty, {eighty}},
        {"the 81st wraps", eighty + "y", {eighty, "y"}},
    };
    for (const auto& c : cases) EXPECT_EQ(web::text_screen_rows_for(c.written), c.rows) << c.name;
}

TEST(WebTextScreen, ScrollsToKeepTheLast25RowsShown) {
    std::string written;
    for (int i = 1; i <= 30; ++i) written += "row " + std::to_string(i) + "\n";
    const Rows rows = web::text_screen_rows_for(written);
    ASSERT_EQ(rows.size(), 25u);
    EXPECT_EQ(rows.front(), "row 7");
    EXPECT_EQ(rows[23], "row 30");
    EXPECT_EQ(rows.back(), "");
}

// Every pixel of a cell is colour 7 where the glyph's row has the bit set,
// black elsewhere; cells without text are black.
TEST(WebTextScreen, CellsShowTheScreensGlyphsInLightGrey) {
    const Rows rows = {"A\xF8", "", std::string(79, ' ') + "\xDB"};
    const web::TextScreenPixels pixels = web::draw_text_screen(rows);
    auto expect_cell = [&](int row, int column, unsigned char code) {
        const std::uint8_t* glyph = screen::glyph_rows(code);
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 8; ++x) {
                const int at = (row * 16 + y) * web::text_screen_width + column * 8 + x;
                const int expected = (glyph[y] >> (7 - x)) & 1 ? 7 : 0;
                ASSERT_EQ(pixels[static_cast<std::size_t>(at)], expected)
                    << row << "," << column << " " << x << "," << y;
            }
        }
    };
    expect_cell(0, 0, 'A');
    expect_cell(0, 1, 0xF8);
    expect_cell(2, 79, 0xDB);
    expect_cell(1, 0, ' ');
    int lit = 0;
    for (std::uint8_t p : pixels) lit += p != 0;
    int glyph_bits = 0;
    for (unsigned char code : {static_cast<unsigned char>('A'), static_cast<unsigned char>(0xF8),
                               static_cast<unsigned char>(0xDB)}) {
        for (int y = 0; y < 16; ++y) glyph_bits += __builtin_popcount(screen::glyph_rows(code)[y]);
    }
    EXPECT_EQ(lit, glyph_bits);
    EXPECT_EQ(pixels.size(), 640u * 400u);
}

}  // namespace
