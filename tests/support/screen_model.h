// Expected screens, built from the screen's rules alone: the line rule, text
// cells with the screen's own glyphs, labels in a font file read here byte by
// byte, and the frame both programs draw. Also the comparison of screens.
#pragma once

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "screen/screen_services.h"

namespace screen_model {

using screen::screen_height;
using screen::screen_width;
using PixelSet = std::set<std::pair<int, int>>;

struct Area {
    int left, top, right, bottom;
    bool contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

inline constexpr Area whole_screen{0, 0, screen_width - 1, screen_height - 1};
// The frame both programs draw: the page (or scene) frame, the box round the
// hint (or caption) row and that row's blackened cells.
inline constexpr Area page_frame{16, 40, 624, 408};
inline constexpr Area inside_page_frame{17, 41, 623, 407};
inline constexpr Area hint_box{111, 431, 512, 448};
inline constexpr Area hint_row{112, 432, 511, 447};

inline std::size_t index(int x, int y) { return static_cast<std::size_t>(y * screen_width + x); }
inline int at(const screen::Pixels& pixels, int x, int y) { return pixels[index(x, y)]; }

// The line rule in closed form: from the left end, pixel m of b + 1 lies m
// steps along the major axis and floor(a m / b + 3/4) steps along the minor
// one (exact integer arithmetic).
PixelSet line_pixels(int x1, int y1, int x2, int y2);
// Those of the pixels that lie on the screen.
PixelSet on_screen(const PixelSet& pixels);

// A file's bytes ("" when it cannot be read).
std::string read_file(const std::filesystem::path& path);

// Record c of a font file starts at byte 9 + 128 c; of its first 120 bytes,
// 15 rows of 8, a "1" inks the pixel. Bytes past the file's end ink nothing.
bool font_ink(std::string_view font, unsigned char code, int row, int column);

class Picture {
public:
    // A screen of one colour, whose labels are drawn with the given font file.
    explicit Picture(int colour = 0, std::string font = {});

    const screen::Pixels& pixels() const { return pixels_; }
    int at(int x, int y) const { return pixels_[index(x, y)]; }
    const std::uint8_t* row(int x, int y) const { return &pixels_[index(x, y)]; }
    const std::string& font() const { return font_; }

    // Off the screen, nothing is set.
    void set(int x, int y, int colour);
    void put(const PixelSet& pixels, int colour);
    void fill(int x1, int y1, int x2, int y2, int colour);
    void fill(const Area& area, int colour) { fill(area.left, area.top, area.right, area.bottom, colour); }
    // The four sides of a rectangle, one pixel wide.
    void box(const Area& area, int colour);
    void line(int x1, int y1, int x2, int y2, int colour) { put(line_pixels(x1, y1, x2, y2), colour); }
    // A label in the font: character i (from 1) at x + 10 i + column, y + row;
    // only ink pixels are set.
    void text(std::string_view text, int x, int y, int colour);
    // Text printed in text cells: each cell wholly rewritten, glyph in colour on black.
    void cells(std::string_view text, int row, int column, int colour);
    // Centred on a row: from column 40 - n / 2, a half going to the even column.
    void centred(std::string_view text, int row, int colour);

private:
    screen::Pixels pixels_{};
    std::string font_;
};

// The frame that each program draws at start-up: the background colour 3, the
// title bar on text row 1, the footer bar with the makers' notice on row 30,
// the blackened hint row with its box, and the page frame.
Picture frame_picture(std::string_view title, std::string_view makers_notice, std::string font = {});

// True when text row `row`, column `column` holds the glyph of code in colour on black.
bool cell_shows(const screen::Pixels& pixels, int row, int column, unsigned char code, int colour);

// The 80 cells of a text row as the codes whose glyphs they show in colour on
// black (a blank cell as a space); NUL where a cell shows none.
std::string cells_text(const screen::Pixels& pixels, int row, int colour);

// Pixels a comparison passes over: true for (x, y) to leave out.
using PixelFilter = std::function<bool(int x, int y)>;

// "" when the pixels of area are the same in both (but those left out),
// otherwise how many differ and the first few.
std::string differences(const screen::Pixels& shown, const screen::Pixels& expected,
                        const Area& area = whole_screen, const PixelFilter& left_out = {});
inline std::string differences(const screen::Pixels& shown, const Picture& expected,
                               const Area& area = whole_screen, const PixelFilter& left_out = {}) {
    return differences(shown, expected.pixels(), area, left_out);
}

}  // namespace screen_model
