// Window geometry and the scaled palette conversion, without a window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "golden_screens.h"
#include "screenshot/screenshot.h"
#include "sharp_golden.h"
#include "window/frame_conversion.h"
#include "window/window_geometry.h"

namespace {

using screen::screen_height;
using screen::screen_width;
using window::Rect;
using window::Size;

// A desktop's usable area and the size a new window should take on it. The name becomes part of
// the test's name, so it must be letters and digits.
struct WindowCase {
    const char* name;
    Size desktop;
    Size window;
};

// The usable area is the desktop less its panels; the window fills about 90%
// of it, or takes a whole scale that fits and comes within 10% of that.
const WindowCase window_cases[] = {
    {"FullHdTakesDouble", {1920, 1080}, {1280, 960}},
    {"FullHdWithPanelTakesDouble", {1920, 1040}, {1280, 960}},
    {"LaptopFillsNinetyPercentOfTheHeight", {1366, 740}, {888, 666}},
    {"LaptopWithoutPanel", {1366, 768}, {920, 690}},
    {"Sxga", {1280, 1024}, {1152, 864}},
    {"Qhd", {2560, 1400}, {1680, 1260}},
    {"UltraHdTakesFourTimes", {3840, 2160}, {2560, 1920}},
    {"WholeScaleJustWithinTenPercent", {1920, 1186}, {1280, 960}},
    {"WholeScaleJustTooSmall", {1920, 1187}, {1424, 1068}},
    {"NinetyPercentBelowTheScreenStaysSingle", {700, 530}, {640, 480}},
    // Smaller than the screen with its frame: the smallest window.
    {"SmallerThanTheScreenFitsIt", {600, 400}, {468, 351}},
    {"QuarterVga", {320, 240}, {256, 192}},
};

class NewWindow : public testing::TestWithParam<WindowCase> {};

// On 1366 x 740, 90% of the height is 666, and 666 * 4 / 3 = 888. On 1920 x 1187 the height is
// 1068, and the double size's 960 is less than 90% of that (961.2), so the window keeps 1068.
TEST_P(NewWindow, FillsAboutNinetyPercentOfTheDesktopOrTakesAWholeScale) {
    const WindowCase& c = GetParam();
    const Size window = window::window_size(c.desktop);
    EXPECT_EQ(window, c.window);
    // Compared by multiplying, so no rounding hides an error: the width must be a multiple of 4
    // and the height the same multiple of 3.
    EXPECT_EQ(window.width * 3, window.height * 4) << "the window has the screen's proportions";
}

INSTANTIATE_TEST_SUITE_P(Desktops, NewWindow, testing::ValuesIn(window_cases),
                         [](const testing::TestParamInfo<WindowCase>& p) { return p.param.name; });

// A desktop and the smallest size its window may be given.
struct MinimumCase {
    const char* name;
    Size desktop;
    Size minimum;
};

// 640 x 480 where it fits with the window's frame; otherwise the largest
// size of the screen's proportions that does, so that the window never
// stands out beyond the desktop.
const MinimumCase minimum_cases[] = {
    {"FullHd", {1920, 1080}, {640, 480}},
    {"JustFits", {640 + 16, 480 + 48}, {640, 480}},
    {"OnePixelTooLow", {640 + 16, 480 + 47}, {636, 477}},
    {"SmallerThanTheScreen", {600, 400}, {468, 351}},
    {"QuarterVga", {320, 240}, {256, 192}},
    {"Wide", {1920, 300}, {336, 252}},
    {"NoRoomAtAll", {10, 20}, {4, 3}},
};

class SmallestWindow : public testing::TestWithParam<MinimumCase> {};

// The frame takes 16 across and 48 down. Of 600 x 400 this leaves 584 x 352; the largest 4:3 size
// in whole pixels is 468 x 351. Where nothing is left the result is 4 x 3, not zero.
TEST_P(SmallestWindow, IsTheScreenUnlessTheDesktopIsSmaller) {
    const MinimumCase& c = GetParam();
    const Size minimum = window::minimum_window_size(c.desktop);
    EXPECT_EQ(minimum, c.minimum);
    EXPECT_EQ(minimum.width * 3, minimum.height * 4) << "the window has the screen's proportions";
    // The two functions must agree: a new window may not start out below its own minimum.
    const Size window = window::window_size(c.desktop);
    EXPECT_GE(window.width, minimum.width);
    EXPECT_GE(window.height, minimum.height);
}

INSTANTIATE_TEST_SUITE_P(Desktops, SmallestWindow, testing::ValuesIn(minimum_cases),
                         [](const testing::TestParamInfo<MinimumCase>& p) { return p.param.name; });

// A desktop and the largest whole factor at which the screen fits on it.
struct ScaleCase {
    const char* name;
    Size desktop;
    int scale;
};

const ScaleCase scale_cases[] = {
    {"FullHd", {1920, 1080}, 2},
    {"Laptop", {1366, 768}, 1},
    {"Sxga", {1280, 1024}, 1},  // 2x would fill it edge to edge, frame left out
    {"UltraHd", {3840, 2160}, 4},
    {"JustFitsThree", {3 * screen_width + 16, 3 * screen_height + 48}, 3},
    {"OnePixelShort", {3 * screen_width + 16, 3 * screen_height + 47}, 2},
    {"SmallerThanTheScreen", {600, 400}, 1},
};

class DesktopScale : public testing::TestWithParam<ScaleCase> {};

// A factor s needs 640s + 16 by 480s + 48 pixels, for 3 that is 1936 x 1488; one row fewer gives
// 2. A desktop too small even for the single size still gives 1, so the factor can be multiplied
// with.
TEST_P(DesktopScale, IsTheLargestWholeFactorThatFits) {
    EXPECT_EQ(window::window_scale(GetParam().desktop), GetParam().scale);
}

INSTANTIATE_TEST_SUITE_P(Desktops, DesktopScale, testing::ValuesIn(scale_cases),
                         [](const testing::TestParamInfo<ScaleCase>& p) { return p.param.name; });

// An output's size and where the picture lies in it, as left, top, width and height.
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
    {"NotQuiteDoubleFills", {1279, 959}, {0, 0, 1278, 959}},
    {"FullScreenFullHdFillsTheHeight", {1920, 1080}, {240, 0, 1440, 1080}},
    {"FullScreenLaptop", {1366, 768}, {171, 0, 1024, 768}},
    {"FullScreenUltraHd", {3840, 2160}, {480, 0, 2880, 2160}},
    {"OddBarSplitsDown", {641, 481}, {0, 0, 641, 480}},
    {"SmallerShrinksToFourThirds", {320, 300}, {0, 30, 320, 240}},
    {"SmallerAndWide", {600, 300}, {100, 0, 400, 300}},
};

