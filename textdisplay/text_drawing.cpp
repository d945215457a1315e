#include "textdisplay/text_drawing.h"

#include <algorithm>
#include <array>

#include "screen/number_model.h"
#include "screen/screen_services.h"
#include "screen/screen_texts.h"
#include "textdisplay/font_file.h"

namespace textdisplay {

void draw_text(std::string_view text, float x, float y) {
    std::array<float, draw_text_limit> codes{};
    InkTable ink{};
    std::size_t length = std::min(text.size(), codes.size());
    for (std::size_t i = 0; i < length; ++i) codes[i] = static_cast<unsigned char>(text[i]);

    FontFile font(font_file());
    // A pixel's place is the same for every pixel of its row or column, so
    // each is rounded once: the rows' at the text's first ink, the columns' at
    // each glyph's first (where a pixel-by-pixel rounding would first fail).
    std::array<float, glyph_rows> tops{};
    std::array<float, glyph_columns> lefts{};
    bool tops_made = false;
    for (std::size_t i = 1; i <= length; ++i) {
        load_glyph(font, static_cast<unsigned char>(codes[i - 1]), ink);
        if (std::find(ink.begin(), ink.end(), 1.0f) == ink.end()) continue;
        if (!tops_made) {
            for (std::size_t row = 1; row <= glyph_rows; ++row)
                tops[row - 1] = screen::store(screen::extended{y} + row);
            tops_made = true;
        }
        const screen::extended left = screen::extended{x} + character_advance * static_cast<int>(i);
        for (std::size_t column = 1; column <= glyph_columns; ++column)
            lefts[column - 1] = screen::store(left + column);
        std::size_t k = 0;
        for (std::size_t row = 0; row < glyph_rows; ++row) {
            for (std::size_t column = 0; column < glyph_columns; ++column) {
                if (ink[k++] == 1) screen::plot_point(lefts[column], tops[row]);
            }
        }
    }
    screen::label_drawn(text.substr(0, length), x, y,
                        {character_advance, static_cast<int>(glyph_columns), static_cast<int>(glyph_rows)});
}

void draw_centred(std::string_view text, float row) {
    float length = static_cast<float>(text.size());
    float column = 40.0f - length * 0.5f;
    screen::locate(screen::to_integer(row), screen::to_integer(column));
    screen::print_text(text, false);
}

}  // namespace textdisplay
