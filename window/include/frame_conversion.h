// Turning the screen's colour numbers into a window's 32-bit pixels, scaled
// into one rectangle, in a single pass.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "row_workers.h"
#include "screen_services.h"
#include "sharp_scaling.h"
#include "window_geometry.h"

namespace screen {

// The screen columns first to last of one row; none when last < first.
struct ColumnSpan {
    int first = 0;
    int last = -1;
};
using ChangedColumns = std::array<ColumnSpan, screen_height>;

// Writes the picture rectangle of an output whose rows are pitch pixels apart;
// pixels outside the rectangle are left as they are. Only the output rows that
// show screen rows first_row to last_row are written and, when changed is
// given, in each of them only the output pixels that show the changed columns
// of its screen rows. With workers, the rows are shared out between them.
void convert_frame(const Pixels& pixels, const OutputColours& colours, std::uint32_t* output, int pitch,
                   Rect picture, int first_row = 0, int last_row = screen_height - 1,
                   const ChangedColumns* changed = nullptr, RowWorkers* workers = nullptr);

// The output rows, within the picture, that show screen rows first_row to
// last_row: the first one and how many.
struct RowSpan {
    int first = 0;
    int count = 0;
};
RowSpan output_rows(Rect picture, int first_row, int last_row);
// The same for columns: the output columns that show screen columns
// first_column to last_column.
RowSpan output_columns(Rect picture, int first_column, int last_column);

}  // namespace screen