class Picture : public testing::TestWithParam<PictureCase> {};

// At 1500 x 960 the height decides: 960 * 4 / 3 = 1280 wide, and (1500 - 1280) / 2 = 110 on the
// left. Fractions are dropped: 641 x 481 gives 641 * 3 / 4 = 480 rows, and the one row over,
// halved, puts the top at 0.
TEST_P(Picture, IsTheLargestOfTheScreensProportionsCentred) {
    EXPECT_EQ(window::picture_rect(GetParam().output), GetParam().picture);
}

INSTANTIATE_TEST_SUITE_P(Outputs, Picture, testing::ValuesIn(picture_cases),
                         [](const testing::TestParamInfo<PictureCase>& p) { return p.param.name; });

// A screen whose pixel (x, y) has colour (x + 3y) mod 16, and output colours
// that tell the colour numbers apart.
screen::Pixels pattern() {
    // Neighbours differ by 1 across and by 3 down, so a picture shifted by one pixel either way
    // does not match.
    screen::Pixels pixels{};
    for (int y = 0; y < screen_height; ++y) {
        for (int x = 0; x < screen_width; ++x)
            pixels[static_cast<std::size_t>(y * screen_width + x)] =
                static_cast<std::uint8_t>((x + 3 * y) % 16);
    }
    return pixels;
}

scaling::OutputColours marked_colours() {
    scaling::OutputColours colours{};
    // Colour number i becomes AB0000 followed by i, so a wrong pixel tells which colour it took.
    for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = 0xAB000000u + static_cast<std::uint32_t>(i);
    return colours;
}

// Defined further down, beside the tests of blending, but needed before that.
scaling::OutputColours rgb_colours();

// Fills an output before the conversion. Neither the marked colours, which begin with AB, nor the
// real ones, which begin with FF, can equal it, so a pixel that still has it was not written.
constexpr std::uint32_t untouched = 0x12345678;

// A window's surface in memory: rows follow one another without padding, so its width is also the
// row length handed to convert_frame.
struct Output {
    int width, height;
    std::vector<std::uint32_t> pixels;
    Output(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w * h), untouched) {}
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

