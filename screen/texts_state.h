// The shown texts' part of the screen state, and the calls by which the
// drawing operations keep it. Private to the screen library.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "screen/screen_services.h"
#include "screen/screen_texts.h"

namespace screen::detail {

// A character's box rows painted over since it was drawn, one bit a row.
using CoveredRows = std::uint16_t;

struct TextCell {
    unsigned char code = ' ';
    std::uint8_t colour = 0;
    CoveredRows covered = 0;
    bool shown = false;
};

struct LabelCharacter {
    unsigned char code;
    std::uint8_t colour;
    CoveredRows covered;
};

struct ShownLabel {
    int left, top;  // the box of its first character
    LabelGrid grid;
    std::vector<LabelCharacter> characters;
};

struct ShownTextsState {
    std::array<TextCell, static_cast<std::size_t>(text_columns* text_rows)> cells{};
    std::array<std::uint8_t, static_cast<std::size_t>(text_rows)> shown_in_row{};  // cells shown, per row
    std::vector<ShownLabel> labels;
    std::uint64_t version = 0;
};

// Whether the drawing operations keep the shown texts; off only for measuring
// what keeping them costs.
inline bool texts_kept = true;

// Every text gone: the whole screen cleared.
void texts_cleared();
// Cells from column first of a row painted with codes in the current colour.
void cells_painted(int row, int first, std::string_view codes);
// Pixels x1 to x2 of pixel row y painted in one colour.
void row_painted(int x1, int x2, int y);
// A flood fill in colour painted pixels within x1 to x2, y1 to y2.
void area_filled(int x1, int x2, int y1, int y2, int colour);
// The text window's rows top + 1 to bottom moved up one row, the bottom row cleared.
void texts_scrolled(int top, int bottom);

}  // namespace screen::detail
