// The graphics screen: mode set-up, the palette, clearing, lines, points, fill.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "fatal_error.h"
#include "screen_state.h"

namespace screen {

const std::array<Rgb, 16> palette = {{
    {0, 0, 0},       {0, 0, 170},     {0, 170, 0},     {0, 170, 170},
    {170, 0, 0},     {170, 0, 170},   {170, 85, 0},    {170, 170, 170},
    {85, 85, 85},    {85, 85, 255},   {85, 255, 85},   {85, 255, 255},
    {255, 85, 85},   {255, 85, 255},  {255, 255, 85},  {255, 255, 255},
}};

namespace {

// A single-precision coordinate rounded half to even; exact in float, and much
// cheaper than the extended-precision path, which matters at one call a pixel.
int coordinate(float value) {
    const float whole = std::nearbyint(value);
    if (!(whole >= -32768.0f && whole <= 32767.0f)) fatal_error(Failure::overflow);
    return static_cast<int>(whole);
}

bool on_screen(int x, int y) { return x >= 0 && x < screen_width && y >= 0 && y < screen_height; }

void set_pixel(int x, int y, int colour) {
    detail::state().pixels[static_cast<std::size_t>(y * screen_width + x)] =
        static_cast<std::uint8_t>(colour);
}

}  // namespace

void set_graphics_mode() {
    auto& s = detail::state();
    if (s.graphics) return;
    s.pixels.fill(0);
    s.graphics = true;
    s.colour = 15;
    s.window_top = 1;
    s.window_bottom = 29;
    s.row = 1;
    s.column = 1;
    detail::display().open_graphics(s.program_name);
    detail::display().drew();
}

void set_text_mode() {
    auto& s = detail::state();
    if (s.graphics) detail::display().close_graphics();
    s.graphics = false;
    s.colour = 7;
    s.window_top = 1;
    s.window_bottom = 25;
    s.row = 1;
    s.column = 1;
}

void clear_screen() {
    auto& s = detail::state();
    if (s.graphics) {
        s.pixels.fill(0);
        s.row = s.window_top;
        detail::display().drew();
    } else {
        s.row = 1;
    }
    s.column = 1;
}

void plot_point(float x, float y) {
    int px = coordinate(x);
    int py = coordinate(y);
    if (!detail::state().graphics || !on_screen(px, py)) return;
    set_pixel(px, py, detail::state().colour);
    detail::display().drew();
}

// Pixel m of a line lies m steps along the major axis and floor(a*m/b + 3/4)
// steps along the minor one. Pixels off the screen are clipped away, so the
// visible part of a line is exactly the part of the whole line on the screen.
void draw_line(float fx1, float fy1, float fx2, float fy2) {
    int x1 = coordinate(fx1), y1 = coordinate(fy1), x2 = coordinate(fx2), y2 = coordinate(fy2);
    auto& s = detail::state();
    if (!s.graphics) return;
    if (std::max(x1, x2) < 0 || std::min(x1, x2) >= screen_width || std::max(y1, y2) < 0 ||
        std::min(y1, y2) >= screen_height) {
        return;
    }
    if (x1 > x2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const long dx = x2 - x1;
    const long dy = y2 - y1;
    const int y_step = dy < 0 ? -1 : 1;
    const bool x_major = dx > std::labs(dy);
    const long b = x_major ? dx : std::labs(dy);
    const long a = x_major ? std::labs(dy) : dx;
    for (long m = 0; m <= b; ++m) {
        const long minor = b == 0 ? 0 : (4 * a * m + 3 * b) / (4 * b);
        const long x = x1 + (x_major ? m : minor);
        const long y = y1 + y_step * (x_major ? minor : m);
        if (on_screen(static_cast<int>(x), static_cast<int>(y))) {
            set_pixel(static_cast<int>(x), static_cast<int>(y), s.colour);
        }
    }
    detail::display().drew();
}

// Scan-line fill with an explicit stack: repaints the 4-connected region of
// pixels not of colour f around the start.
void flood_fill(float fx, float fy, int fill_colour) {
    int x0 = coordinate(fx), y0 = coordinate(fy);
    if (fill_colour < 0 || fill_colour > 15) fatal_error(Failure::illegal_function_call);
    auto& s = detail::state();
    if (!s.graphics || !on_screen(x0, y0)) return;
    auto at = [&](int x, int y) { return s.pixels[static_cast<std::size_t>(y * screen_width + x)]; };
    if (at(x0, y0) == fill_colour) return;
    std::vector<std::pair<int, int>> pending{{x0, y0}};
    while (!pending.empty()) {
        auto [x, y] = pending.back();
        pending.pop_back();
        if (at(x, y) == fill_colour) continue;
        int left = x, right = x;
        while (left > 0 && at(left - 1, y) != fill_colour) --left;
        while (right < screen_width - 1 && at(right + 1, y) != fill_colour) ++right;
        for (int i = left; i <= right; ++i) set_pixel(i, y, fill_colour);
        for (int ny : {y - 1, y + 1}) {
            if (ny < 0 || ny >= screen_height) continue;
            bool in_run = false;
            for (int i = left; i <= right; ++i) {
                bool open = at(i, ny) != fill_colour;
                if (open && !in_run) pending.emplace_back(i, ny);
                in_run = open;
            }
        }
    }
    detail::display().drew();
}

const Pixels& pixels() { return detail::state().pixels; }
bool in_graphics_mode() { return detail::state().graphics; }

}  // namespace screen
