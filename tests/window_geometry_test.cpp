// Window geometry and the scaled palette conversion, without a window.
#include <gtest/gtest.h>

#include <vector>

#include "frame_conversion.h"
#include "window_geometry.h"

namespace {

using screen::Rect;
using screen::Size;

struct ScaleCase {
    const char* name;
    Size desktop;
    int scale;
};

const ScaleCase scale_cases[] = {
    {"FullHd", {1920, 1080}, 2},
    {"FullHdWithPanel", {1920, 1040}, 2},
    {"Laptop", {1366, 768}, 1},
    {"Sxga", {1280, 1024}, 1},  // 2x would fill it edge to edge, frame left out
    {"Qhd", {2560, 1440}, 2},
    {"UltraHd", {3840, 2160}, 4},
    {"JustFitsThree", {3 * 640 + 16, 3 * 480 + 48}, 3},
    {"OnePixelShort", {3 * 640 + 16, 3 * 480 + 47}, 2},
    {"SmallerThanTheScreen", {600, 400}, 1},
};

class DesktopScale : public testing::TestWithParam<ScaleCase> {};

TEST_P(DesktopScale, IsTheLargestWholeFactorThatFits) {
    const ScaleCase& c = GetParam();
    EXPECT_EQ(screen::window_scale(c.desktop), c.scale);
    EXPECT_EQ(screen::window_size(c.desktop), (Size{640 * c.scale, 480 * c.scale}));
}

INSTANTIATE_TEST_SUITE_P(Desktops, DesktopScale, testing::ValuesIn(scale_cases),
                         [](const testing::TestParamInfo<ScaleCase>& p) { return p.param.name; });

struct PictureCase {
    const char* name;
    Size output;
    Rect picture;
};

const PictureCase picture_cases[] = {
    {"Exact", {640, 480}, {0, 0, 640, 480}},
    {"Double", {1280, 960}, {0, 0, 1280, 960}},
    {"WiderBarsLeftAndRight", {1500, 960}, {110, 0, 1280, 960}},
    {"TallerBarsAboveAndBelow", {1280, 1000}, {0, 20, 1280, 960}},
    {"NotQuiteDoubleStaysSingle", {1279, 959}, {319, 239, 640, 480}},
    {"FullScreenFullHd", {1920, 1080}, {320, 60, 1280, 960}},
    {"FullScreenUltraHd", {3840, 2160}, {640, 120, 2560, 1920}},
    {"OddBarSplitsDown", {641, 481}, {0, 0, 640, 480}},
    {"SmallerShrinksToFourThirds", {320, 300}, {0, 30, 320, 240}},
    {"SmallerAndWide", {600, 300}, {100, 0, 400, 300}},
};

class Picture : public testing::TestWithParam<PictureCase> {};

TEST_P(Picture, IsCentredAtAWholeScale) {
    EXPECT_EQ(screen::picture_rect(GetParam().output), GetParam().picture);
}

INSTANTIATE_TEST_SUITE_P(Outputs, Picture, testing::ValuesIn(picture_cases),
                         [](const testing::TestParamInfo<PictureCase>& p) { return p.param.name; });

// A screen whose pixel (x, y) has colour (x + 3y) mod 16, and output colours
// that tell the colour numbers apart.
screen::Pixels pattern() {
    screen::Pixels pixels{};
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x)
            pixels[static_cast<std::size_t>(y * 640 + x)] = static_cast<std::uint8_t>((x + 3 * y) % 16);
    }
    return pixels;
}

screen::OutputColours marked_colours() {
    screen::OutputColours colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = 0xAB000000u + static_cast<std::uint32_t>(i);
    return colours;
}

constexpr std::uint32_t untouched = 0x12345678;

struct Output {
    int width, height;
    std::vector<std::uint32_t> pixels;
    Output(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w * h), untouched) {}
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

TEST(Conversion, EveryScreenPixelBecomesAnSxSBlockAndTheBarsAreLeftAlone) {
    const auto pixels = pattern();
    Output out(1500, 1000);
    const Rect picture = screen::picture_rect({out.width, out.height});
    screen::convert_frame(pixels, marked_colours(), out.pixels.data(), out.width, picture);
    long wrong = 0;
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            const int sx = x - 110, sy = y - 20;
            const bool inside = sx >= 0 && sx < 1280 && sy >= 0 && sy < 960;
            const std::uint32_t want =
                inside ? 0xAB000000u + static_cast<std::uint32_t>((sx / 2 + 3 * (sy / 2)) % 16) : untouched;
            wrong += out.at(x, y) != want;
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST(Conversion, AShrunkPictureShowsEveryOtherPixelAtHalfSize) {
    const auto pixels = pattern();
    Output out(320, 240);
    screen::convert_frame(pixels, marked_colours(), out.pixels.data(), out.width, {0, 0, 320, 240});
    EXPECT_EQ(out.at(0, 0), 0xAB000000u);
    EXPECT_EQ(out.at(1, 0), 0xAB000002u);  // screen (2, 0)
    EXPECT_EQ(out.at(0, 1), 0xAB000006u);  // screen (0, 2)
    EXPECT_EQ(out.at(319, 239), 0xAB000000u + (638 + 3 * 478) % 16);
}

TEST(Conversion, ARowRangeWritesOnlyTheOutputRowsOfThoseScreenRows) {
    const auto pixels = pattern();
    Output out(1280, 960);
    screen::convert_frame(pixels, marked_colours(), out.pixels.data(), out.width, {0, 0, 1280, 960}, 10, 12);
    for (int y = 0; y < 960; ++y) {
        const bool written = y >= 20 && y <= 25;
        EXPECT_EQ(out.at(7, y) != untouched, written) << "output row " << y;
    }
    EXPECT_EQ(out.at(0, 25), 0xAB000000u + (3 * 12) % 16);
}

struct RowsCase {
    Rect picture;
    int first_row, last_row;
    int first, count;
};

TEST(Conversion, OutputRowsOfScreenRows) {
    const RowsCase cases[] = {
        {{0, 0, 640, 480}, 0, 479, 0, 480},    {{0, 0, 1280, 960}, 0, 0, 0, 2},
        {{0, 0, 1280, 960}, 479, 479, 958, 2}, {{0, 20, 1280, 960}, 432, 447, 864, 32},
        {{0, 0, 320, 240}, 1, 1, 1, 0},        {{0, 0, 320, 240}, 0, 3, 0, 2},
    };
    for (const RowsCase& c : cases) {
        const screen::RowSpan rows = screen::output_rows(c.picture, c.first_row, c.last_row);
        EXPECT_EQ(rows.first, c.first)
            << "rows " << c.first_row << "-" << c.last_row << " at height " << c.picture.height;
        EXPECT_EQ(rows.count, c.count)
            << "rows " << c.first_row << "-" << c.last_row << " at height " << c.picture.height;
    }
}

}  // namespace
