// Lines and points: the pixel rule, clipping and the rounding of coordinates.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "screen_model.h"
#include "test_support.h"

namespace {

using screen::screen_height;
using screen::screen_width;
using screen_model::line_pixels;
using screen_model::on_screen;
using screen_model::PixelSet;

// The ends are whole numbers so that the same values feed both draw_line, cast to float, and the
// model line_pixels. The values used here all fit a float exactly.
struct Line {
    int x1, y1, x2, y2;
};

testing_support::RunResult draw(const Line& line) {
    return testing_support::run_body([line] {
        screen::set_graphics_mode();
        screen::set_colour(12);
        auto [x1, y1, x2, y2] = line;
        screen::draw_line(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2),
                          static_cast<float>(y2));
    });
}

// The expected sets are literals, so they pin the pixel rule without relying on line_pixels. From
// (0, 0) to (4, 1) the exact height at x = 1 is only 0.25, yet the pixel is (1, 1): this is not
// rounding to the nearest row.
TEST(Lines, KnownExamples) {
    EXPECT_EQ(testing_support::inked_pixels(draw({0, 0, 4, 1}).pixels),
              (PixelSet{{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}));
    // Swapping the ends must give the same set, so the step stays beside (0, 0) whichever end
    // comes first.
    EXPECT_EQ(testing_support::inked_pixels(draw({4, 1, 0, 0}).pixels),
              (PixelSet{{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}));
    // The steep case mirrors the first one, with x and y exchanged.
    EXPECT_EQ(testing_support::inked_pixels(draw({0, 0, 1, 4}).pixels),
              (PixelSet{{0, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}}));
    // A line whose ends coincide still paints its one pixel.
    EXPECT_EQ(testing_support::inked_pixels(draw({100, 431, 100, 431}).pixels), (PixelSet{{100, 431}}));
}

TEST(Lines, FollowTheIntegerRuleInEveryDirection) {
    // Shallow, steep, level and diagonal lines, some of them given in both directions.
    const Line lines[] = {
        {10, 10, 200, 17}, {200, 17, 10, 10},    {10, 300, 200, 290},  {50, 50, 53, 300},
        {53, 300, 50, 50}, {300, 100, 300, 20},  {17, 41, 623, 41},    {0, 0, 479, 479},
        {479, 0, 0, 479},  {111, 431, 512, 448}, {320, 240, 321, 100}, {5, 5, 6, 5},
    };
    for (const auto& line : lines) {
        SCOPED_TRACE(testing::Message() << line.x1 << "," << line.y1 << " - " << line.x2 << "," << line.y2);
        EXPECT_EQ(testing_support::inked_pixels(draw(line).pixels),
                  line_pixels(line.x1, line.y1, line.x2, line.y2));
    }
}

// The model computes the whole line and drops the pixels outside afterwards. Clipping must
// therefore not shift the visible steps, as restarting the line from a rounded border point could
// do.
TEST(Lines, ClippedToTheScreenKeepTheirVisiblePixels) {
    // The last line spans 65535 rows, more than a signed 16-bit difference can hold.
    const Line lines[] = {
        {-100, -30, 700, 500}, {600, -50, 700, 300}, {-5, 200, 20000, 210}, {320, -32768, 321, 32767}};
    for (const auto& line : lines) {
        SCOPED_TRACE(testing::Message() << line.x1 << "," << line.y1 << " - " << line.x2 << "," << line.y2);
        EXPECT_EQ(testing_support::inked_pixels(draw(line).pixels),
                  on_screen(line_pixels(line.x1, line.y1, line.x2, line.y2)));
    }
    // Lines wholly outside paint nothing: this one ends at column -1, and the next starts at
    // column 640, one past the last.
    EXPECT_TRUE(testing_support::inked_pixels(draw({-10, -10, -1, 400}).pixels).empty());
    EXPECT_TRUE(
        testing_support::inked_pixels(draw({screen_width, 0, 900, screen_height - 1}).pixels).empty());
}

PixelSet plot(float x, float y) {
    return testing_support::inked_pixels(testing_support::run_body([x, y] {
                                             screen::set_graphics_mode();
                                             screen::plot_point(x, y);
                                         }).pixels);
}

// Ties go to the even neighbour: 10.5 gives 10 and 11.5 gives 12. Rounding comes before the screen
// test, so -0.5 becomes 0 and is painted, while -0.51 becomes -1 and is not.
TEST(Points, RoundHalfToEvenAndIgnoreTheOffScreen) {
    EXPECT_EQ(plot(638.5f, 10), (PixelSet{{638, 10}}));
    EXPECT_EQ(plot(10.5f, 11.5f), (PixelSet{{10, 12}}));
    EXPECT_EQ(plot(-0.5f, 3.4999f), (PixelSet{{0, 3}}));
    EXPECT_EQ(plot(2.5001f, 3.6f), (PixelSet{{3, 4}}));
    // The tie goes to 640, just off the screen, whereas 638.5 above went down to 638.
    EXPECT_TRUE(plot(639.5f, 10).empty());
    EXPECT_TRUE(plot(-0.51f, 10).empty());
    EXPECT_TRUE(plot(10, 479.5f).empty());
}

// The limit applies to the rounded value, which must lie in -32768 to 32767: -32768.6 gives
// -32769, and 32767.5 ties to the even 32768. Being off the screen is harmless, but being out of
// this range ends the program with status 1.
TEST(Points, ACoordinateBeyondTheWholeNumberRangeIsAnOverflow) {
    for (float x : {1e30f, -32768.6f, 32767.5f}) {
        auto result = testing_support::run_body([x] {
            screen::set_graphics_mode();
            screen::plot_point(x, 5);
        });
        EXPECT_EQ(result.status, 1) << x;
        EXPECT_EQ(testing_support::mask_addresses(result.errors),
                  testing_support::masked_report("Overflow", "TESTPROG"))
            << x;
    }
    EXPECT_EQ(testing_support::run_body([] {
                  screen::set_graphics_mode();
                  screen::plot_point(-32768.5f, 5);  // rounds to the even -32768, which fits
              }).status,
              0);
}

TEST(Fill, PaintsTheWholeEmptyScreenAndStopsAtItsOwnColour) {
    auto result = testing_support::run_body([] {
        screen::set_graphics_mode();
        screen::set_colour(3);
        // The fill starts above this line and must stop at it, so rows 0 to 200 end up in colour 3
        // and the rows below stay 0.
        screen::draw_line(0, 200, screen_width - 1, 200);  // a border of the fill colour
        screen::flood_fill(100, 100, 3);
    });
    for (int y = 0; y < screen_height; ++y) {
        for (int x = 0; x < screen_width; ++x) {
            ASSERT_EQ(screen_model::at(result.pixels, x, y), y <= 200 ? 3 : 0) << x << "," << y;
        }
    }
    result = testing_support::run_body([] {
        screen::set_graphics_mode();
        screen::clear_screen();
        screen::flood_fill(100, 100, 3);
        // Colour 4 would show up in the check below if a start outside the screen painted
        // anything.
        screen::flood_fill(-1, 5, 4);  // outside: nothing
    });
    for (auto p : result.pixels) ASSERT_EQ(p, 3);
}

// The 4-connected region of pixels not of colour f round (x0, y0) repainted,
// pixel by pixel.
screen::Pixels model_fill(screen::Pixels pixels, int x0, int y0, int f) {
    // A pixel may be pushed several times; it is tested when popped, and repeats are dropped
    // because it already has colour f. Each repaint removes one pixel from the region, so the loop
    // ends.
    std::vector<std::pair<int, int>> pending{{x0, y0}};
    while (!pending.empty()) {
        const auto [x, y] = pending.back();
        pending.pop_back();
        // The bounds tests come first because the pixel may only be read for a position on the
        // screen.
        if (x < 0 || x >= screen_width || y < 0 || y >= screen_height || screen_model::at(pixels, x, y) == f)
            continue;
        pixels[screen_model::index(x, y)] = static_cast<std::uint8_t>(f);
        pending.insert(pending.end(), {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}});
    }
    return pixels;
}

// Short rows of random colours, the fill colour among them, at every column:
// the fill's runs start and end at every place within a row.
TEST(Fill, RepaintsExactlyTheRegionRoundTheStartAmongScatteredRows) {
    for (const int segments : {300, 3000, 12000}) {
        SCOPED_TRACE(segments);
        // Seeding with the segment count makes every run draw the same scene.
        std::mt19937 random(static_cast<unsigned>(segments));
        std::vector<Line> rows;
        std::vector<int> colours;
        for (int i = 0; i < segments; ++i) {
            const int x = static_cast<int>(random() % screen_width),
                      y = static_cast<int>(random() % screen_height);
            // A row is 1 to 24 pixels long and may run past the right edge: from x = 639 it can
            // reach 662, so clipping takes part too.
            rows.push_back({x, y, x + static_cast<int>(random() % 24), y});
            // About two rows in three take the fill colour outright, which gives the fill plenty
            // of borders.
            colours.push_back(random() % 3 == 0 ? static_cast<int>(random() % 16) : 3);
        }
        auto scene = [&](bool fill) {
            return testing_support::run_body([&, fill] {
                       screen::set_graphics_mode();
                       for (std::size_t i = 0; i < rows.size(); ++i) {
                           screen::set_colour(colours[i]);
                           const auto& [x1, y1, x2, y2] = rows[i];
                           screen::draw_line(static_cast<float>(x1), static_cast<float>(y1),
                                             static_cast<float>(x2), static_cast<float>(y2));
                       }
                       // The start pixel is set to colour 0 after the rows; had a row left it in
                       // colour 3, the model would stop at once and the comparison would show
                       // nothing.
                       screen::set_colour(0);
                       screen::plot_point(101, 100);
                       if (fill) screen::flood_fill(101, 100, 3);
                   })
                .pixels;
        };
        // Both scenes draw the same rows; one is filled by the screen, the other by the model.
        EXPECT_EQ(screen_model::differences(scene(true), model_fill(scene(false), 101, 100, 3)), "");
    }
}

}  // namespace
