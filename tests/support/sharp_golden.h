// The sharp scaler's golden picture: the calculator's motion page (the golden
// screen quovelin_motion.png) scaled to 920 x 690, as the window shows it on a
// 1366 x 768 laptop, kept as an RGB PNG in tests/golden/ so that every blended
// pixel's rounding is fixed. The window test compares with it;
// tools/update_golden.sh alone writes it. For the window's own targets only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "screenshot/screenshot.h"
#include "window/frame_conversion.h"

namespace golden {

inline const std::string sharp_source = "quovelin_motion.png";
inline const std::string sharp_golden = "quovelin_motion_920x690.png";
inline constexpr int sharp_width = 920, sharp_height = 690;

// The screen scaled to width x height in the palette's colours.
inline screenshot::RgbPicture scaled_picture(const screen::Pixels& pixels, int width, int height) {
    scaling::OutputColours colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) {
        colours[i] = 0xFF000000u | (std::uint32_t{screen::palette[i].red} << 16) |
                     (std::uint32_t{screen::palette[i].green} << 8) | screen::palette[i].blue;
    }
    std::vector<std::uint32_t> out(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    window::convert_frame(pixels, colours, out.data(), width, {0, 0, width, height});
    screenshot::RgbPicture picture{width, height, {}};
    picture.bytes.reserve(3 * out.size());
    for (const std::uint32_t pixel : out) {
        for (const int shift : {16, 8, 0}) picture.bytes.push_back(static_cast<std::uint8_t>(pixel >> shift));
    }
    return picture;
}

}  // namespace golden
