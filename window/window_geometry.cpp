/*
 * Works out sizes in whole pixels: how large a window opens on a desktop, how small it may get,
 * and where the picture lies inside it. The window sizes come from the usable desktop, less a
 * frame allowance or as a share of it, and window_size returns the minimum size at once when that
 * is narrower than the screen. picture_rect depends on the output size alone.
 */
#include "window/window_geometry.h"

#include <algorithm>

#include "screen/screen_services.h"

namespace window {

namespace {

// The largest size of the screen's proportions within room, filling one side.
Size four_thirds_within(Size room) {
    // Cross-multiplying compares the two proportions without a division, so rounding cannot pick
    // the wrong side.
    if (room.width * screen::screen_height <= room.height * screen::screen_width)
        return {room.width, room.width * screen::screen_height / screen::screen_width};
    return {room.height * screen::screen_width / screen::screen_height, room.height};
}

}  // namespace

int window_scale(Size usable_desktop) {
    const int across = (usable_desktop.width - frame_allowance_width) / screen::screen_width;
    const int down = (usable_desktop.height - frame_allowance_height) / screen::screen_height;
    // A desktop smaller than one screen plus the allowance divides to zero or less; the scale
    // still stays at 1.
    return std::max(1, std::min(across, down));
}

Size minimum_window_size(Size usable_desktop) {
    const Size room{usable_desktop.width - frame_allowance_width,
                    usable_desktop.height - frame_allowance_height};
    if (room.width >= screen::screen_width && room.height >= screen::screen_height)
        return {screen::screen_width, screen::screen_height};
    // Whole multiples of 4 x 3, as a new window.
    const int unit = std::max(1, std::min(room.width / 4, room.height / 3));
    return {4 * unit, 3 * unit};
}

Size window_size(Size usable_desktop) {
    const Size smallest = minimum_window_size(usable_desktop);
    if (smallest.width < screen::screen_width) return smallest;
    // Whole multiples of 4 x 3, so that the window itself has no bars.
    const int unit = std::min(usable_desktop.width * window_fill_tenths / 10 / 4,
                              usable_desktop.height * window_fill_tenths / 10 / 3);
    const Size fill{4 * unit, 3 * unit};
    const int whole = window_scale(usable_desktop);
    // A whole multiple wins from nine tenths of the fill's width: with a fill 1000 wide, from 900
    // on.
    if (whole * screen::screen_width * 10 >= fill.width * 9 || fill.width < screen::screen_width)
        return {screen::screen_width * whole, screen::screen_height * whole};
    return fill;
}

Rect picture_rect(Size output) {
    const Size picture = four_thirds_within(output);
    // One offset is 0; an odd spare pixel falls to the right or bottom.
    return {(output.width - picture.width) / 2, (output.height - picture.height) / 2, picture.width,
            picture.height};
}

}  // namespace window
