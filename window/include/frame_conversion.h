// Turning the screen's colour numbers into a window's 32-bit pixels, scaled
// nearest-neighbour into one rectangle, in a single pass.
#pragma once

#include <array>
#include <cstdint>

#include "screen_services.h"
#include "window_geometry.h"

namespace screen {

// The 16 palette colours in the output's pixel format.
using OutputColours = std::array<std::uint32_t, 16>;

// Writes the picture rectangle of an output whose rows are pitch pixels apart;
// pixels outside the rectangle are left as they are. Output pixel (x, y) of the
// picture shows screen pixel (x * 640 / width, y * 480 / height). Only the
// output rows that show screen rows first_row to last_row are written.
void convert_frame(const Pixels& pixels, const OutputColours& colours, std::uint32_t* output, int pitch,
                   Rect picture, int first_row = 0, int last_row = screen_height - 1);

// The output rows, within the picture, that show screen rows first_row to
// last_row: the first one and how many.
struct RowSpan {
    int first = 0;
    int count = 0;
};
RowSpan output_rows(Rect picture, int first_row, int last_row);

}  // namespace screen
