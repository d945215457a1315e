#include "canvas_picture.h"

#include <emscripten.h>

#include <cstddef>
#include <vector>

#include "screen/screen_services.h"

namespace {

// The largest canvas made: the screen 6 times across and down, well within
// what browsers let a canvas hold; the page shows a larger picture by
// stretching that.
constexpr std::size_t max_canvas_pixels = 36u * screen::screen_width * screen::screen_height;

std::vector<std::uint8_t> frame;
int frame_width = 0, frame_height = 0;
scaling::OutputColours frame_colours{};
std::vector<std::uint32_t> own_size, scaled;

}  // namespace

namespace web {

void keep_frame(const std::uint8_t* pixels, int width, int height, const scaling::OutputColours& colours) {
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    frame.assign(pixels, pixels + count);
    frame_width = width;
    frame_height = height;
    frame_colours = colours;
    own_size.resize(count);
    for (std::size_t i = 0; i < count; ++i) own_size[i] = colours[frame[i] & 15];
}

const std::uint32_t* frame_at_own_size() { return own_size.data(); }

const std::uint32_t* frame_at_size(int width, int height) {
    if (width <= 0 || height <= 0 || frame.empty()) return nullptr;
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (count > max_canvas_pixels) return nullptr;
    scaled.resize(count);
    scaling::scale_picture(frame.data(), frame_width, frame_height, frame_colours, scaled.data(), width,
                           height);
    return scaled.data();
}

}  // namespace web

extern "C" {

EMSCRIPTEN_KEEPALIVE const std::uint32_t* lorpavin_draw(int width, int height) {
    return web::frame_at_size(width, height);
}

EMSCRIPTEN_KEEPALIVE const std::uint32_t* lorpavin_frame() { return web::frame_at_own_size(); }

}  // extern "C"
