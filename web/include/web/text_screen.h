// The text screen a program leaves behind in a browser page: what it wrote
// to the text screen, shown as a PC shows it, 80 x 25 cells of the screen's own
// 8 x 16 glyphs of code page 437, light grey on black.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace web {

inline constexpr int text_screen_columns = 80;
inline constexpr int text_screen_rows = 25;
inline constexpr int text_screen_width = text_screen_columns * 8;
inline constexpr int text_screen_height = text_screen_rows * 16;
inline constexpr std::uint8_t text_screen_colour = 7;

// Colour numbers, row by row, as the graphics screen's pixels are.
using TextScreenPixels = std::array<std::uint8_t, text_screen_width * text_screen_height>;

// The rows the screen shows after text (code page 437) was written to it from
// the top: a line feed starts a new row, a carriage return goes back to the
// row's start, a tab moves to the next multiple of 8 columns, a row wraps after
// 80 characters and the screen scrolls up once the cursor passes row 25. Each
// row is at most 80 characters long.
std::vector<std::string> text_screen_rows_for(std::string_view text);

TextScreenPixels draw_text_screen(const std::vector<std::string>& rows);

}  // namespace web
