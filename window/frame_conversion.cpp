#include "frame_conversion.h"

#include <cstring>
#include <vector>

namespace screen {

RowSpan output_rows(Rect picture, int first_row, int last_row) {
    if (picture.height <= 0 || first_row > last_row) return {};
    // Output row y shows screen row y * 480 / height: the first y at or past
    // first_row, up to the first y past last_row.
    auto first_showing = [&](int row) { return (row * picture.height + screen_height - 1) / screen_height; };
    const int first = first_showing(first_row);
    return {first, first_showing(last_row + 1) - first};
}

namespace {

// One screen row at a whole scale: each pixel looked up once, written scale times.
template <int scale>
void convert_row(const std::uint8_t* source, const OutputColours& colours, std::uint32_t* row) {
    for (int x = 0; x < screen_width; ++x) {
        const std::uint32_t colour = colours[source[x] & 15];
        for (int k = 0; k < scale; ++k) *row++ = colour;
    }
}

void convert_row_at(int scale, const std::uint8_t* source, const OutputColours& colours, std::uint32_t* row) {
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
            for (int x = 0; x < screen_width; ++x) {
                const std::uint32_t colour = colours[source[x] & 15];
                for (int k = 0; k < scale; ++k) *row++ = colour;
            }
    }
}

}  // namespace

// Each screen row is converted once into the first output row that shows it;
// the other output rows of that screen row are copies.
void convert_frame(const Pixels& pixels, const OutputColours& colours, std::uint32_t* output, int pitch,
                   Rect picture, int first_row, int last_row) {
    if (picture.width <= 0 || picture.height <= 0) return;
    const int whole_scale = picture.width % screen_width == 0 ? picture.width / screen_width : 0;
    std::vector<int> source_x;
    if (whole_scale == 0) {
        source_x.resize(static_cast<std::size_t>(picture.width));
        for (int x = 0; x < picture.width; ++x)
            source_x[static_cast<std::size_t>(x)] = x * screen_width / picture.width;
    }
    const std::size_t row_bytes = static_cast<std::size_t>(picture.width) * sizeof(std::uint32_t);
    int previous_source_y = -1;
    const std::uint32_t* previous_row = nullptr;
    const RowSpan rows = output_rows(picture, first_row, last_row);
    for (int y = rows.first; y < rows.first + rows.count; ++y) {
        std::uint32_t* row = output + static_cast<std::ptrdiff_t>(picture.y + y) * pitch + picture.x;
        const int source_y = y * screen_height / picture.height;
        if (source_y == previous_source_y) {
            std::memcpy(row, previous_row, row_bytes);
            continue;
        }
        const std::uint8_t* source = pixels.data() + static_cast<std::size_t>(source_y * screen_width);
        if (whole_scale > 0) {
            convert_row_at(whole_scale, source, colours, row);
        } else {
            for (int x = 0; x < picture.width; ++x)
                row[x] = colours[source[source_x[static_cast<std::size_t>(x)]] & 15];
        }
        previous_source_y = source_y;
        previous_row = row;
    }
}

}  // namespace screen
