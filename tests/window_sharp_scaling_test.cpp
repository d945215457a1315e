// The shared sharp scaler the web pages draw with, against the desktop
// window's frame conversion: the same pixels at every size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "scaling/sharp_scaling.h"
#include "window/frame_conversion.h"

namespace {

using screen::screen_height;
using screen::screen_width;

// Colours whose bytes all differ, so that a blend in any byte shows.
scaling::OutputColours distinct_colours() {
    scaling::OutputColours colours{};
    for (std::uint32_t i = 0; i < 16; ++i)
        colours[i] = 0xFF000000u | (i * 17) << 16 | (255 - i * 13) << 8 | i * 7;
    return colours;
}

// Runs of random colours, lone pixels among them, with junk in the high bits.
screen::Pixels random_screen() {
    std::mt19937 random(22);
    screen::Pixels pixels{};
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = static_cast<std::uint8_t>(random() % 7 == 0 ? random() : (i > 0 ? pixels[i - 1] : 0));
    }
    return pixels;
}

// Rows repeated as on the programs' screens: each row the row above it, or
// that with one pixel changed (at any place), or with only junk in the high
// bits changed, or a new row of random runs.
screen::Pixels screen_of_repeated_rows() {
    std::mt19937 random(23);
    screen::Pixels pixels = random_screen();
    for (int y = 1; y < screen_height; ++y) {
        const auto row = static_cast<std::size_t>(y * screen_width);
        const unsigned kind = random() % 8;
        if (kind == 0) continue;
        std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(row - screen_width), screen_width,
                    pixels.begin() + static_cast<std::ptrdiff_t>(row));
        const std::size_t x = random() % screen_width;
        if (kind == 1) pixels[row + x] = static_cast<std::uint8_t>(pixels[row + x] + 1 + random() % 15);
        if (kind == 2) pixels[row + x] ^= 0x30;
    }
    return pixels;
}

struct ScaleCase {
    const char* name;
    int width;
    int height;
};

// The picture sizes of the browser tests' windows, and whole scales, halves
// and the smallest sizes round them.
const ScaleCase scale_cases[] = {
    {"Phone", 390, 292},
    {"PhoneAtThreeDevicePixels", 1170, 877},
    {"Laptop", 945, 708},
    {"FullHd", 1386, 1040},
    {"ChromebookAtOneQuarterMore", 1433, 1075},
    {"TabletLandscape", 853, 640},
    {"TabletPortrait", 768, 576},
    {"WholeScaleOne", 640, 480},
    {"WholeScaleTwo", 1280, 960},
    {"JustAboveOne", 641, 481},
    {"JustBelowTwo", 1279, 959},
    {"Half", 320, 240},
    {"BelowHalf", 200, 150},
    {"NotFourThirds", 1000, 700},
    {"Tiny", 4, 3},
};

class SharpScaling : public testing::TestWithParam<ScaleCase> {};

TEST_P(SharpScaling, WebPicturesEqualTheWindowsFrames) {
    const auto [name, width, height] = GetParam();
    const scaling::OutputColours colours = distinct_colours();
    const auto count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    for (const screen::Pixels& pixels : {random_screen(), screen_of_repeated_rows()}) {
        std::vector<std::uint32_t> window(count, 0), web(count, 1);
        window::convert_frame(pixels, colours, window.data(), width, {0, 0, width, height});
        scaling::scale_picture(pixels.data(), screen_width, screen_height, colours, web.data(), width,
                               height);
        std::size_t differ = 0, first = count;
        for (std::size_t i = 0; i < count; ++i) {
            if (window[i] == web[i]) continue;
            if (differ++ == 0) first = i;
        }
        EXPECT_EQ(differ, 0u) << name << ": first at (" << first % static_cast<std::size_t>(width) << ", "
                              << first / static_cast<std::size_t>(width) << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, SharpScaling, testing::ValuesIn(scale_cases),
                         [](const testing::TestParamInfo<ScaleCase>& p) { return p.param.name; });

// A picture of another size (the web pages' 640 x 400 text screen) at whole
// scales repeats each pixel, and between them blends only at pixel edges.
TEST(SharpScalingOtherSizes, TextScreenAtWholeAndBetweenScales) {
    constexpr int width = 640, height = 400;
    std::vector<std::uint8_t> picture(static_cast<std::size_t>(width * height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture[static_cast<std::size_t>(y * width + x)] = (x / 3 + y) % 2 ? 7 : 0;
    const scaling::OutputColours colours = distinct_colours();
    std::vector<std::uint32_t> out(static_cast<std::size_t>(1280 * 800));
    scaling::scale_picture(picture.data(), width, height, colours, out.data(), 1280, 800);
    for (int y = 0; y < 800; y += 7)
        for (int x = 0; x < 1280; x += 5)
            ASSERT_EQ(out[static_cast<std::size_t>(y * 1280 + x)],
                      colours[picture[static_cast<std::size_t>(y / 2 * width + x / 2)]]);
    // 1.5 times across: every output pixel is a picture colour or a blend
    // next to a change of colour.
    std::vector<std::uint32_t> between(static_cast<std::size_t>(960 * 600));
    scaling::scale_picture(picture.data(), width, height, colours, between.data(), 960, 600);
    std::size_t blended = 0;
    for (std::uint32_t p : between) blended += (p != colours[0] && p != colours[7]) ? 1 : 0;
    EXPECT_GT(blended, 0u);
    EXPECT_LT(blended, between.size() / 2);
}

}  // namespace
