#include "window_geometry.h"

#include <algorithm>

#include "screen_services.h"

namespace screen {

int window_scale(Size usable_desktop) {
    const int across = (usable_desktop.width - frame_allowance_width) / screen_width;
    const int down = (usable_desktop.height - frame_allowance_height) / screen_height;
    return std::max(1, std::min(across, down));
}

Size window_size(Size usable_desktop) {
    const int scale = window_scale(usable_desktop);
    return {screen_width * scale, screen_height * scale};
}

Rect picture_rect(Size output) {
    const int scale = std::min(output.width / screen_width, output.height / screen_height);
    Size picture{screen_width * scale, screen_height * scale};
    if (scale < 1) {
        // Too small for even one pixel per pixel: shrink, keeping 4:3.
        picture = output.width * screen_height <= output.height * screen_width
                      ? Size{output.width, output.width * screen_height / screen_width}
                      : Size{output.height * screen_width / screen_height, output.height};
    }
    return {(output.width - picture.width) / 2, (output.height - picture.height) / 2, picture.width,
            picture.height};
}

}  // namespace screen
