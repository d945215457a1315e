// Where the 640 x 480 screen stands in the desktop window: pure arithmetic,
// kept apart from SDL so that it can be checked without a window.
#pragma once

namespace screen {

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

// The largest whole scale at which the window, with its frame, fits the
// desktop's usable area; 1 when not even that fits.
int window_scale(Size usable_desktop);
Size window_size(Size usable_desktop);

// The screen's picture in an output of the given pixel size: the largest whole
// scale that fits, centred, with black bars round it. An output smaller than
// the screen gets the largest picture of the screen's proportions that fits.
Rect picture_rect(Size output);

}  // namespace screen