TEST(Conversion, EveryScreenPixelBecomesAnSxSBlockAndTheBarsAreLeftAlone) {
    const auto pixels = pattern();
    Output out(1500, 1000);
    const Rect picture{110, 20, 1280, 960};
    window::convert_frame(pixels, marked_colours(), out.pixels.data(), out.width, picture);
    long wrong = 0;
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            const int sx = x - 110, sy = y - 20;
            const bool inside = sx >= 0 && sx < 1280 && sy >= 0 && sy < 960;
            // At double size the output pixels 0 and 1 show screen pixel 0, hence the halving on
            // both axes; outside the picture nothing may be written.
            const std::uint32_t want =
                inside ? 0xAB000000u + static_cast<std::uint32_t>((sx / 2 + 3 * (sy / 2)) % 16) : untouched;
            // Counts the misses, so that a fault gives one failure and not up to 1.5 million.
            wrong += out.at(x, y) != want;
        }
    }
    EXPECT_EQ(wrong, 0);
}

// At half size (full screen on 320 x 240) each output pixel shows a square of
// four screen pixels, half and half across: a line one pixel wide shows
// wherever it lies, at half strength.
TEST(Conversion, AShrunkPictureLosesNoLine) {
    screen::Pixels pixels{};
    // One white row, 101, and one white column, 333, on black. Both numbers are odd, so each line
    // is the second of the pair that an output pixel covers.
    for (int x = 0; x < screen_width; ++x) pixels[static_cast<std::size_t>(101 * screen_width + x)] = 15;
    for (int y = 0; y < screen_height; ++y) pixels[static_cast<std::size_t>(y * screen_width + 333)] = 15;
    Output out(320, 240);
    window::convert_frame(pixels, rgb_colours(), out.pixels.data(), out.width, {0, 0, 320, 240});
    EXPECT_EQ(out.at(0, 0), 0xFF000000u);
    // Output row 50 covers the screen rows 100 and 101: half of 255 is 127, or 7F.
    EXPECT_EQ(out.at(0, 50), 0xFF7F7F7Fu) << "row 101 with row 100";
    EXPECT_EQ(out.at(166, 0), 0xFF7F7F7Fu) << "column 333 with column 332";
    // Output pixel (166, 50) covers columns 332 and 333 in rows 100 and 101. Just (332, 100) is
    // black, and three quarters of 255 is 191, or BF.
    EXPECT_EQ(out.at(166, 50), 0xFFBFBFBFu) << "three white pixels of four";
    EXPECT_EQ(out.at(167, 51), 0xFF000000u);
}

TEST(Conversion, ARowRangeWritesOnlyTheOutputRowsOfThoseScreenRows) {
    const auto pixels = pattern();
    Output out(1280, 960);
    // The last two arguments are the first and last screen rows, both included: 10 to 12 become
    // the output rows 20 to 25.
    window::convert_frame(pixels, marked_colours(), out.pixels.data(), out.width, {0, 0, 1280, 960}, 10, 12);
    for (int y = 0; y < 960; ++y) {
        const bool written = y >= 20 && y <= 25;
        EXPECT_EQ(out.at(7, y) != untouched, written) << "output row " << y;
    }
    // Output row 25 shows screen row 12, whose first pixel has colour 36 mod 16 = 4.
    EXPECT_EQ(out.at(0, 25), 0xAB000000u + (3 * 12) % 16);
}

// A picture's place, a range of screen rows with both ends included, and the output rows expected
// for it as first and count.
struct RowsCase {
    Rect picture;
    int first_row, last_row;
    int first, count;
};

TEST(Conversion, OutputRowsOfScreenRows) {
    const RowsCase cases[] = {
        {{0, 0, 640, 480}, 0, 479, 0, 480},    {{0, 0, 1280, 960}, 0, 0, 0, 2},
        {{0, 0, 1280, 960}, 479, 479, 958, 2}, {{0, 20, 1280, 960}, 432, 447, 864, 32},
        {{0, 0, 320, 240}, 1, 1, 0, 1},        {{0, 0, 320, 240}, 0, 3, 0, 2},
    };
    for (const RowsCase& c : cases) {
        // The rows count from the picture's top, not the output's: with the picture 20 down,
        // screen row 432 still gives 864. At half size the screen rows 0 to 3 share two output
        // rows.
        const window::Span rows = window::output_rows(c.picture, c.first_row, c.last_row);
        EXPECT_EQ(rows.first, c.first)
            << "rows " << c.first_row << "-" << c.last_row << " at height " << c.picture.height;
        EXPECT_EQ(rows.count, c.count)
            << "rows " << c.first_row << "-" << c.last_row << " at height " << c.picture.height;
    }
}

