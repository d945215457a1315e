// The texts the graphics screen shows, kept beside its pixels: the character
// of each text cell that print_text painted, and each label of the pixel font
// with its place, character boxes and colours.
//
// A text cell counts until it is painted again, or until its box is cleared:
// filled over by a flood fill, or covered row by row by horizontal lines. A
// label's character stops counting in the same way, and where a later label's
// non-blank character is drawn over it. A later label drawn at the same height
// over an earlier one is taken into it, its characters standing in the earlier
// one's places: a value drawn into the blanks of its line reads as one text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace screen {

// How a label's characters lie: character i (from 1) of a label drawn at
// (x, y) has its box at columns x + advance * i + 1 to x + advance * i + width
// and rows y + 1 to y + height.
struct LabelGrid {
    int advance, width, height;
};

// Called by the label drawing once it has drawn text (code page 437) at (x, y).
void label_drawn(std::string_view text, float x, float y, const LabelGrid& grid);

// A text as shown: a label, or a run of text cells in one row.
struct ShownText {
    int left, top;               // the first character's box, in pixels
    int advance, width, height;  // from one character to the next; a character's box
    std::string text;            // code page 437; no blank at either end
    int colour;                  // of the first character
};

// The shown texts in reading order: rows of 16 pixels top to bottom (a text
// belongs to the row that holds its middle), left to right in a row. Text
// cells make one text per run that has no two blanks together.
std::vector<ShownText> shown_texts();

// The screen's text in UTF-8: one line for each row that shows a text, each
// text from the column of 8 pixels it starts at (or one blank after the text
// before it), so that texts at one place keep one column.
std::string screen_text();

// Changes whenever the shown texts may have changed.
std::uint64_t shown_texts_version();

}  // namespace screen
