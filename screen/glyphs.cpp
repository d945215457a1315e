#include "screen/glyphs.h"

#include <cstddef>
#include <stdexcept>

#include "vga16_font_data.h"

namespace screen {

namespace {

// A PSF1 file: magic 0x36 0x04, mode, bytes per glyph; then the glyphs.
constexpr std::size_t psf1_header = 4;
constexpr std::size_t glyph_bytes = 16;

const std::uint8_t* checked_font() {
    const bool valid = vga16_font_size >= psf1_header + 256 * glyph_bytes && vga16_font[0] == 0x36 &&
                       vga16_font[1] == 0x04 && vga16_font[3] == glyph_bytes;
    if (!valid) throw std::logic_error("the built-in screen font is not an 8x16 PSF1 font");
    return vga16_font + psf1_header;
}

}  // namespace

const std::uint8_t* glyph_rows(unsigned char code) {
    static const std::uint8_t* const glyphs = checked_font();
    return glyphs + static_cast<std::size_t>(code) * glyph_bytes;
}

}  // namespace screen
