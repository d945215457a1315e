#include "scaling/sharp_scaling.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace scaling {

std::vector<AxisSample> axis_samples(int screen_length, int output_length) {
    std::vector<AxisSample> samples(static_cast<std::size_t>(std::max(output_length, 0)));
    if (output_length % screen_length == 0) {
        for (int i = 0; i < output_length; ++i)
            samples[static_cast<std::size_t>(i)] = {
                static_cast<int>(static_cast<long>(i) * screen_length / output_length), full_weight};
        return samples;
    }
    // The scaled-up screen has factor pixels per screen pixel; output pixel i
    // samples it at its centre, (i + 1/2) * upscaled / output - 1/2, between
    // the two upscaled pixels round that point. In integers: the point is
    // numerator / denominator.
    const long factor = output_length / screen_length + 1;
    const long upscaled = screen_length * factor;
    const long denominator = 2L * output_length;
    for (int i = 0; i < output_length; ++i) {
        const long numerator = (2L * i + 1) * upscaled - output_length;
        const long left = numerator / denominator;
        const long right = std::min(left + 1, upscaled - 1);
        const long towards_right = (numerator % denominator * full_weight + denominator / 2) / denominator;
        AxisSample& sample = samples[static_cast<std::size_t>(i)];
        sample.first = static_cast<int>(left / factor);
        if (right / factor == left / factor || towards_right == 0) continue;
        if (towards_right == full_weight) {
            sample.first = static_cast<int>(right / factor);
            continue;
        }
        sample.weight = static_cast<int>(full_weight - towards_right);
    }
    return samples;
}

namespace {

// One picture row across the output's width, by the columns' samples.
void scale_row(const std::uint8_t* row, const std::vector<AxisSample>& columns, const OutputColours& colours,
               std::uint32_t* out) {
    for (const AxisSample& c : columns) {
        const std::uint32_t colour = colours[row[c.first] & 15];
        *out++ = c.weight == full_weight ? colour : blend(colour, colours[row[c.first + 1] & 15], c.weight);
    }
}

// Whether two picture rows hold the same bytes, compared eight at a time.
bool same_row(const std::uint8_t* a, const std::uint8_t* b, int width) {
    int x = 0;
    for (; width - x >= 8; x += 8) {
        std::uint64_t wa, wb;
        std::memcpy(&wa, a + x, sizeof wa);
        std::memcpy(&wb, b + x, sizeof wb);
        if (wa != wb) return false;
    }
    for (; x < width; ++x)
        if (a[x] != b[x]) return false;
    return true;
}

}  // namespace

void scale_picture(const std::uint8_t* picture, int width, int height, const OutputColours& colours,
                   std::uint32_t* output, int output_width, int output_height) {
    if (width <= 0 || height <= 0 || output_width <= 0 || output_height <= 0) return;
    const std::vector<AxisSample> columns = axis_samples(width, output_width);
    const std::vector<AxisSample> rows = axis_samples(height, output_height);
    const auto across = static_cast<std::size_t>(output_width);
    // The last two picture rows scaled across, by their row's parity. Most
    // rows of a screen are the row above them again: such a row is that
    // row's copy, and the two blended give it again.
    std::vector<std::uint32_t> scaled(2 * across);
    int held[2] = {-1, -1};
    bool same_as_above[2] = {false, false};
    auto scaled_row = [&](int y) {
        std::uint32_t* row = scaled.data() + static_cast<std::size_t>(y & 1) * across;
        if (held[y & 1] != y) {
            const std::uint8_t* pixels = picture + static_cast<std::ptrdiff_t>(y) * width;
            const std::uint32_t* above = scaled.data() + static_cast<std::size_t>(~y & 1) * across;
            same_as_above[y & 1] = y > 0 && held[~y & 1] == y - 1 && same_row(pixels - width, pixels, width);
            if (same_as_above[y & 1]) {
                std::memcpy(row, above, across * sizeof(std::uint32_t));
            } else {
                scale_row(pixels, columns, colours, row);
            }
            held[y & 1] = y;
        }
        return row;
    };
    for (int y = 0; y < output_height; ++y) {
        std::uint32_t* out = output + static_cast<std::ptrdiff_t>(y) * output_width;
        const AxisSample& r = rows[static_cast<std::size_t>(y)];
        const std::uint32_t* upper = scaled_row(r.first);
        if (r.weight == full_weight) {
            std::memcpy(out, upper, across * sizeof(std::uint32_t));
            continue;
        }
        const std::uint32_t* lower = scaled_row(r.first + 1);
        if (same_as_above[(r.first + 1) & 1]) {
            std::memcpy(out, upper, across * sizeof(std::uint32_t));
            continue;
        }
        for (std::size_t x = 0; x < across; ++x) out[x] = blend(upper[x], lower[x], r.weight);
    }
}

}  // namespace scaling
