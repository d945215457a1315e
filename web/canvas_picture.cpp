#include "canvas_picture.h"

#include <emscripten.h>

#include <cstddef>
#include <memory>
#include <vector>

#include "screen/screen_services.h"

namespace {

// The largest canvas made: the screen 6 times across and down, well within
// what browsers let a canvas hold; the page shows a larger picture by
// stretching that.
constexpr std::size_t max_canvas_pixels = 36u * screen::screen_width * screen::screen_height;

// Pixels the next call writes over at once: room for count of them, their
// old values left as they are (no zeros written first).
class Buffer {
public:
    std::uint32_t* room(std::size_t count) {
        if (count > size_) {
            pixels_.reset(new std::uint32_t[count]);
            size_ = count;
        }
        return pixels_.get();
    }

private:
    std::unique_ptr<std::uint32_t[]> pixels_;
    std::size_t size_ = 0;
};

std::vector<std::uint8_t> frame;
int frame_width = 0, frame_height = 0;
scaling::OutputColours frame_colours{};
Buffer own_size, scaled;

}  // namespace

namespace web {

void keep_frame(const std::uint8_t* pixels, int width, int height, const scaling::OutputColours& colours) {
    frame.assign(pixels, pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    frame_width = width;
    frame_height = height;
    frame_colours = colours;
}

// Made only when asked for: the canvas shows the scaled frame.
const std::uint32_t* frame_at_own_size() {
    std::uint32_t* const out = own_size.room(frame.size());
    for (std::size_t i = 0; i < frame.size(); ++i) out[i] = frame_colours[frame[i] & 15];
    return out;
}

const std::uint32_t* frame_at_size(int width, int height) {
    if (width <= 0 || height <= 0 || frame.empty()) return nullptr;
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (count > max_canvas_pixels) return nullptr;
    std::uint32_t* const out = scaled.room(count);
    scaling::scale_picture(frame.data(), frame_width, frame_height, frame_colours, out, width, height);
    return out;
}

}  // namespace web

extern "C" {

EMSCRIPTEN_KEEPALIVE const std::uint32_t* lorpavin_draw(int width, int height) {
    return web::frame_at_size(width, height);
}

EMSCRIPTEN_KEEPALIVE const std::uint32_t* lorpavin_frame() { return web::frame_at_own_size(); }

}  // extern "C"