// Scaling between whole factors, one axis at a time: output pixel i covers
// the screen's stretch [i * L / n, (i + 1) * L / n).
struct AxisCase {
    // The length of one axis in screen pixels and the output length it is scaled to.
    int screen_length, output_length;
};

const AxisCase between_whole_factors[] = {
    {640, 920},  {480, 690},  {640, 1024}, {480, 768},  {640, 1333}, {480, 1000},
    {640, 1440}, {480, 1080}, {640, 1700}, {640, 2592}, {480, 1944}, {640, 641},
};

class SharpScaling : public testing::TestWithParam<AxisCase> {};

// The expected screen pixel is worked out in whole numbers, with positions multiplied by n. From
// 640 to 920, output pixel 0 covers 0 to 640, within screen pixel 0 (0 to 920); output pixel 1
// covers 640 to 1280 and straddles the edge at 920.
TEST_P(SharpScaling, AnOutputPixelWithinOneScreenPixelShowsItAlone) {
    const auto [length, n] = GetParam();
    const auto samples = scaling::axis_samples(length, n);
    ASSERT_EQ(samples.size(), static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const long from = static_cast<long>(i) * length, to = static_cast<long>(i + 1) * length;  // times n
        const scaling::AxisSample s = samples[static_cast<std::size_t>(i)];
        const int p = static_cast<int>(from / n);
        // The stretch excludes its end, hence to - 1: one that ends exactly on an edge does not
        // reach the next screen pixel.
        if ((to - 1) / n == p) {
            // A sample names a screen pixel and its weight out of 256; the remainder goes to the
            // pixel after it. 256 thus means that pixel alone.
            EXPECT_EQ(s, (scaling::AxisSample{p, 256}))
                << "output pixel " << i << " lies within screen pixel " << p;
        } else {
            // It straddles the edge between p and p + 1: it shows them, nothing else.
            EXPECT_TRUE(s.first == p || (s.first == p + 1 && s.weight == 256)) << "output pixel " << i;
        }
    }
}

TEST_P(SharpScaling, OnlyOneOutputPixelAtAnEdgeBlendsAndEveryScreenPixelKeepsItsWidth) {
    const auto [length, n] = GetParam();
    const auto samples = scaling::axis_samples(length, n);
    // Counted under the screen pixel before the edge.
    std::vector<int> blends_at_edge(static_cast<std::size_t>(length), 0);
    std::vector<double> width(static_cast<std::size_t>(length), 0.0);
    for (const scaling::AxisSample& s : samples) {
        ASSERT_GE(s.first, 0);
        // A blend also reads the pixel after `first`, which must exist; an unblended sample may
        // lie on the last pixel.
        ASSERT_LT(s.first + (s.weight < 256 ? 1 : 0), length);
        ASSERT_GT(s.weight, 0);
        // Adds up the shares each screen pixel gets, which gives its width in output pixels.
        width[static_cast<std::size_t>(s.first)] += s.weight / 256.0;
        if (s.weight < 256) {
            ++blends_at_edge[static_cast<std::size_t>(s.first)];
            width[static_cast<std::size_t>(s.first + 1)] += 1 - s.weight / 256.0;
        }
    }
    const double scale = static_cast<double>(n) / length;
    double narrowest = 1e9, widest = 0;
    for (int p = 0; p < length; ++p) {
        EXPECT_LE(blends_at_edge[static_cast<std::size_t>(p)], 1) << "edge after screen pixel " << p;
        // The first and last pixels lose half a pixel's blend to the picture's edge.
        if (p == 0 || p == length - 1) continue;
        narrowest = std::min(narrowest, width[static_cast<std::size_t>(p)]);
        widest = std::max(widest, width[static_cast<std::size_t>(p)]);
    }
    // Nearest neighbour alone would make some pixels a whole output pixel wider
    // than others.
    EXPECT_LT(widest - narrowest, 0.5) << "at " << scale << "x";
    // The widths must also centre on the scale, for 640 to 920 about 1.44; being equal is not
    // enough.
    EXPECT_NEAR((narrowest + widest) / 2, scale, 0.25);
}

