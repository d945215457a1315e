// Text cells: the text window, the cursor, the colour and printing.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "screen/fatal_error.h"
#include "screen/glyphs.h"
#include "screen_state.h"

namespace screen {

namespace {

// The text screen the programs end on has 25 rows.
constexpr int terminal_rows = 25;

int last_row() { return detail::state().graphics ? text_rows : terminal_rows; }

// Rows count from 1 and each pixel takes one byte.
std::uint8_t* row_pixels(int text_row) {
    return detail::state().pixels.data() +
           static_cast<std::size_t>((text_row - 1) * cell_height * screen_width);
}

constexpr std::size_t text_row_bytes = static_cast<std::size_t>(cell_height * screen_width);

void scroll_window() {
    auto& s = detail::state();
    // A window of one row has nothing to move and is only cleared. memmove is needed because
    // source and target overlap when more than one row moves.
    if (s.window_bottom > s.window_top) {
        std::memmove(row_pixels(s.window_top), row_pixels(s.window_top + 1),
                     text_row_bytes * static_cast<std::size_t>(s.window_bottom - s.window_top));
    }
    std::memset(row_pixels(s.window_bottom), 0, text_row_bytes);
    // The kept texts must move with the pixels, or shown_texts() would report them a row too low.
    detail::texts_scrolled(s.window_top, s.window_bottom);
}

// Four pixels of a glyph row, left to right from the high bit of a half of
// its byte: 0xFF where inked.
using HalfRow = std::array<std::uint8_t, 4>;
// Indexed by four glyph bits, the highest leftmost: 5, binary 0101, gives 0, 0xFF, 0, 0xFF.
constexpr std::array<HalfRow, 16> ink_masks = [] {
    std::array<HalfRow, 16> masks{};
    for (int bits = 0; bits < 16; ++bits)
        for (int x = 0; x < 4; ++x)
            masks[static_cast<std::size_t>(bits)][static_cast<std::size_t>(x)] =
                (bits >> (3 - x)) & 1 ? 0xFF : 0;
    return masks;
}();

// All 8 x 16 pixels of the cell: glyph pixels in the current colour, the rest
// 0, four at a time.
void paint_cell(int row, int column, unsigned char code) {
    // The colour repeated in each of four bytes, so 7 becomes 0x07070707. ANDed with a mask it
    // leaves the colour where inked and 0 elsewhere, whatever the byte order.
    const std::uint32_t colour = 0x01010101u * static_cast<std::uint8_t>(detail::state().colour);
    const std::uint8_t* glyph = glyph_rows(code);
    std::uint8_t* cell = row_pixels(row) + (column - 1) * cell_width;
    auto paint = [colour](std::uint8_t* to, int bits) {
        std::uint32_t pixels;
        std::memcpy(&pixels, ink_masks[static_cast<std::size_t>(bits)].data(), sizeof pixels);
        pixels &= colour;
        std::memcpy(to, &pixels, sizeof pixels);
    };
    for (int y = 0; y < cell_height; ++y) {
        paint(cell + y * screen_width, glyph[y] >> 4);
        paint(cell + y * screen_width + 4, glyph[y] & 15);
    }
}

void print_on_graphics(std::string_view text, bool new_line_after) {
    auto& s = detail::state();
    const int columns_left = s.column > text_columns ? 0 : text_columns + 1 - s.column;
    // Text that does not fit in the rest of the row starts on a new one, unless the cursor is
    // already at column 1. At column 75 six characters still fit and seven move down; text longer
    // than a whole row is split in the loop.
    if (static_cast<long>(text.size()) > columns_left && s.column != 1) detail::new_line();
    // Each row's run of cells is kept as text before a new line can scroll it.
    std::size_t run_start = 0;
    int run_column = s.column;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The wrap waits for the next character: filling the last column leaves the cursor past
        // the end of the row without scrolling.
        if (s.column > text_columns) {
            detail::cells_painted(s.row, run_column, text.substr(run_start, i - run_start));
            detail::new_line();
            run_start = i;
            run_column = s.column;
        }
        paint_cell(s.row, s.column, static_cast<unsigned char>(text[i]));
        ++s.column;
    }
    // The run still open after the loop; for empty text it is empty and cells_painted ignores it.
    detail::cells_painted(s.row, run_column, text.substr(run_start));
    if (new_line_after) detail::new_line();
    detail::display().drew();
}

}  // namespace

namespace detail {

void new_line() {
    auto& s = state();
    if (!s.graphics) {
        display().write_text("\n");
        s.column = 1;
        return;
    }
    // The last screen row also counts as the bottom when the window ends above it. The window then
    // scrolls, and the cursor goes from below it to the window's own last row.
    const bool at_bottom = s.row == s.window_bottom || (s.row == text_rows && s.window_bottom < text_rows);
    if (at_bottom) {
        scroll_window();
        s.row = s.window_bottom;
    } else {
        s.row = std::min(s.row + 1, text_rows);
    }
    s.column = 1;
}

}  // namespace detail

void set_text_window() { set_text_window(1, last_row()); }

void set_text_window(int top, int bottom) {
    if (top < 1 || bottom > last_row() || top > bottom) fatal_error(Failure::illegal_function_call);
    auto& s = detail::state();
    s.window_top = top;
    s.window_bottom = bottom;
    // The cursor always goes to the start of the new window, since its old row may lie outside.
    s.row = top;
    s.column = 1;
}

void set_colour(int colour) {
    if (colour < 0 || colour > 15) fatal_error(Failure::illegal_function_call);
    detail::state().colour = colour;
}

void locate(int row, int column, int cursor_flag) {
    auto& s = detail::state();
    // The last screen row may be addressed even when it lies outside the window.
    const bool row_ok = (row >= s.window_top && row <= s.window_bottom) || row == last_row();
    if (!row_ok || column < 1 || column > text_columns || cursor_flag < 0 || cursor_flag > 1) {
        fatal_error(Failure::illegal_function_call);
    }
    s.row = row;
    s.column = column;
    s.cursor_flag = cursor_flag;
}

void locate(int row, int column) { locate(row, column, detail::state().cursor_flag); }

void print_text(std::string_view text, bool new_line_after) {
    auto& s = detail::state();
    if (s.graphics) {
        print_on_graphics(text, new_line_after);
        return;
    }
    detail::display().write_text(text);
    // Without graphics only the column is tracked, held at one past the last: column 78 plus 10
    // characters gives 81. The row stays as it is, here and in new_line().
    s.column = static_cast<int>(
        std::min<std::size_t>(static_cast<std::size_t>(s.column) + text.size(), text_columns + 1));
    if (new_line_after) detail::new_line();
}

int current_colour() { return detail::state().colour; }
int cursor_row() { return detail::state().row; }
// May be one past the last column after a full row, a value that locate() does not accept.
int cursor_column() { return detail::state().column; }
int text_window_top() { return detail::state().window_top; }
int text_window_bottom() { return detail::state().window_bottom; }

}  // namespace screen
