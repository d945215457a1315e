// Writing the screen to a file: PNG in the palette's 8-bit levels, or raw
// colour indices (307,200 bytes, row by row from the top left); and reading
// such a PNG back. Also a picture of any size in RGB, written and read as a
// PNG.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "screen/screen_services.h"

namespace screenshot {

// Both return false, with a message in *error, when the file cannot be written.
bool write_png(const screen::Pixels& pixels, const std::string& path, std::string* error);
// A palette PNG whose colour numbers stand for colours of one's own (at most 256).
bool write_palette_png(const screen::Pixels& pixels, std::span<const screen::Rgb> colours,
                       const std::string& path, std::string* error);
bool write_raw(const screen::Pixels& pixels, const std::string& path, std::string* error);
// PNG when the path ends in ".png", raw otherwise.
bool write_screen(const screen::Pixels& pixels, const std::string& path, std::string* error);

// Reads a 640 x 480 palette PNG whose colours are the screen's own, numbered
// as they are (as write_png writes it). Returns false, with a message in
// *error, for any other file or one that cannot be read.
bool read_png(const std::string& path, screen::Pixels* pixels, std::string* error);

// A picture in 8-bit RGB: red, green and blue for each pixel, row by row from
// the top left.
struct RgbPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bytes;
    bool operator==(const RgbPicture&) const = default;
};
inline constexpr int max_rgb_png_side = 8192;
// Both return false, with a message in *error, for a file that cannot be
// written or read, and the reader for any file that is not an 8-bit RGB PNG
// of at most max_rgb_png_side pixels each way.
bool write_rgb_png(const RgbPicture& picture, const std::string& path, std::string* error);
bool read_rgb_png(const std::string& path, RgbPicture* picture, std::string* error);

}  // namespace screenshot
