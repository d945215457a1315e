// Where the 640 x 480 screen stands in the desktop window: pure arithmetic,
// kept apart from SDL so that it can be checked without a window.
#pragma once

namespace window {

struct Size {
    int width = 0;
    int height = 0;
    bool operator==(const Size&) const = default;
};

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Rect&) const = default;
};

// Room left round the window for its frame and title bar, which the desktop
// only reports once the window is on the screen.
inline constexpr int frame_allowance_width = 16;
inline constexpr int frame_allowance_height = 48;

// The share of the desktop's usable area, in tenths, that a new window fills.
inline constexpr int window_fill_tenths = 9;

// The largest whole scale at which the window, with its frame, fits the
// desktop's usable area; 1 when not even that fits.
int window_scale(Size usable_desktop);

// The smallest size the window may take: 640 x 480 where that fits the
// desktop's usable area with the window's frame; on a smaller desktop the
// largest 4:3 size that does.
Size minimum_window_size(Size usable_desktop);

// A new window's size: the largest 4:3 size within about 90% of the desktop's
// usable area, never below the smallest size. A whole scale that fits the desktop
// and comes within 10% of that size is taken instead, so that a common
// screen shows the pixels exactly.
Size window_size(Size usable_desktop);

// The screen's picture in an output of the given pixel size: the largest
// picture of the screen's proportions that fits, centred, with black bars
// round it.
Rect picture_rect(Size output);

}  // namespace window
