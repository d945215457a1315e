#include "screen_model.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "screen/glyphs.h"

namespace screen_model {

PixelSet line_pixels(int x1, int y1, int x2, int y2) {
    if (x1 > x2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    PixelSet set;
    const long dx = x2 - x1, dy = y2 - y1, sy = dy < 0 ? -1 : 1;
    if (dx == 0) {
        for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y) set.insert({x1, y});
        return set;
    }
    const bool x_major = dx > std::labs(dy);
    const long b = x_major ? dx : std::labs(dy), a = x_major ? std::labs(dy) : dx;
    for (long m = 0; m <= b; ++m) {
        const long minor = (4 * a * m + 3 * b) / (4 * b);
        const long x = x1 + (x_major ? m : minor);
        const long y = y1 + sy * (x_major ? minor : m);
        set.insert({static_cast<int>(x), static_cast<int>(y)});
    }
    return set;
}

PixelSet on_screen(const PixelSet& pixels) {
    PixelSet visible;
    for (auto [x, y] : pixels)
        if (whole_screen.contains(x, y)) visible.insert({x, y});
    return visible;
}

// Read at its size in one piece: screens and outputs of hundreds of
// kilobytes, read into a growing string, took a fifth of the comparisons
// with the other builds in the sanitized build.
std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : 0;
    if (size <= 0) {  // empty, absent, or not a regular file
        in.seekg(0);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.seekg(0);
    in.read(bytes.data(), size);
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

bool font_ink(std::string_view font, unsigned char code, int row, int column) {
    const std::size_t at = 9 + 128 * static_cast<std::size_t>(code) + 8 * static_cast<std::size_t>(row - 1) +
                           static_cast<std::size_t>(column - 1);
    return row >= 1 && row <= 15 && at < font.size() && font[at] == '1';
}

Picture::Picture(int colour, std::string font) : font_(std::move(font)) {
    pixels_.fill(static_cast<std::uint8_t>(colour));
}

void Picture::set(int x, int y, int colour) {
    if (whole_screen.contains(x, y)) pixels_[index(x, y)] = static_cast<std::uint8_t>(colour);
}

void Picture::put(const PixelSet& pixels, int colour) {
    for (auto [x, y] : pixels) set(x, y, colour);
}

void Picture::fill(int x1, int y1, int x2, int y2, int colour) {
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) set(x, y, colour);
}

void Picture::box(const Area& area, int colour) {
    fill(area.left, area.top, area.right, area.top, colour);
    fill(area.left, area.bottom, area.right, area.bottom, colour);
    fill(area.left, area.top, area.left, area.bottom, colour);
    fill(area.right, area.top, area.right, area.bottom, colour);
}

void Picture::text(std::string_view text, int x, int y, int colour) {
    for (std::size_t i = 1; i <= text.size(); ++i)
        for (int row = 1; row <= 15; ++row)
            for (int column = 1; column <= 8; ++column)
                if (font_ink(font_, static_cast<unsigned char>(text[i - 1]), row, column))
                    set(x + 10 * static_cast<int>(i) + column, y + row, colour);
}

void Picture::cells(std::string_view text, int row, int column, int colour) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::uint8_t* glyph = screen::glyph_rows(static_cast<unsigned char>(text[i]));
        const int left = (column - 1 + static_cast<int>(i)) * 8, top = (row - 1) * 16;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 8; ++x) set(left + x, top + y, (glyph[y] >> (7 - x)) & 1 ? colour : 0);
    }
}

void Picture::centred(std::string_view text, int row, int colour) {
    cells(text, row, static_cast<int>(std::nearbyint(40 - static_cast<double>(text.size()) * 0.5)), colour);
}

Picture frame_picture(std::string_view title, std::string_view makers_notice, std::string font) {
    Picture p(3, std::move(font));
    p.cells(std::string(80, ' '), 1, 1, 13);
    p.centred(title, 1, 13);
    p.cells(std::string(80, ' '), 30, 1, 13);
    p.centred(makers_notice, 30, 13);
    p.centred(std::string(50, ' '), 28, 13);
    p.box(hint_box, 12);
    p.box(page_frame, 12);
    return p;
}

bool cell_shows(const screen::Pixels& pixels, int row, int column, unsigned char code, int colour) {
    const std::uint8_t* glyph = screen::glyph_rows(code);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 8; ++x) {
            const bool ink = (glyph[y] >> (7 - x)) & 1;
            if (at(pixels, (column - 1) * 8 + x, (row - 1) * 16 + y) != (ink ? colour : 0)) return false;
        }
    }
    return true;
}

std::string cells_text(const screen::Pixels& pixels, int row, int colour) {
    std::string text;
    for (int column = 1; column <= screen::text_columns; ++column) {
        char shown = '\0';
        // A blank comes first: other codes' glyphs are blank too.
        if (cell_shows(pixels, row, column, ' ', colour)) {
            shown = ' ';
        } else {
            for (int code = 1; code < 256; ++code) {
                if (cell_shows(pixels, row, column, static_cast<unsigned char>(code), colour)) {
                    shown = static_cast<char>(code);
                    break;
                }
            }
        }
        text += shown;
    }
    return text;
}

std::string differences(const screen::Pixels& shown, const screen::Pixels& expected, const Area& area,
                        const PixelFilter& left_out) {
    long count = 0;
    std::ostringstream first;
    for (int y = area.top; y <= area.bottom; ++y)
        for (int x = area.left; x <= area.right; ++x) {
            const int got = at(shown, x, y), want = at(expected, x, y);
            if (got != want && !(left_out && left_out(x, y)) && ++count <= 8)
                first << " (" << x << "," << y << ") is " << got << " not " << want << ";";
        }
    return count == 0 ? "" : std::to_string(count) + " pixels differ:" + first.str();
}

}  // namespace screen_model
