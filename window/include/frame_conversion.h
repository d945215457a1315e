// Turning the screen's colour numbers into a window's 32-bit pixels, scaled
// into one rectangle, in a single pass.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "screen_services.h"
#include "window_geometry.h"

namespace screen {

// The 16 palette colours in the output's pixel format, which has 8 bits per
// channel (blends are made byte by byte).
using OutputColours = std::array<std::uint32_t, 16>;

// What one output pixel along one axis shows: screen pixel first with weight
// out of 256, the rest screen pixel first + 1.
struct AxisSample {
    int first = 0;
    int weight = 256;
    bool operator==(const AxisSample&) const = default;
};
inline constexpr int full_weight = 256;

// How output_length pixels show screen_length. At a whole scale each output
// pixel shows the screen pixel it lies on. Between whole scales the screen is
// scaled up by the next whole factor with nearest neighbour and that is
// scaled down linearly: only the output pixels at the edge between two screen
// pixels blend them, so every screen pixel keeps its share of the width and
// no pixel's edge is blurred. Below 1x the screen itself is scaled down so,
// every pixel still keeping its share down to half size.
std::vector<AxisSample> axis_samples(int screen_length, int output_length);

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
void convert_frame(const Pixels& pixels, const OutputColours& colours, std::uint32_t* output, int pitch,
                   Rect picture, int first_row = 0, int last_row = screen_height - 1);

// The output rows, within the picture, that show screen rows first_row to
// last_row.
Span output_rows(Rect picture, int first_row, int last_row);

}  // namespace screen
