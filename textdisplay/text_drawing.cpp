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
    for (std::size_t i = 1; i <= length; ++i) {
        load_glyph(font, static_cast<unsigned char>(codes[i - 1]), ink);
        screen::extended left = screen::extended{x} + character_advance * static_cast<int>(i);
        std::size_t k = 0;
        for (std::size_t row = 1; row <= glyph_rows; ++row) {
            for (std::size_t column = 1; column <= glyph_columns; ++column) {
                if (ink[k++] == 1) {
                    screen::plot_point(screen::store(left + column),
                                       screen::store(screen::extended{y} + row));
                }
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
