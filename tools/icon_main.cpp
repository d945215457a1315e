// lorpavin-icon: a program's icon from its own screen. A square of the screen
// (raw colour numbers, as lorpavin-replay --raw writes them) is scaled down
// by a whole factor, each icon pixel the average of the screen pixels it
// covers, or, when SIDE is no multiple of SIZE, scaled sharply as the window
// scales the screen; written as an RGB PNG.
//
//   lorpavin-icon RAW X Y SIDE SIZE PNG
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "scaling/sharp_scaling.h"
#include "screen/screen_services.h"

namespace {

int number(const char* text) { return static_cast<int>(std::strtol(text, nullptr, 10)); }

int fail(const std::string& message) {
    std::fprintf(stderr, "lorpavin-icon: %s\n", message.c_str());
    return 1;
}

// Each icon pixel the average of the factor x factor screen pixels it covers.
std::vector<png_byte> averaged(const std::vector<unsigned char>& screen, int x0, int y0, int factor,
                               int size) {
    std::vector<png_byte> rgb;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            int sum[3] = {0, 0, 0};
            for (int dy = 0; dy < factor; ++dy) {
                for (int dx = 0; dx < factor; ++dx) {
                    const std::size_t at = static_cast<std::size_t>(
                        (y0 + y * factor + dy) * screen::screen_width + x0 + x * factor + dx);
                    const screen::Rgb& c = screen::palette[screen[at] & 15];
                    sum[0] += c.red, sum[1] += c.green, sum[2] += c.blue;
                }
            }
            for (int k : sum)
                rgb.push_back(static_cast<png_byte>((k + factor * factor / 2) / (factor * factor)));
        }
    }
    return rgb;
}

// The square scaled sharply to size x size.
std::vector<png_byte> sharply_scaled(const std::vector<unsigned char>& screen, int x0, int y0, int side,
                                     int size) {
    std::vector<std::uint8_t> square;
    for (int y = y0; y < y0 + side; ++y) {
        const auto row = screen.begin() + y * screen::screen_width + x0;
        square.insert(square.end(), row, row + side);
    }
    scaling::OutputColours colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const screen::Rgb& c = screen::palette[i];
        colours[i] =
            static_cast<std::uint32_t>(c.blue) << 16 | static_cast<std::uint32_t>(c.green) << 8 | c.red;
    }
    std::vector<std::uint32_t> icon(static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
    scaling::scale_picture(square.data(), side, side, colours, icon.data(), size, size);
    std::vector<png_byte> rgb;
    for (std::uint32_t p : icon)
        for (int k = 0; k < 3; ++k) rgb.push_back(static_cast<png_byte>(p >> (8 * k) & 0xFF));
    return rgb;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 7) return fail("usage: lorpavin-icon RAW X Y SIDE SIZE PNG");
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<unsigned char> screen((std::istreambuf_iterator<char>(in)),
                                            std::istreambuf_iterator<char>());
    if (screen.size() != static_cast<std::size_t>(screen::screen_width * screen::screen_height))
        return fail(std::string(argv[1]) + " is not a 640 x 480 screen");
    const int x0 = number(argv[2]), y0 = number(argv[3]), side = number(argv[4]), size = number(argv[5]);
    if (size <= 0 || size > 4096 || side <= 0 || x0 < 0 || y0 < 0 || x0 + side > screen::screen_width ||
        y0 + side > screen::screen_height)
        return fail("the square must lie on the screen and the icon be 1 to 4096 pixels");
    const std::vector<png_byte> rgb = side % size == 0 ? averaged(screen, x0, y0, side / size, size)
                                                       : sharply_scaled(screen, x0, y0, side, size);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(size);
    image.height = static_cast<png_uint_32>(size);
    image.format = PNG_FORMAT_RGB;
    if (!png_image_write_to_file(&image, argv[6], 0, rgb.data(), 0, nullptr))
        return fail(std::string("cannot write ") + argv[6] + ": " + image.message);
    return 0;
}
