#include "window/frame_conversion.h"

#include <algorithm>
#include <cstring>

namespace window {

Span output_rows(Rect picture, int first_row, int last_row) {
    if (picture.height <= 0 || first_row > last_row) return {};
    const std::vector<scaling::AxisSample> samples =
        scaling::axis_samples(screen::screen_height, picture.height);
    auto last_shown = [](const scaling::AxisSample& s) {
        return s.first + (s.weight < scaling::full_weight ? 1 : 0);
    };
    // Both ends of each output row's screen rows only grow down the picture.
    const auto begin = std::find_if(samples.begin(), samples.end(),
                                    [&](const scaling::AxisSample& s) { return last_shown(s) >= first_row; });
    const auto end =
        std::find_if(begin, samples.end(), [&](const scaling::AxisSample& s) { return s.first > last_row; });
    return {static_cast<int>(begin - samples.begin()), static_cast<int>(end - begin)};
}

namespace {

// A screen row at a whole scale: each pixel looked up once, written scale
// times.
template <int scale>
void convert_row(const std::uint8_t* source, const scaling::OutputColours& colours, std::uint32_t* row) {
    for (int x = 0; x < screen::screen_width; ++x) {
        const std::uint32_t colour = colours[source[x] & 15];
        for (int k = 0; k < scale; ++k) *row++ = colour;
    }
}

void convert_row_at(int scale, const std::uint8_t* source, const scaling::OutputColours& colours,
                    std::uint32_t* row) {
    switch (scale) {
        case 1:
            return convert_row<1>(source, colours, row);
        case 2:
            return convert_row<2>(source, colours, row);
        case 3:
            return convert_row<3>(source, colours, row);
        case 4:
            return convert_row<4>(source, colours, row);
        default:
            for (int x = 0; x < screen::screen_width; ++x) {
                const std::uint32_t colour = colours[source[x] & 15];
                for (int k = 0; k < scale; ++k) *row++ = colour;
            }
    }
}

// A screen row's pixels across the output: screen pixel x shows on count
// output pixels alone, then, when edge_weight is not 0, on one that blends it
// with pixel x + 1.
struct ColumnRun {
    int count = 0;
    int edge_weight = 0;
};

std::vector<ColumnRun> column_runs(const std::vector<scaling::AxisSample>& columns) {
    std::vector<ColumnRun> runs(screen::screen_width);
    for (const scaling::AxisSample& c : columns) {
        ColumnRun& run = runs[static_cast<std::size_t>(c.first)];
        if (c.weight == scaling::full_weight) {
            ++run.count;
        } else {
            run.edge_weight = c.weight;
        }
    }
    return runs;
}

// One screen row at any width, by the columns' runs.
void convert_row_by(const std::vector<ColumnRun>& runs, const std::uint8_t* source,
                    const scaling::OutputColours& colours, std::uint32_t* row) {
    for (int x = 0; x < screen::screen_width; ++x) {
        const ColumnRun& run = runs[static_cast<std::size_t>(x)];
        const std::uint32_t colour = colours[source[x] & 15];
        for (int k = 0; k < run.count; ++k) *row++ = colour;
        if (run.edge_weight != 0)
            *row++ = scaling::blend(colour, colours[source[x + 1] & 15], run.edge_weight);
    }
}

// The screen rows scaled across the picture. The last two scaled rows are
// remembered where they were written, in the output or in a scratch row: an
// output row that shows one screen row again is a copy, one that blends two
// screen rows needs both.
class ScaledRows {
public:
    ScaledRows(const screen::Pixels& pixels, const scaling::OutputColours& colours, int width)
        : pixels_(pixels),
          colours_(colours),
          width_(width),
          whole_scale_(width % screen::screen_width == 0 ? width / screen::screen_width : 0),
          scratch_(2 * static_cast<std::size_t>(width)) {
        if (whole_scale_ == 0) columns_ = column_runs(scaling::axis_samples(screen::screen_width, width));
    }
    // Screen row y, scaled, into destination.
    void put(int y, std::uint32_t* destination) {
        if (const std::uint32_t* held = find(y)) {
            std::memcpy(destination, held, static_cast<std::size_t>(width_) * sizeof(std::uint32_t));
        } else {
            convert(y, destination);
        }
        hold(y, destination);
    }
    // Screen row y, scaled.
    const std::uint32_t* get(int y) {
        if (const std::uint32_t* held = find(y)) return held;
        std::uint32_t* row = scratch_.data() + static_cast<std::ptrdiff_t>(y & 1) * width_;
        convert(y, row);
        hold(y, row);
        return row;
    }

private:
    struct Held {
        int y = -1;
        const std::uint32_t* row = nullptr;
    };
    const std::uint32_t* find(int y) const { return held_[y & 1].y == y ? held_[y & 1].row : nullptr; }
    void hold(int y, const std::uint32_t* row) { held_[y & 1] = {y, row}; }
    void convert(int y, std::uint32_t* row) const {
        const std::uint8_t* source = pixels_.data() + static_cast<std::ptrdiff_t>(y) * screen::screen_width;
        if (whole_scale_ > 0) {
            convert_row_at(whole_scale_, source, colours_, row);
        } else {
            convert_row_by(columns_, source, colours_, row);
        }
    }

