// The graphics screen: mode set-up, the palette, clearing, lines, points, fill.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "screen/fatal_error.h"
#include "screen_state.h"

namespace screen {

const std::array<Rgb, 16> palette = {{
    {0, 0, 0},
    {0, 0, 170},
    {0, 170, 0},
    {0, 170, 170},
    {170, 0, 0},
    {170, 0, 170},
    {170, 85, 0},
    {170, 170, 170},
    {85, 85, 85},
    {85, 85, 255},
    {85, 255, 85},
    {85, 255, 255},
    {255, 85, 85},
    {255, 85, 255},
    {255, 255, 85},
    {255, 255, 255},
}};

namespace {

// A single-precision coordinate rounded half to even; exact in float, and much
// cheaper than the extended-precision path, which matters at one call a pixel.
int coordinate(float value) {
    // Adding and taking away 2^23 leaves a float below 2^23 rounded to a whole
    // number in the default rounding mode, half to even, as nearbyint does.
    constexpr float two_to_23 = 0x1p23f;
    const float whole = std::fabs(value) < two_to_23
                            ? std::copysign((std::fabs(value) + two_to_23) - two_to_23, value)
                            : value;
    if (!(whole >= -32768.0f && whole <= 32767.0f)) fatal_error(Failure::overflow);
    return static_cast<int>(whole);
}

bool on_screen(int x, int y) { return x >= 0 && x < screen_width && y >= 0 && y < screen_height; }

void set_pixel(int x, int y, int colour) {
    detail::state().pixels[static_cast<std::size_t>(y * screen_width + x)] =
        static_cast<std::uint8_t>(colour);
}

// The error-term walk of a line from (x1, y1), calling visit for each pixel;
// both end points are visited.
template <typename Visit>
void walk_line(int x1, int y1, int a, int b, bool x_major, int y_step, Visit visit) {
    int x = x1, y = y1;
    long e = 4L * a - b;
    for (int m = 0; m <= b; ++m) {
        visit(x, y);
        const bool minor_step = e >= 0;
        e += minor_step ? 4L * (a - b) : 4L * a;
        if (x_major) {
            ++x;
            if (minor_step) y += y_step;
        } else {
            y += y_step;
            if (minor_step) ++x;
        }
    }
}

void draw_unclipped(int x1, int y1, int a, int b, bool x_major, int y_step, int colour) {
    std::uint8_t* const screen = detail::state().pixels.data();
    const auto c = static_cast<std::uint8_t>(colour);
    if (x_major && a == 0) {  // a row: the walk never steps off it
        std::fill_n(screen + static_cast<std::size_t>(y1 * screen_width + x1), b + 1, c);
        return;
    }
    walk_line(x1, y1, a, b, x_major, y_step,
              [&](int x, int y) { screen[static_cast<std::size_t>(y * screen_width + x)] = c; });
}

// The fill's scans of a row, a word of eight pixels at a time where they can.
using Word = std::uint64_t;
constexpr Word every_byte(std::uint8_t b) { return Word{0x0101010101010101u} * b; }
Word word_at(const std::uint8_t* p) {
    Word w;
    std::memcpy(&w, p, sizeof w);
    return w;
}
bool has_zero_byte(Word w) { return ((w - every_byte(1)) & ~w & every_byte(0x80)) != 0; }

// The first i in [from, to) with line[i] == f, or to.
int next_of(const std::uint8_t* line, int from, int to, std::uint8_t f) {
    const Word fs = every_byte(f);
    while (to - from >= 8 && !has_zero_byte(word_at(line + from) ^ fs)) from += 8;
    while (from < to && line[from] != f) ++from;
    return from;
}

// The first i in [from, to) with line[i] != f, or to.
int next_not_of(const std::uint8_t* line, int from, int to, std::uint8_t f) {
    const Word fs = every_byte(f);
    while (to - from >= 8 && word_at(line + from) == fs) from += 8;
    while (from < to && line[from] == f) ++from;
    return from;
}

// The last i in [from, to) with line[i] == f, or from - 1.
int last_of(const std::uint8_t* line, int from, int to, std::uint8_t f) {
    const Word fs = every_byte(f);
    while (to - from >= 8 && !has_zero_byte(word_at(line + to - 8) ^ fs)) to -= 8;
    while (to > from && line[to - 1] != f) --to;
    return to - 1;
}

void draw_clipped(int x1, int y1, int a, int b, bool x_major, int y_step, int colour) {
    walk_line(x1, y1, a, b, x_major, y_step, [&](int x, int y) {
        if (on_screen(x, y)) set_pixel(x, y, colour);
    });
}

}  // namespace

void set_graphics_mode() {
    auto& s = detail::state();
    if (s.graphics) return;
    s.pixels.fill(0);
    detail::texts_cleared();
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
        detail::texts_cleared();
        s.row = s.window_top;
        detail::display().drew();
    } else {
        s.row = 1;
    }
    s.column = 1;
}