// Uses the screen length alone. At three times the size the output pixels 0, 1 and 2 show screen
// pixel 0 unblended, 3 to 5 pixel 1.
TEST_P(SharpScaling, WholeFactorsAreExact) {
    const int length = GetParam().screen_length;
    for (int factor = 1; factor <= 5; ++factor) {
        const auto samples = scaling::axis_samples(length, factor * length);
        for (int i = 0; i < factor * length; ++i)
            ASSERT_EQ(samples[static_cast<std::size_t>(i)], (scaling::AxisSample{i / factor, 256}))
                << factor << "x, output pixel " << i;
    }
}

// Gives names such as 640To920, which differ within each list.
std::string axis_case_name(const testing::TestParamInfo<AxisCase>& p) {
    return std::to_string(p.param.screen_length) + "To" + std::to_string(p.param.output_length);
}

INSTANTIATE_TEST_SUITE_P(Lengths, SharpScaling, testing::ValuesIn(between_whole_factors), axis_case_name);

// Shrunk, down to half size (full screen on a 320 x 240 display), the same:
// every screen pixel keeps its share of the picture.
const AxisCase shrunk[] = {{640, 320}, {480, 240}, {640, 480}, {480, 360}, {640, 600}, {480, 450}};

// A second instantiation of the same tests needs a prefix of its own. Half size is the limit of
// these checks: below it an output pixel would cover more than two screen pixels, while a sample
// holds two.
INSTANTIATE_TEST_SUITE_P(Shrunk, SharpScaling, testing::ValuesIn(shrunk), axis_case_name);

// Output colours with one byte per channel, as a window's.
scaling::OutputColours rgb_colours() {
    scaling::OutputColours colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) {
        // From the top byte down: FF, red, green, blue.
        colours[i] = 0xFF000000u | (std::uint32_t{screen::palette[i].red} << 16) |
                     (std::uint32_t{screen::palette[i].green} << 8) | screen::palette[i].blue;
    }
    return colours;
}

// Counts from the lowest byte: 0 is blue, 1 green, 2 red and 3 the top byte. The shift binds
// tighter than the mask.
int channel(std::uint32_t colour, int k) { return static_cast<int>(colour >> (8 * k) & 0xFF); }

// Every output pixel, from the geometry alone: one wholly within a screen
// pixel has its colour exactly; one across an edge lies, channel by channel,
// between the colours of the screen pixels it covers.
TEST(SharpConversion, ShowsEachScreenPixelExactlyAndBlendsOnlyAtItsEdges) {
    const auto pixels = pattern();
    const auto colours = rgb_colours();
    // Three sizes that fall between whole factors, and the half size; the first three also have
    // bars beside the picture.
    for (const Size size : {Size{1366, 768}, Size{1920, 1080}, Size{1500, 1000}, Size{320, 240}}) {
        Output out(size.width, size.height);
        const Rect picture = window::picture_rect(size);
        window::convert_frame(pixels, colours, out.pixels.data(), out.width, picture);
        long wrong = 0, blended = 0;
        for (int y = 0; y < out.height; ++y) {
            for (int x = 0; x < out.width; ++x) {
                const int px = x - picture.x, py = y - picture.y;
                // The bars must still hold the value the output was filled with.
                if (px < 0 || py < 0 || px >= picture.width || py >= picture.height) {
                    wrong += out.at(x, y) != untouched;
                    continue;
                }
                // The first and last screen pixel under this output pixel, and below the same for
                // rows. In a picture 1024 wide, pixel 1 runs from 640 / 1024 = 0 to 1279 / 1024 =
                // 1, so it covers two.
                const int x0 = px * screen_width / picture.width,
                          x1 = ((px + 1) * screen_width - 1) / picture.width;
                const int y0 = py * screen_height / picture.height,
                          y1 = ((py + 1) * screen_height - 1) / picture.height;
                auto colour = [&](int sx, int sy) {
                    return colours[pixels[static_cast<std::size_t>(sy * screen_width + sx)]];
                };
                if (x0 == x1 && y0 == y1) {
                    wrong += out.at(x, y) != colour(x0, y0);
                    continue;
                }
                // A conversion that took the upper left screen pixel everywhere would pass the
                // range check below; this count would then stay 0 and give it away.
                blended += out.at(x, y) != colour(x0, y0);
                for (int k = 0; k < 4; ++k) {
                    // Start at the wrong ends, so that the first colour looked at sets both.
                    int low = 255, high = 0;
                    for (int sy = y0; sy <= y1; ++sy) {
                        for (int sx = x0; sx <= x1; ++sx) {
                            low = std::min(low, channel(colour(sx, sy), k));
                            high = std::max(high, channel(colour(sx, sy), k));
                        }
                    }
                    const int c = channel(out.at(x, y), k);
                    wrong += c < low || c > high;
                }
            }
        }
        EXPECT_EQ(wrong, 0) << size.width << "x" << size.height;
        EXPECT_GT(blended, 0) << size.width << "x" << size.height;
    }
}

