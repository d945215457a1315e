// The full-screen notice: where it stands beside the picture, how its text is
// broken into lines, and its glyphs, the screen's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "screen/glyphs.h"
#include "window/full_screen_notice.h"
#include "window/window_geometry.h"

namespace {

using window::NoticeLayout;
using window::Rect;
using window::Size;

const std::string saved = "quovelin: screenshot saved as ~/Pictures/quovelin-20261225-103512.png";

bool inside(const Rect& inner, const Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

bool overlaps(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Where the notice goes: in the bar below the picture, else at the foot of
// the bar to its left, else over the picture's lower edge, and always whole
// within the output.
TEST(FullScreenNotice, StandsInABlackBarWhereThereIsOneElseOverTheLowerEdge) {
    enum class Place { below, left, over };
    struct Case {
        const char* name;
        Size output;
        Place place;
        int scale;
    };
    const Case cases[] = {
        {"1920x1080 leaves bars beside the picture", {1920, 1080}, Place::left, 2},
        {"1366x768 leaves narrower bars beside it", {1366, 768}, Place::left, 1},
        {"640x600 leaves bars above and below", {640, 600}, Place::below, 1},
        {"1280x1024 leaves bars too low for 2x glyphs", {1280, 1024}, Place::below, 1},
        {"1600x1200 leaves no bars", {1600, 1200}, Place::over, 2},
        {"1300x975 leaves a bar of a pixel", {1300, 976}, Place::over, 2},
        {"640x480 leaves none at 1x", {640, 480}, Place::over, 1},
    };
    for (const Case& c : cases) {
        const Rect picture = window::picture_rect(c.output);
        const NoticeLayout layout = window::notice_layout(c.output, picture, saved);
        EXPECT_EQ(layout.scale, c.scale) << c.name;
        EXPECT_TRUE(inside(layout.box, {0, 0, c.output.width, c.output.height})) << c.name;
        const int bottom = layout.box.y + layout.box.height;
        switch (c.place) {
            case Place::below:
                EXPECT_FALSE(overlaps(layout.box, picture)) << c.name;
                EXPECT_GE(layout.box.y, picture.y + picture.height) << c.name;
                break;
            case Place::left:
                EXPECT_FALSE(overlaps(layout.box, picture)) << c.name;
                EXPECT_LE(layout.box.x + layout.box.width, picture.x) << c.name;
                EXPECT_GT(bottom, c.output.height * 3 / 4) << c.name;
                break;
            case Place::over:
                EXPECT_TRUE(overlaps(layout.box, picture)) << c.name;
                EXPECT_EQ(bottom, c.output.height) << c.name;
                break;
        }
        const int glyph = 8 * layout.scale;
        for (const std::string& line : layout.lines)
            EXPECT_LE(static_cast<int>(line.size()) * glyph, layout.box.width) << c.name << ": " << line;
        EXPECT_EQ(layout.box.height,
                  static_cast<int>(layout.lines.size()) * 16 * layout.scale + 8 * layout.scale)
            << c.name;
    }
}

// Lines break at spaces, and inside a word only where the word is longer
// than a line; nothing of the text is lost.
TEST(FullScreenNotice, BreaksItsTextAtSpacesAndLongWordsWhereTheLineEnds) {
    // 1920x1080: a 240-pixel bar, 14 glyphs of 16 pixels inside the margins.
    const NoticeLayout layout =
        window::notice_layout({1920, 1080}, window::picture_rect({1920, 1080}), saved);
    const std::vector<std::string> lines = {"quovelin:",      "screenshot",     "saved as",
                                            "~/Pictures/quo", "velin-20261225", "-103512.png"};
    EXPECT_EQ(layout.lines, lines);
    const NoticeLayout wide = window::notice_layout({640, 600}, window::picture_rect({640, 600}), saved);
    EXPECT_EQ(wide.lines, std::vector<std::string>{saved});
}

// Each glyph pixel is the screen font's at the notice's scale, ink on paper,
// inside a margin of paper.
TEST(FullScreenNotice, DrawsTheScreensOwnGlyphsInkOnPaper) {
    constexpr std::uint32_t ink = 0xFFFFFF, paper = 0x000001, untouched = 0xABCDEF;
    const NoticeLayout layout =
        window::notice_layout({1920, 1080}, window::picture_rect({1920, 1080}), "Ab\xF8");
    ASSERT_EQ(layout.scale, 2);
    ASSERT_EQ(layout.lines, std::vector<std::string>{"Ab\xF8"});
    const int pitch = layout.box.width + 3;
    std::vector<std::uint32_t> box(static_cast<std::size_t>(pitch * layout.box.height), untouched);
    window::draw_notice(layout, box.data(), pitch, ink, paper);
    auto at = [&](int x, int y) { return box[static_cast<std::size_t>(y * pitch + x)]; };
    for (int y = 0; y < layout.box.height; ++y) {
        for (int x = 0; x < pitch; ++x) {
            std::uint32_t expected = paper;
            const int gx = x - 8, gy = y - 8;
            if (x >= layout.box.width) {
                expected = untouched;
            } else if (gx >= 0 && gy >= 0 && gx < 3 * 16 && gy < 32) {
                const std::uint8_t* rows = screen::glyph_rows(static_cast<unsigned char>("Ab\xF8"[gx / 16]));
                if (rows[gy / 2] & (0x80 >> (gx % 16 / 2))) expected = ink;
            }
            ASSERT_EQ(at(x, y), expected) << x << "," << y;
        }
    }
}

}  // namespace
