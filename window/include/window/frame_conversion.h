// Turning the screen's colour numbers into a window's 32-bit pixels, scaled
// into one rectangle, in a single pass.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "scaling/sharp_scaling.h"
#include "screen/screen_services.h"
#include "window/window_geometry.h"

namespace window {

// Rows first to first + count - 1; none when count is 0.
struct Span {
    int first = 0;
    int count = 0;
    int last() const { return first + count - 1; }
    bool empty() const { return count <= 0; }
};

// Writes the picture rectangle of an output whose rows are pitch pixels apart;
// pixels outside the rectangle are left as they are. Only the output rows that
// show screen rows first_row to last_row are written, each across the picture.
void convert_frame(const screen::Pixels& pixels, const scaling::OutputColours& colours, std::uint32_t* output,
                   int pitch, Rect picture, int first_row = 0, int last_row = screen::screen_height - 1);

// The output rows, within the picture, that show screen rows first_row to
// last_row.
Span output_rows(Rect picture, int first_row, int last_row);

}  // namespace window
