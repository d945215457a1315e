// Sharp scaling of a picture of colour numbers to any size: up by the next
// whole factor with nearest neighbour, then linearly down, so that every
// pixel keeps its share of the width and only the edges between pixels
// blend. Pure arithmetic, shared by the desktop window and the web pages.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace scaling {

// The 16 palette colours as 32-bit output pixels of 8 bits per channel
// (blends are made byte by byte, whatever the bytes' order).
using OutputColours = std::array<std::uint32_t, 16>;

// What one output pixel along one axis shows: picture pixel first with weight
// out of 256, the rest picture pixel first + 1.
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

// a * weight + b * (256 - weight), out of 256, in each of the four bytes.
// Most neighbours have the same colour: that is a itself.
inline std::uint32_t blend(std::uint32_t a, std::uint32_t b, int weight) {
    if (a == b) return a;
    const auto wa = static_cast<std::uint32_t>(weight), wb = full_weight - wa;
    const std::uint32_t odd = ((a & 0x00FF00FFu) * wa + (b & 0x00FF00FFu) * wb) >> 8 & 0x00FF00FFu;
    const std::uint32_t even = (((a >> 8) & 0x00FF00FFu) * wa + ((b >> 8) & 0x00FF00FFu) * wb) & 0xFF00FF00u;
    return odd | even;
}

// A picture of width x height colour numbers (row by row, the low four bits
// counted) scaled to the whole of an output of output_width x output_height
// pixels, rows output_width apart: each output row blends two picture rows
// that were first scaled across, as the desktop window's frames are made.
void scale_picture(const std::uint8_t* picture, int width, int height, const OutputColours& colours,
                   std::uint32_t* output, int output_width, int output_height);

}  // namespace scaling
