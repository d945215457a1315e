// The shown texts: kept as the drawing operations paint, read in reading order.
#include "screen/screen_texts.h"

#include <algorithm>
#include <cmath>

#include "screen/code_page.h"
#include "screen_state.h"

namespace screen {

namespace {

using detail::CoveredRows;
using detail::ShownLabel;
using detail::TextCell;

detail::ShownTextsState& texts() { return detail::state().texts; }

bool blank(unsigned char code) { return code == ' ' || code == 0 || code == 255; }

// One bit a row from bit 0 up: height 8 gives 0xFF. The result has 16 bits, so a box may be at
// most 16 rows high.
CoveredRows all_rows(int height) { return static_cast<CoveredRows>((1u << height) - 1); }

// The rows y1 to y2 of a box from top, as bits.
CoveredRows rows_of(int top, int height, int y1, int y2) {
    const int from = std::max(y1, top) - top, to = std::min(y2, top + height - 1) - top;
    if (from > to) return 0;
    // Bits below to + 1 minus bits below from. With top 10, height 8 and rows 12 to 14, from is 2
    // and to is 4, so 31 & ~3 leaves 28: bits 2, 3 and 4.
    return static_cast<CoveredRows>(all_rows(to + 1) & ~all_rows(from));
}

TextCell& cell(int row, int column) {
    return texts().cells[static_cast<std::size_t>((row - 1) * text_columns + column - 1)];
}

std::uint8_t& shown_in_row(int row) { return texts().shown_in_row[static_cast<std::size_t>(row - 1)]; }

// Call this only for a shown cell: the row's count is lowered unconditionally and would otherwise
// no longer match the cells.
void clear_cell(int row, TextCell& c) {
    c = {};
    --shown_in_row(row);
}

int character_left(const ShownLabel& label, std::size_t i) {
    return label.left + static_cast<int>(i) * label.grid.advance;
}

// Needs at least one character, since size() - 1 would wrap on an empty label. Kept labels satisfy
// this because label_drawn turns empty text away and characters are blanked, not removed.
int label_right(const ShownLabel& label) {
    return character_left(label, label.characters.size() - 1) + label.grid.width - 1;
}

bool all_blank(const ShownLabel& label) {
    return std::all_of(label.characters.begin(), label.characters.end(),
                       [](const detail::LabelCharacter& c) { return blank(c.code); });
}

// Must follow any step that blanks characters: label_text searches for a non-blank one without a
// bounds check.
void drop_blank_labels() { std::erase_if(texts().labels, all_blank); }

// Label characters whose box lies within columns x1 to x2 get rows y1 to y2
// added to their painted rows; a character painted over in every row is gone.
bool cover_labels(int x1, int x2, int y1, int y2) {
    bool changed = false;
    for (ShownLabel& label : texts().labels) {
        const CoveredRows rows = rows_of(label.top, label.grid.height, y1, y2);
        if (rows == 0) continue;
        for (std::size_t i = 0; i < label.characters.size(); ++i) {
            auto& c = label.characters[i];
            const int left = character_left(label, i);
            // A character only partly inside the columns gains no covered rows, however much of it
            // was painted over.
            if (blank(c.code) || left < x1 || left + label.grid.width - 1 > x2) continue;
            c.covered |= rows;
            if (c.covered == all_rows(label.grid.height)) {
                // Blanked in place, because a character's position follows from its index; erasing
                // it would shift the ones after it.
                c = {' ', c.colour, 0};
                changed = true;
            }
        }
    }
    if (changed) drop_blank_labels();
    return changed;
}

// Only the part of the box on the screen is compared, so a box wholly outside it counts as being
// of the colour.
bool box_is(int left, int top, int width, int height, int colour) {
    const auto& pixels = detail::state().pixels;
    for (int y = std::max(top, 0); y < std::min(top + height, screen_height); ++y) {
        for (int x = std::max(left, 0); x < std::min(left + width, screen_width); ++x) {
            if (pixels[static_cast<std::size_t>(y * screen_width + x)] != colour) return false;
        }
    }
    return true;
}

bool same_grid(const LabelGrid& a, const LabelGrid& b) {
    return a.advance == b.advance && a.width == b.width && a.height == b.height;
}

bool overlap(int a1, int a2, int b1, int b2) { return a1 <= b2 && b1 <= a2; }

// More than half of a length-long span from a lies within the one from b.
bool mostly_over(int a, int b, int length) { return 2 * (length - std::abs(a - b)) > length; }

// The characters of earlier labels beneath the new label's non-blank ones give
// way: those whose box the new character's covers for the most part. A
// character only grazed at its edge still reads. True when one gave way.
bool give_way(const ShownLabel& drawn) {
    bool gave_way = false;
    for (ShownLabel& label : texts().labels) {
        if (!same_grid(label.grid, drawn.grid) || !mostly_over(label.top, drawn.top, label.grid.height))
            continue;
        for (std::size_t i = 0; i < label.characters.size(); ++i) {
            for (std::size_t j = 0; j < drawn.characters.size(); ++j) {
                if (!blank(drawn.characters[j].code) &&
                    mostly_over(character_left(label, i), character_left(drawn, j), label.grid.width)) {
                    // The result reports only characters that were still readable; a place that
                    // was already blank does not count. Labels left fully blank stay in the list,
                    // and the caller has to drop them.
                    gave_way = gave_way || !blank(label.characters[i].code);
                    label.characters[i].code = ' ';
                }
            }
        }
    }
    return gave_way;
}

// The drawn label's non-blank characters put into the nearest places of an
// earlier label at its height that it overlaps, that label widened as needed.
bool merge_into_earlier(const ShownLabel& drawn) {
    const int drawn_right = label_right(drawn);
    for (ShownLabel& label : texts().labels) {
        // The tops must be equal here, while give_way accepts a vertical shift of less than half
        // the height.
        if (label.top != drawn.top || !same_grid(label.grid, drawn.grid) ||
            !overlap(label.left, label_right(label), drawn.left, drawn_right))
            continue;
        const int advance = label.grid.advance;
        for (std::size_t j = 0; j < drawn.characters.size(); ++j) {
            if (blank(drawn.characters[j].code)) continue;
            const int offset = character_left(drawn, j) - label.left;
            // Rounds to the nearest place, halves upward. With advance 8, offset 11 gives
            // floor(1.875) = 1, offset 12 gives 2 and offset -5 gives floor(-0.125) = -1.
            int place = static_cast<int>(std::floor((offset + advance / 2.0) / advance));
            if (place < 0) {
                label.characters.insert(label.characters.begin(), static_cast<std::size_t>(-place),
                                        {' ', 0, 0});
                // Moving left back by the inserted places keeps the existing characters at their
                // pixels: place -1 with advance 8 moves left from 40 to 32. The offset of the next
                // drawn character is then taken from the new left.
                label.left -= -place * advance;
                place = 0;
            }
            if (static_cast<std::size_t>(place) >= label.characters.size())
                label.characters.resize(static_cast<std::size_t>(place) + 1, {' ', 0, 0});
            label.characters[static_cast<std::size_t>(place)] = drawn.characters[j];
        }
        // Only the first label that fits takes the characters; later ones are not looked at.
        return true;
    }
    return false;
}

// Runs of shown cells in a row with no two blanks together.
void add_cell_runs(int row, std::vector<ShownText>& out) {
    int column = 1;
    while (column <= text_columns) {
        if (!cell(row, column).shown || blank(cell(row, column).code)) {
            ++column;
            continue;
        }
        ShownText run{
            (column - 1) * cell_width, (row - 1) * cell_height, cell_width, cell_width, cell_height, "",
            cell(row, column).colour};
        // A single blank is kept inside a run when a shown, non-blank cell follows it; anything
        // else ends the run at the last non-blank cell. "AB C  D" therefore gives "AB C" and "D".
        // The test for the row's end comes first, so that no cell past it is read.
        int last = column;
        for (int c = column; c <= text_columns && cell(row, c).shown; ++c) {
            if (!blank(cell(row, c).code)) {
                last = c;
            } else if (c + 1 > text_columns || !cell(row, c + 1).shown || blank(cell(row, c + 1).code)) {
                break;
            }
        }
        for (int c = column; c <= last; ++c) run.text += static_cast<char>(cell(row, c).code);
        out.push_back(std::move(run));
        column = last + 1;
    }
}

// Blanks at both ends are trimmed and left moves to the first kept character, whose colour stands
// for the whole text. Blanks inside stay, even several together, unlike in cell runs. The label
// must hold a non-blank character.
ShownText label_text(const ShownLabel& label) {
    std::size_t first = 0, last = label.characters.size() - 1;
    while (blank(label.characters[first].code)) ++first;
    while (blank(label.characters[last].code)) --last;
    ShownText text{
        character_left(label, first),  label.top, label.grid.advance, label.grid.width, label.grid.height, "",
        label.characters[first].colour};
    for (std::size_t i = first; i <= last; ++i) text.text += static_cast<char>(label.characters[i].code);
    return text;
}

// Rounds down for negative a too, where plain division rounds towards zero: -1 by 8 gives -1, not
// 0. A label may start left of or above the screen; b must be positive.
int floor_div(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// The middle of the box decides the row, counted from 0: a label of height 8 at top 12 has its
// middle at 16 and so belongs to row 1, the second cell row.
int row_of(const ShownText& text) { return floor_div(text.top + text.height / 2, cell_height); }

}  // namespace

namespace detail {

void texts_cleared() {
    if (!texts_kept) return;
    texts().cells.fill({});
    texts().shown_in_row.fill(0);
    texts().labels.clear();
    // The version only counts up, even when the texts are emptied, so a reader can compare it with
    // the number seen last.
    ++texts().version;
}

void cells_painted(int row, int first, std::string_view codes) {
    if (codes.empty() || !texts_kept) return;
    const auto colour = static_cast<std::uint8_t>(state().colour);
    for (std::size_t i = 0; i < codes.size(); ++i) {
        TextCell& c = cell(row, first + static_cast<int>(i));
        // Counted only when the cell was not shown before, so overprinting does not count it
        // twice. The new cell starts with no covered rows.
        if (!c.shown) ++shown_in_row(row);
        c = {static_cast<unsigned char>(codes[i]), colour, 0, true};
    }
    if (!texts().labels.empty()) {
        const int x1 = (first - 1) * cell_width, y1 = (row - 1) * cell_height;
        // Printing paints whole cells, background included, so labels beneath are covered over the
        // cells' full height. Two codes from column 3 cover x 16 to 31.
        cover_labels(x1, x1 + static_cast<int>(codes.size()) * cell_width - 1, y1, y1 + cell_height - 1);
    }
    ++texts().version;
}

void row_painted(int x1, int x2, int y) {
    x1 = std::max(x1, 0);
    x2 = std::min(x2, screen_width - 1);
    // A strip narrower than a cell changes nothing, for labels as well as for cells.
    if (!texts_kept || y < 0 || y >= screen_height || x2 - x1 + 1 < cell_width) return;
    bool changed = false;
    const int row = y / cell_height + 1;
    const auto bit = static_cast<CoveredRows>(1u << (y % cell_height));
    // The first column whose cell starts at or after x1: x1 = 0 gives 1, x1 = 1 and x1 = 8 both
    // give 2. The loop stops before a cell that would reach past x2, and as soon as the row has no
    // shown cell left.
    const int first = (x1 + cell_width - 1) / cell_width + 1;
    for (int column = first; shown_in_row(row) > 0 && column * cell_width - 1 <= x2; ++column) {
        TextCell& c = cell(row, column);
        if (!c.shown) continue;
        c.covered |= bit;
        // The covered rows add up over separate calls, in whatever order they come, until the last
        // missing row clears the cell.
        if (c.covered == all_rows(cell_height)) {
            clear_cell(row, c);
            changed = true;
        }
    }
    // cover_labels stands first so that it runs even when a cell has already changed.
    if (!texts().labels.empty()) changed = cover_labels(x1, x2, y, y) || changed;
    if (changed) ++texts().version;
}

void area_filled(int x1, int x2, int y1, int y2, int colour) {
    if (!texts_kept) return;
    // The bounds are not clipped here, so they must already lie on the screen. They only enclose
    // the fill, which may have any shape; the pixels decide, and a text goes only when its whole
    // box shows the fill colour. The fill must therefore be painted before this call.
    for (int row = y1 / cell_height + 1; row <= y2 / cell_height + 1; ++row) {
        for (int column = x1 / cell_width + 1; column <= x2 / cell_width + 1; ++column) {
            TextCell& c = cell(row, column);
            if (c.shown &&
                box_is((column - 1) * cell_width, (row - 1) * cell_height, cell_width, cell_height, colour))
                clear_cell(row, c);
        }
    }
    for (ShownLabel& label : texts().labels) {
        const LabelGrid& g = label.grid;
        if (!overlap(label.top, label.top + g.height - 1, y1, y2)) continue;
        for (std::size_t i = 0; i < label.characters.size(); ++i) {
            const int left = character_left(label, i);
            if (overlap(left, left + g.width - 1, x1, x2) &&
                box_is(left, label.top, g.width, g.height, colour))
                label.characters[i].code = ' ';
        }
    }
    drop_blank_labels();
    ++texts().version;
}

void texts_scrolled(int top, int bottom) {
    if (!texts_kept) return;
    auto& cells = texts().cells;
    const auto row_start = [](int row) { return static_cast<std::ptrdiff_t>((row - 1) * text_columns); };
    // Copying forward is right although the ranges overlap, since the target starts before the
    // source. With top equal to bottom nothing is copied and the one row is just emptied.
    std::copy(cells.begin() + row_start(top + 1), cells.begin() + row_start(bottom + 1),
              cells.begin() + row_start(top));
    std::fill(cells.begin() + row_start(bottom), cells.begin() + row_start(bottom + 1), TextCell{});
    auto& counts = texts().shown_in_row;
    // The counts are indexed from 0, so row top + 1 is at index top and moves to top - 1.
    std::copy(counts.begin() + top, counts.begin() + bottom, counts.begin() + top - 1);
    counts[static_cast<std::size_t>(bottom - 1)] = 0;
    const int band_top = (top - 1) * cell_height, band_bottom = bottom * cell_height - 1;
    std::erase_if(texts().labels, [&](ShownLabel& label) {
        const int label_bottom = label.top + label.grid.height - 1;
        if (!overlap(label.top, label_bottom, band_top, band_bottom)) return false;
        // A label reaching into the band's first row or past its last would lose part of its
        // pixels in the scroll, so it is dropped whole; labels wholly inside move up with the
        // pixels.
        if (label.top < band_top + cell_height || label_bottom > band_bottom) return true;
        label.top -= cell_height;
        return false;
    });
    ++texts().version;
}

}  // namespace detail

void label_drawn(std::string_view text, float x, float y, const LabelGrid& grid) {
    // Written as a negated comparison so that NaN is turned away too; the limit keeps the
    // conversions to int in range.
    if (!detail::texts_kept || !detail::state().graphics || text.empty() ||
        !(std::fabs(x) < 32768 && std::fabs(y) < 32768))
        return;
    ShownLabel drawn{static_cast<int>(std::nearbyint(x)) + grid.advance + 1,
                     static_cast<int>(std::nearbyint(y)) + 1,
                     grid,
                     {}};
    const auto colour = static_cast<std::uint8_t>(detail::state().colour);
    for (char c : text) drawn.characters.push_back({static_cast<unsigned char>(c), colour, 0});
    if (all_blank(drawn)) return;
    // Old characters give way before the merge, which could otherwise blank the ones just put in.
    // Blank labels are dropped only after it, so a label that was fully overwritten can still take
    // the new characters in its places.
    const bool gave_way = give_way(drawn);
    if (!merge_into_earlier(drawn)) texts().labels.push_back(std::move(drawn));
    if (gave_way) drop_blank_labels();
    ++texts().version;
}

std::vector<ShownText> shown_texts() {
    std::vector<ShownText> out;
    for (int row = 1; row <= text_rows; ++row) add_cell_runs(row, out);
    for (const ShownLabel& label : texts().labels) out.push_back(label_text(label));
    // Stable, so texts with the same row and left edge keep the order they were added in: cell
    // runs before labels, and older labels before newer ones.
    std::stable_sort(out.begin(), out.end(), [](const ShownText& a, const ShownText& b) {
        const int row_a = row_of(a), row_b = row_of(b);
        return row_a != row_b ? row_a < row_b : a.left < b.left;
    });
    return out;
}

std::string screen_text() {
    std::string out;
    const std::vector<ShownText> shown = shown_texts();
    for (std::size_t i = 0; i < shown.size();) {
        const int row = row_of(shown[i]);
        int used = 0;
        for (; i < shown.size() && row_of(shown[i]) == row; ++i) {
            // The left edge goes to the nearest column, counted from 0: left 12 gives 2, and
            // anything left of the screen gives 0. A later text in the row starts at least one
            // space after the one before, even if they touch or overlap on the screen.
            int column = std::max(0, floor_div(shown[i].left + cell_width / 2, cell_width));
            if (used > 0) column = std::max(column, used + 1);
            out.append(static_cast<std::size_t>(column - used), ' ');
            out += cp437_glyphs_to_utf8(shown[i].text);
            // Counts the code page characters, one a column, not the UTF-8 bytes appended. Rows
            // without text produce no line at all.
            used = column + static_cast<int>(shown[i].text.size());
        }
        out += '\n';
    }
    return out;
}

std::uint64_t shown_texts_version() { return texts().version; }

}  // namespace screen