void plot_point(float x, float y) {
    const int px = coordinate(x), py = coordinate(y);
    auto& s = detail::state();
    if (!s.graphics || !on_screen(px, py)) return;
    s.pixels[static_cast<std::size_t>(py * screen_width + px)] = static_cast<std::uint8_t>(s.colour);
    if (s.display) s.display->drew();
}

// Both end points drawn, from the left end: b + 1 pixels along the major axis,
// stepping along the minor one by the error term e = 4a - b (pixel m then lies
// floor(a*m/b + 3/4) steps along it). Pixels off the screen are clipped away,
// so the visible part of a line is exactly the part of the whole line there.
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
    const int dx = x2 - x1, dy = y2 - y1;
    const int y_step = dy < 0 ? -1 : 1;
    const bool x_major = dx > std::abs(dy);
    const int b = x_major ? dx : std::abs(dy);
    const int a = x_major ? std::abs(dy) : dx;
    const bool whole_line_on_screen = on_screen(x1, y1) && on_screen(x2, y2);
    if (whole_line_on_screen) {
        draw_unclipped(x1, y1, a, b, x_major, y_step, s.colour);
    } else {
        draw_clipped(x1, y1, a, b, x_major, y_step, s.colour);
    }
    if (y1 == y2) detail::row_painted(x1, x2, y1);
    detail::display().drew();
}

// Scan-line fill with an explicit stack: repaints the 4-connected region of
// pixels not of colour f around the start.
void flood_fill(float fx, float fy, int fill_colour) {
    const int x0 = coordinate(fx), y0 = coordinate(fy);
    if (fill_colour < 0 || fill_colour > 15) fatal_error(Failure::illegal_function_call);
    auto& s = detail::state();
    if (!s.graphics || !on_screen(x0, y0)) return;
    const auto f = static_cast<std::uint8_t>(fill_colour);
    auto row = [&](int y) { return s.pixels.data() + static_cast<std::size_t>(y * screen_width); };
    if (row(y0)[x0] == f) return;
    std::vector<std::pair<int, int>> pending{{x0, y0}};
    int filled_left = x0, filled_right = x0, filled_top = y0, filled_bottom = y0;
    while (!pending.empty()) {
        auto [x, y] = pending.back();
        pending.pop_back();
        std::uint8_t* line = row(y);
        if (line[x] == f) continue;
        const int left = last_of(line, 0, x, f) + 1;
        const int right = next_of(line, x + 1, screen_width, f) - 1;
        std::fill(line + left, line + right + 1, f);
        filled_left = std::min(filled_left, left);
        filled_right = std::max(filled_right, right);
        filled_top = std::min(filled_top, y);
        filled_bottom = std::max(filled_bottom, y);
        for (int ny : {y - 1, y + 1}) {
            if (ny < 0 || ny >= screen_height) continue;
            // Each run of pixels not of colour f below or above the filled one.
            const std::uint8_t* next = row(ny);
            const int end = right + 1;
            for (int i = next_not_of(next, left, end, f); i < end;
                 i = next_not_of(next, next_of(next, i, end, f), end, f))
                pending.emplace_back(i, ny);
        }
    }
    detail::area_filled(filled_left, filled_right, filled_top, filled_bottom, fill_colour);
    detail::display().drew();
}

const Pixels& pixels() { return detail::state().pixels; }
bool in_graphics_mode() { return detail::state().graphics; }

}  // namespace screen
