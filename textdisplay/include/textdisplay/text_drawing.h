// Text on the graphics screen: draw_text with the program's bitmap font at any
// pixel position, draw_centred in the middle of a text row with the screen's
// own text printing. Both use the current colour and leave it as it was.
#pragma once

#include <cstddef>
#include <string_view>

namespace textdisplay {

// Longest text draw_text holds codes for; a longer text is drawn up to here.
inline constexpr std::size_t draw_text_limit = 80;
// Pixels from one character to the next.
inline constexpr int character_advance = 10;

// Character i (from 1) covers pixel columns x + 10i + 1 to x + 10i + 8 and
// pixel rows y + 1 to y + 16; only its ink pixels are plotted, everything else
// on the screen stays. The font file is opened and closed within the call
// (see font_file.h), and read once per character.
void draw_text(std::string_view text, float x, float y);

// Prints text without a new line in text row `row` (rounded half to even),
// from column 40 - n / 2 (rounded half to even) for a text of n characters.
// Texts of 79 characters or more have no such column.
void draw_centred(std::string_view text, float row);

}  // namespace textdisplay
