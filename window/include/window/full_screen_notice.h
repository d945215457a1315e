// A notice (where a screenshot went, why a recording stopped) drawn on the
// picture in full screen, where the window's title cannot be seen. It goes
// into the frame shown on the display only, after the screen's conversion:
// it is never part of the screen, a screenshot or a recording.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "window/window_geometry.h"

namespace window {

// Where a notice stands in an output and how its text is broken into lines:
// in the black bar below the picture when it fits there, else at the foot of
// the bar to the left of it, else over the lower edge of the picture. Its
// glyphs are the screen's own 8 x 16 ones at the picture's whole scale (1
// below 2x), or smaller where that lets the notice into a bar.
struct NoticeLayout {
    Rect box;  // the notice's black box, its text inside a margin
    int scale = 1;
    std::vector<std::string> lines;  // code page 437
};

// The fewest glyphs a line of the notice in a bar holds.
inline constexpr int notice_least_columns = 12;

// text: code page 437. Lines break at spaces where a word fits, inside a word
// where it does not.
NoticeLayout notice_layout(Size output, Rect picture, std::string_view text);

// Draws the notice into a buffer of its box's size whose rows are pitch
// pixels apart: ink for the glyphs' pixels, paper for the rest.
void draw_notice(const NoticeLayout& layout, std::uint32_t* box, int pitch, std::uint32_t ink,
                 std::uint32_t paper);

}  // namespace window
