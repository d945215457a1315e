// The desktop window's frame conversion of one raw screen (640 x 480 colour
// numbers) to a picture of any size, as red, green, blue and opacity bytes:
// what the browser tests compare the web pages' canvas with.
//
//   sharp_scale_probe SCREEN.raw WIDTH HEIGHT OUT.rgba
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

#include "window/frame_conversion.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "usage: sharp_scale_probe SCREEN.raw WIDTH HEIGHT OUT.rgba\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<char> raw{std::istreambuf_iterator<char>(in), {}};
    const int width = std::atoi(argv[2]), height = std::atoi(argv[3]);
    screen::Pixels pixels{};
    if (raw.size() != pixels.size() || width <= 0 || height <= 0 || width > 16384 || height > 16384) {
        std::cerr << "sharp_scale_probe: a 640 x 480 raw screen and a size up to 16384 x 16384\n";
        return 2;
    }
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(raw[i]);
    scaling::OutputColours colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const screen::Rgb& rgb = screen::palette[i];
        colours[i] = 0xFF000000u | static_cast<std::uint32_t>(rgb.blue) << 16 |
                     static_cast<std::uint32_t>(rgb.green) << 8 | rgb.red;
    }
    std::vector<std::uint32_t> out(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    window::convert_frame(pixels, colours, out.data(), width, {0, 0, width, height});
    std::vector<char> bytes;
    bytes.reserve(out.size() * 4);
    for (std::uint32_t p : out)
        for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<char>(p >> (8 * k) & 0xFF));
    std::ofstream(argv[4], std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return 0;
}
