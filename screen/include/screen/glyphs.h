// The screen's own 8 x 16 glyphs of code page 437, built into the program.
#pragma once

#include <cstdint>

namespace screen {

// The 16 rows of the glyph of code; bit 7 of each row is the leftmost pixel.
const std::uint8_t* glyph_rows(unsigned char code);

}  // namespace screen