    const screen::Pixels& pixels_;
    const scaling::OutputColours& colours_;
    int width_;
    int whole_scale_;
    std::vector<ColumnRun> columns_;
    std::vector<std::uint32_t> scratch_;
    Held held_[2];
};

// A whole scale: each screen row converted once, into the first output row
// that shows it; the other output rows of that screen row are copies.
void convert_whole_frame(const screen::Pixels& pixels, const scaling::OutputColours& colours,
                         std::uint32_t* output, int pitch, Rect picture, Span rows) {
    const int scale = picture.width / screen::screen_width;
    const std::uint32_t* previous = nullptr;
    for (int y = rows.first; y < rows.first + rows.count; ++y) {
        std::uint32_t* out = output + static_cast<std::ptrdiff_t>(picture.y + y) * pitch + picture.x;
        if (y % scale != 0 && previous) {
            std::memcpy(out, previous, static_cast<std::size_t>(picture.width) * sizeof(std::uint32_t));
            continue;
        }
        const std::uint8_t* source =
            pixels.data() + static_cast<std::ptrdiff_t>(y / scale) * screen::screen_width;
        convert_row_at(scale, source, colours, out);
        previous = out;
    }
}

// Output rows span of the picture, between whole scales.
void convert_sharp_rows(const screen::Pixels& pixels, const scaling::OutputColours& colours,
                        std::uint32_t* output, int pitch, Rect picture, Span span) {
    const std::vector<scaling::AxisSample> rows =
        scaling::axis_samples(screen::screen_height, picture.height);
    ScaledRows scaled(pixels, colours, picture.width);
    for (int y = span.first; y < span.first + span.count; ++y) {
        std::uint32_t* out = output + static_cast<std::ptrdiff_t>(picture.y + y) * pitch + picture.x;
        const scaling::AxisSample& r = rows[static_cast<std::size_t>(y)];
        if (r.weight == scaling::full_weight) {
            scaled.put(r.first, out);
            continue;
        }
        const std::uint32_t* upper = scaled.get(r.first);
        const std::uint32_t* lower = scaled.get(r.first + 1);
        for (int x = 0; x < picture.width; ++x) out[x] = scaling::blend(upper[x], lower[x], r.weight);
    }
}

}  // namespace

void convert_frame(const screen::Pixels& pixels, const scaling::OutputColours& colours, std::uint32_t* output,
                   int pitch, Rect picture, int first_row, int last_row) {
    if (picture.width <= 0 || picture.height <= 0) return;
    const Span span = output_rows(picture, first_row, last_row);
    if (picture.width % screen::screen_width == 0 &&
        picture.height == picture.width / screen::screen_width * screen::screen_height) {
        convert_whole_frame(pixels, colours, output, pitch, picture, span);
    } else {
        convert_sharp_rows(pixels, colours, output, pitch, picture, span);
    }
}

}  // namespace window
