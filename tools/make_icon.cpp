// lorpavin-icon: a program's icon from its own screen. A square of the screen
// (raw colour numbers, as lorpavin-replay --raw writes them) is scaled down
// by a whole factor, each icon pixel the average of the screen pixels it
// covers, and written as an RGB PNG.
//
//   lorpavin-icon RAW X Y SIDE SIZE PNG     SIDE a multiple of SIZE
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "screen_services.h"

namespace {

int number(const char* text) { return static_cast<int>(std::strtol(text, nullptr, 10)); }

int fail(const std::string& message) {
    std::fprintf(stderr, "lorpavin-icon: %s\n", message.c_str());
    return 1;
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
    if (size <= 0 || side < size || side % size != 0 || x0 < 0 || y0 < 0 ||
        x0 + side > screen::screen_width || y0 + side > screen::screen_height)
        return fail("the square must lie on the screen and its side be a multiple of the icon's size");
    const int factor = side / size;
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
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(size);
    image.height = static_cast<png_uint_32>(size);
    image.format = PNG_FORMAT_RGB;
    if (!png_image_write_to_file(&image, argv[6], 0, rgb.data(), 0, nullptr))
        return fail(std::string("cannot write ") + argv[6] + ": " + image.message);
    return 0;
}
