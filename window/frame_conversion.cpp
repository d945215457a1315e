#include "frame_conversion.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace screen {

namespace {

// The output pixels along one axis that show screen pixels first to last.
RowSpan output_span(int screen_length, int output_length, int first, int last) {
    if (output_length <= 0 || first > last) return {};
    const std::vector<AxisSample> samples = axis_samples(screen_length, output_length);
    auto last_shown = [](const AxisSample& s) { return s.first + (s.weight < full_weight ? 1 : 0); };
    // Both ends of each output pixel's screen pixels only grow along the axis.
    const auto begin = std::find_if(samples.begin(), samples.end(),
                                    [&](const AxisSample& s) { return last_shown(s) >= first; });
    const auto end = std::find_if(begin, samples.end(), [&](const AxisSample& s) { return s.first > last; });
    return {static_cast<int>(begin - samples.begin()), static_cast<int>(end - begin)};
}

}  // namespace

RowSpan output_rows(Rect picture, int first_row, int last_row) {
    return output_span(screen_height, picture.height, first_row, last_row);
}

RowSpan output_columns(Rect picture, int first_column, int last_column) {
    return output_span(screen_width, picture.width, first_column, last_column);
}

namespace {

// count screen pixels of a row at a whole scale: each pixel looked up once,
// written scale times.
template <int scale>
void convert_row(const std::uint8_t* source, const OutputColours& colours, std::uint32_t* row, int count) {
    for (int x = 0; x < count; ++x) {
        const std::uint32_t colour = colours[source[x] & 15];
        for (int k = 0; k < scale; ++k) *row++ = colour;
    }
}

void convert_row_at(int scale, const std::uint8_t* source, const OutputColours& colours, std::uint32_t* row,
                    int count = screen_width) {
    switch (scale) {
        case 1:
            return convert_row<1>(source, colours, row, count);
        case 2:
            return convert_row<2>(source, colours, row, count);
        case 3:
            return convert_row<3>(source, colours, row, count);
        case 4:
            return convert_row<4>(source, colours, row, count);
        default:
            for (int x = 0; x < count; ++x) {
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

std::vector<ColumnRun> column_runs(const std::vector<AxisSample>& columns) {
    std::vector<ColumnRun> runs(screen_width);
    for (const AxisSample& c : columns) {
        ColumnRun& run = runs[static_cast<std::size_t>(c.first)];
        if (c.weight == full_weight) {
            ++run.count;
        } else {
            run.edge_weight = c.weight;
        }
    }
    return runs;
}

// One screen row at any width, by the columns' runs.
void convert_row_by(const std::vector<ColumnRun>& runs, const std::uint8_t* source,
                    const OutputColours& colours, std::uint32_t* row) {
    for (int x = 0; x < screen_width; ++x) {
        const ColumnRun& run = runs[static_cast<std::size_t>(x)];
        const std::uint32_t colour = colours[source[x] & 15];
        for (int k = 0; k < run.count; ++k) *row++ = colour;
        if (run.edge_weight != 0) *row++ = blend(colour, colours[source[x + 1] & 15], run.edge_weight);
    }
}

// The screen rows scaled across the picture. The last two scaled rows are
// remembered where they were written, in the output or in a scratch row: an
// output row that shows one screen row again is a copy, one that blends two
// screen rows needs both.
class ScaledRows {
public:
    ScaledRows(const Pixels& pixels, const OutputColours& colours, int width)
        : pixels_(pixels),
          colours_(colours),
          width_(width),
          whole_scale_(width % screen_width == 0 ? width / screen_width : 0),
          scratch_(2 * static_cast<std::size_t>(width)) {
        if (whole_scale_ == 0) columns_ = column_runs(axis_samples(screen_width, width));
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
        const std::uint8_t* source = pixels_.data() + static_cast<std::ptrdiff_t>(y) * screen_width;
        if (whole_scale_ > 0) {
            convert_row_at(whole_scale_, source, colours_, row);
        } else {
            convert_row_by(columns_, source, colours_, row);
        }
    }

    const Pixels& pixels_;
    const OutputColours& colours_;
    int width_;
    int whole_scale_;
    std::vector<ColumnRun> columns_;
    std::vector<std::uint32_t> scratch_;
    Held held_[2];
};

// A whole scale: each screen row converted once, into the first output row
// that shows it; the other output rows of that screen row are copies. With
// changed, only the changed columns of each row.
void convert_whole_frame(const Pixels& pixels, const OutputColours& colours, std::uint32_t* output, int pitch,
                         Rect picture, RowSpan rows, const ChangedColumns* changed) {
    const int scale = picture.width / screen_width;
    const std::uint32_t* previous = nullptr;
    for (int y = rows.first; y < rows.first + rows.count; ++y) {
        const ColumnSpan columns =
            changed ? (*changed)[static_cast<std::size_t>(y / scale)] : ColumnSpan{0, screen_width - 1};
        if (columns.last < columns.first) continue;
        const int from = columns.first * scale, count = columns.last - columns.first + 1;
        std::uint32_t* out = output + static_cast<std::ptrdiff_t>(picture.y + y) * pitch + picture.x;
        if (y % scale != 0 && previous) {
            std::memcpy(out + from, previous + from,
                        static_cast<std::size_t>(count * scale) * sizeof(std::uint32_t));
            continue;
        }
        const std::uint8_t* source = pixels.data() + static_cast<std::ptrdiff_t>(y / scale) * screen_width;
        convert_row_at(scale, source + columns.first, colours, out + from, count);
        previous = out;
    }
}

// For each screen column x, the first output column that shows x or a column
// to its right, and the last that shows x or one to its left (below half
// size, some columns are not shown at all).
struct ColumnReach {
    std::array<int, screen_width> first;
    std::array<int, screen_width> last;
};

ColumnReach column_reach(int width) {
    ColumnReach reach;
    reach.first.fill(width);
    reach.last.fill(-1);
    const std::vector<AxisSample> columns = axis_samples(screen_width, width);
    for (int i = 0; i < width; ++i) {
        const AxisSample& c = columns[static_cast<std::size_t>(i)];
        const int last_shown = c.first + (c.weight < full_weight ? 1 : 0);
        for (int x = c.first; x <= last_shown; ++x) {
            auto& first = reach.first[static_cast<std::size_t>(x)];
            first = std::min(first, i);
            reach.last[static_cast<std::size_t>(x)] = i;
        }
    }
    for (int x = screen_width - 2; x >= 0; --x)
        reach.first[static_cast<std::size_t>(x)] =
            std::min(reach.first[static_cast<std::size_t>(x)], reach.first[static_cast<std::size_t>(x + 1)]);
    for (int x = 1; x < screen_width; ++x)
        reach.last[static_cast<std::size_t>(x)] =
            std::max(reach.last[static_cast<std::size_t>(x)], reach.last[static_cast<std::size_t>(x - 1)]);
    return reach;
}

ColumnSpan joined(ColumnSpan a, ColumnSpan b) {
    if (a.last < a.first) return b;
    if (b.last < b.first) return a;
    return {std::min(a.first, b.first), std::max(a.last, b.last)};
}

// What a conversion between whole scales works out once for all its rows.
struct SharpGeometry {
    std::vector<AxisSample> rows;
    ColumnReach reach;
};

// Output rows span of the picture, between whole scales.
void convert_sharp_rows(const Pixels& pixels, const OutputColours& colours, std::uint32_t* output, int pitch,
                        Rect picture, RowSpan span, const ChangedColumns* changed,
                        const SharpGeometry& geometry) {
    const std::vector<AxisSample>& rows = geometry.rows;
    ScaledRows scaled(pixels, colours, picture.width);
    if (changed) {
        // Every screen row is scaled whole, into a scratch row, and only the
        // changed part is written out: the output is shared with the display
        // server, and writing it costs more than scaling.
        const ColumnReach& reach = geometry.reach;
        for (int y = span.first; y < span.first + span.count; ++y) {
            const AxisSample& r = rows[static_cast<std::size_t>(y)];
            const bool blended = r.weight != full_weight;
            const auto& columns = *changed;
            const ColumnSpan c = blended ? joined(columns[static_cast<std::size_t>(r.first)],
                                                  columns[static_cast<std::size_t>(r.first + 1)])
                                         : columns[static_cast<std::size_t>(r.first)];
            if (c.last < c.first) continue;
            const int from = reach.first[static_cast<std::size_t>(c.first)];
            const int to = reach.last[static_cast<std::size_t>(c.last)];
            if (from > to) continue;
            std::uint32_t* out = output + static_cast<std::ptrdiff_t>(picture.y + y) * pitch + picture.x;
            const std::uint32_t* upper = scaled.get(r.first);
            if (!blended) {
                std::memcpy(out + from, upper + from,
                            static_cast<std::size_t>(to - from + 1) * sizeof(std::uint32_t));
                continue;
            }
            const std::uint32_t* lower = scaled.get(r.first + 1);
            for (int x = from; x <= to; ++x) out[x] = blend(upper[x], lower[x], r.weight);
        }
        return;
    }
    for (int y = span.first; y < span.first + span.count; ++y) {
        std::uint32_t* out = output + static_cast<std::ptrdiff_t>(picture.y + y) * pitch + picture.x;
        const AxisSample& r = rows[static_cast<std::size_t>(y)];
        if (r.weight == full_weight) {
            scaled.put(r.first, out);
            continue;
        }
        const std::uint32_t* upper = scaled.get(r.first);
        const std::uint32_t* lower = scaled.get(r.first + 1);
        for (int x = 0; x < picture.width; ++x) out[x] = blend(upper[x], lower[x], r.weight);
    }
}

// Each output row is worked out from the screen alone, so the rows can be
// shared out in any parts and give the same picture.
void convert_in_parts(RowSpan span, RowWorkers* workers, const std::function<void(RowSpan)>& convert) {
    if (!workers) {
        convert(span);
        return;
    }
    workers->run(span.first, span.count, [&](int first, int count) { convert({first, count}); });
}

}  // namespace

void convert_frame(const Pixels& pixels, const OutputColours& colours, std::uint32_t* output, int pitch,
                   Rect picture, int first_row, int last_row, const ChangedColumns* changed,
                   RowWorkers* workers) {
    if (picture.width <= 0 || picture.height <= 0) return;
    const RowSpan span = output_rows(picture, first_row, last_row);
    if (picture.width % screen_width == 0 && picture.height == picture.width / screen_width * screen_height) {
        convert_in_parts(span, workers, [&](RowSpan part) {
            convert_whole_frame(pixels, colours, output, pitch, picture, part, changed);
        });
        return;
    }
    SharpGeometry geometry{axis_samples(screen_height, picture.height), {}};
    if (changed) geometry.reach = column_reach(picture.width);
    convert_in_parts(span, workers, [&](RowSpan part) {
        convert_sharp_rows(pixels, colours, output, pitch, picture, part, changed, geometry);
    });
}

}  // namespace screen
