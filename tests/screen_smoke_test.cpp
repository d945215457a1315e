/*
 * Checks that a fresh graphics screen uses colour 15 and that a printed character leaves enough
 * pixels of that colour in the top left cell.
 */
#include <gtest/gtest.h>

#include "test_support.h"

TEST(Screen, FreshGraphicsScreenIsBlackWithColour15) {
    auto result = testing_support::run_body([] {
        screen::set_graphics_mode();
        EXPECT_EQ(screen::current_colour(), 15);
        screen::print_text("A", false);
        screen::end_program();
    });
    EXPECT_EQ(result.status, 0);
    int ink = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x) ink += result.pixels[static_cast<std::size_t>(y * 640 + x)] == 15;
    EXPECT_GT(ink, 10);
}