// A row range rewrites every output row that shows those rows, the blended
// rows on either side included: the result is that of a whole conversion.
TEST(SharpConversion, ARowRangeGivesWhatAWholeConversionGives) {
    auto before = pattern();
    auto after = before;
    for (int y = 100; y <= 110; ++y) {
        // Flipping the bits of 9 turns every colour number from 0 to 15 into a different one in
        // the same range, so each pixel of these rows changes.
        for (int x = 0; x < screen_width; ++x) after[static_cast<std::size_t>(y * screen_width + x)] ^= 9;
    }
    const auto colours = rgb_colours();
    for (const Rect picture : {Rect{0, 0, 920, 690}, Rect{240, 0, 1440, 1080}, Rect{0, 0, 1280, 960}}) {
        // Wide enough for the bar on the left, which is compared too and must be left alone.
        Output partial(picture.x + picture.width, picture.height),
            whole(picture.x + picture.width, picture.height);
        window::convert_frame(before, colours, partial.pixels.data(), partial.width, picture);
        // Runs over the old picture. At 690 rows, output row 143 blends the screen rows 99 and
        // 100; if the range left it out, old colours would remain there and the comparison fail.
        window::convert_frame(after, colours, partial.pixels.data(), partial.width, picture, 100, 110);
        window::convert_frame(after, colours, whole.pixels.data(), whole.width, picture);
        EXPECT_EQ(partial.pixels, whole.pixels) << picture.width << "x" << picture.height;
    }
}

// The motion page at 920 x 690, every blended pixel rounded as the golden
// picture has it. A picture that differs is written beside the test's output.
TEST(SharpConversion, TheMotionPageAt920x690IsItsGoldenPicture) {
    namespace fs = std::filesystem;
    screen::Pixels pixels{};
    std::string error;
    ASSERT_TRUE(screenshot::read_png((golden::golden_dir() / golden::sharp_source).string(), &pixels, &error))
        << error;
    const screenshot::RgbPicture scaled =
        golden::scaled_picture(pixels, golden::sharp_width, golden::sharp_height);
    const std::string golden_png = (golden::golden_dir() / golden::sharp_golden).string();
    const fs::path actual = fs::absolute("quovelin_motion_920x690.actual.png");
    // A picture left by an earlier failing run must not seem to belong to this one.
    fs::remove(actual);
    screenshot::RgbPicture expected;
    if (!screenshot::read_rgb_png(golden_png, &expected, &error)) {
        // Does not end the test: this conversion's picture is still written below, so that it can
        // be looked at.
        ADD_FAILURE() << error << " (tools/update_golden.sh writes it)";
    } else if (expected == scaled) {
        // The one way to pass; the other branches go on to write the picture.
        return;
    } else if (expected.width != scaled.width || expected.height != scaled.height) {
        // Sizes are settled before the bytes are compared, because the loop below uses this
        // conversion's length for both pictures.
        ADD_FAILURE() << golden_png << " is " << expected.width << "x" << expected.height;
    } else {
        long differing = 0, first = -1;
        for (std::size_t i = 0; i < scaled.bytes.size(); i += 3) {
            if (std::equal(scaled.bytes.begin() + static_cast<std::ptrdiff_t>(i),
                           scaled.bytes.begin() + static_cast<std::ptrdiff_t>(i + 3),
                           expected.bytes.begin() + static_cast<std::ptrdiff_t>(i)))
                continue;
            // -1 means no difference found yet. Dividing by the three bytes of a pixel gives its
            // number, from which the message works out column and row.
            if (first < 0) first = static_cast<long>(i / 3);
            ++differing;
        }
        ADD_FAILURE() << differing << " pixels differ from " << golden_png << ", the first at ("
                      << first % scaled.width << ", " << first / scaled.width << ")";
    }
    ASSERT_TRUE(screenshot::write_rgb_png(scaled, actual.string(), &error)) << error;
    // Another failure on purpose, so that the report ends with where to find the picture.
    ADD_FAILURE() << "this conversion's picture: " << actual.string();
}

}  // namespace
