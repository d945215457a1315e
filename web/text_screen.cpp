/*
 * Replays written text as a terminal would, then paints the resulting rows as colour numbers.
 * Terminal keeps every row and writes only to the last one; scrolling is just the choice of the
 * last 25 rows at the end.
 */
#include "web/text_screen.h"

#include <cstddef>

#include "screen/glyphs.h"

namespace web {

namespace {

constexpr std::size_t columns = text_screen_columns;

class Terminal {
public:
    void write(char c) {
        switch (c) {
            case '\n':
                new_row();
                break;
            case '\r':
                // The row's characters stay until later ones overwrite them.
                column_ = 0;
                break;
            case '\t':
                // Writes at least one space: from column 3 it fills five, from column 8 a full
                // eight.
                do put(' ');
                while (column_ % 8 != 0);
                break;
            default:
                put(c);
                break;
        }
    }

    // The last 25 rows up to the cursor's.
    std::vector<std::string> shown() const {
        const std::size_t first = rows_.size() > text_screen_rows ? rows_.size() - text_screen_rows : 0;
        return {rows_.begin() + static_cast<std::ptrdiff_t>(first), rows_.end()};
    }

private:
    void put(char c) {
        // Wrapping waits for the next character, so 80 characters and a line feed start one new
        // row, not two. It must precede taking the reference below, as growing rows_ can move the
        // rows.
        if (column_ == columns) new_row();
        std::string& row = rows_.back();
        if (row.size() <= column_) row.resize(column_ + 1, ' ');
        row[column_++] = c;
    }
    void new_row() {
        rows_.emplace_back();
        column_ = 0;
    }

    // One empty row, as 1 is taken as a count, so rows_.back() is valid from the start.
    std::vector<std::string> rows_{1};
    std::size_t column_ = 0;
};

}  // namespace

std::vector<std::string> text_screen_rows_for(std::string_view text) {
    Terminal terminal;
    for (char c : text) terminal.write(c);
    return terminal.shown();
}

TextScreenPixels draw_text_screen(const std::vector<std::string>& rows) {
    TextScreenPixels pixels{};
    for (std::size_t row = 0; row < rows.size() && row < text_screen_rows; ++row) {
        for (std::size_t column = 0; column < rows[row].size() && column < columns; ++column) {
            // The unsigned cast keeps codes from 128 up from becoming negative.
            const std::uint8_t* glyph = screen::glyph_rows(static_cast<unsigned char>(rows[row][column]));
            for (std::size_t y = 0; y < 16; ++y) {
                std::uint8_t* out = &pixels[(row * 16 + y) * text_screen_width + column * 8];
                for (std::size_t x = 0; x < 8; ++x) {
                    // The top bit is the leftmost pixel; unset bits keep colour 0.
                    if (glyph[y] & (0x80u >> x)) out[x] = text_screen_colour;
                }
            }
        }
    }
    return pixels;
}

}  // namespace web
