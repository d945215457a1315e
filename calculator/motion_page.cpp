// The launch motion page: a slope phase with constant acceleration and no
// friction, then a free fall from the quay edge, shown as three graphs (Vx and
// Vy against time, height against distance) and five results.
#include <cmath>
#include <string_view>

#include "calculator/calculator.h"
#include "screen/number_model.h"
#include "screen/screen_services.h"
#include "textdisplay/figures.h"
#include "textdisplay/number_format.h"
#include "textdisplay/text_drawing.h"

namespace calculator {

namespace {

using screen::divide;
using screen::extended;
using screen::store;
using textdisplay::draw_labels;
using textdisplay::draw_lines;
using textdisplay::Label;
using textdisplay::Line;

constexpr float half_gravity = gravity / 2;
constexpr float full_height = 104;  // pixels reached by the largest value of a graph
constexpr float full_width = 170;
constexpr float tick_scale = 0.8f;  // full height / axis height, 104 / 130
constexpr float half = 0.5f;
constexpr float kilo = 1000;
constexpr float plot_step = 0.01f;
constexpr double radians_per_degree = 0.017453292522222223;

// Per graph: vertical axis, horizontal axis, then its four ticks.
constexpr Line axes[] = {
    {80, 70, 80, 200},    {80, 200, 250, 200},  {77, 70, 83, 70},     {77, 135, 83, 135},
    {165, 198, 165, 202}, {250, 198, 250, 202}, {383, 70, 383, 200},  {383, 200, 553, 200},
    {380, 70, 386, 70},   {380, 135, 386, 135}, {468, 198, 468, 202}, {553, 198, 553, 202},
    {383, 254, 383, 384}, {383, 384, 553, 384}, {380, 254, 386, 254}, {380, 319, 386, 319},
    {468, 382, 468, 386}, {553, 382, 553, 386},
};
constexpr Line dividers[] = {{320, 41, 320, 407}, {17, 226, 623, 226}};
constexpr Label axis_names[] = {{"Vx(m/s)", 15, 45}, {"Vy(m/s)", 318, 45}, {"Y(m)", 318, 232},
                                {"t(s)", 250, 193},  {"t(s)", 553, 193},   {"X(m)", 553, 373}};
constexpr Label origin_labels[] = {{"0", 53, 204}, {"0", 356, 204}, {"0", 356, 386}};
constexpr Label result_labels[] = {
    {"Afgelegde weg  :         m", 20, 240},   {"Tijdsduur      :         s", 20, 272},
    {"Vy bij raken w.:         m/s", 20, 304}, {"Hoek vec. vy/vx:         \xF8", 20, 336},
    {"Omgez. energie :         kj", 20, 368},
};
constexpr float result_x = 192;

// The page's quantities, computed once per visit.
struct Motion {
    float slope_time, fall_time, total_time, contact_vy, exit_speed, total_distance, total_drop;
    float vx_scale, time_scale, vy_scale, x_scale, y_scale;
};

extended slope_radians() { return extended{slope_angle} * extended{radians_per_degree}; }

// L cos(alpha), the horizontal run of the slope; evaluated the same way wherever
// it is used, so it is worked out once.
extended slope_run() { return extended{quay_length} * screen::cos(slope_radians()); }

Motion compute_motion() {
    const extended a = acceleration, h = quay_height, length = quay_length;
    Motion m{};
    m.slope_time = store(divide(screen::square_root(2 * length * a) * 1, a));
    m.fall_time = store(screen::square_root(divide(h, half_gravity)));
    m.total_time = store(extended{m.slope_time} + m.fall_time);
    m.contact_vy = store(extended{m.fall_time} * gravity);
    m.exit_speed = store(a * m.slope_time);
    m.total_distance = store(slope_run() + extended{m.exit_speed} * m.fall_time);
    m.total_drop = store(h + screen::fabs(length * screen::sin(slope_radians())));
    m.vx_scale = store(divide(full_height, m.exit_speed));
    m.time_scale = store(divide(full_width, m.total_time));
    m.vy_scale = store(divide(full_height, m.contact_vy));
    m.x_scale = store(divide(full_width, m.total_distance));
    m.y_scale = store(divide(full_height, m.total_drop));
    return m;
}

void draw_number(float value, float digit_count, float x, float y) {
    textdisplay::draw_text(textdisplay::format_number(value, digit_count), x, y);
}

// The tick labels; the Vx axis is labelled from the third setting and the
// height axis from the quay height, not from the values behind their scales.
void draw_tick_labels(const Motion& m) {
    const extended tt = m.total_time, xt = m.total_distance, vy = m.contact_vy;
    const extended x3 = third_setting, h = quay_height;
    draw_number(m.total_time, 3, 220, 204);
    draw_number(store(tt * half), 3, 134, 204);
    draw_number(m.total_time, 3, 523, 204);
    draw_number(store(tt * half), 3, 437, 204);
    draw_number(m.total_distance, 3, 523, 387);
    draw_number(store(xt * half), 3, 437, 387);
    draw_number(store(divide(x3, tick_scale)), 3, 20, 63);
    draw_number(store(divide(x3 * half, tick_scale)), 3, 20, 128);
    draw_number(store(divide(vy, tick_scale)), 3, 323, 63);
    draw_number(store(divide(vy * half, tick_scale)), 3, 323, 128);
    draw_number(store(divide(h, tick_scale)), 3, 323, 247);
    draw_number(store(divide(h * half, tick_scale)), 3, 323, 313);
}

// One pass per column offset p, with p stepping 0.01 in single precision: the
// accumulated rounding makes 16,902 passes from 1 to 170.
void plot_curves(const Motion& m) {
    const extended a = acceleration, h = quay_height, run = slope_run();
    const float ts = m.slope_time;
    bool slipway_drawn = false;
    for (float p = 1; !(p > full_width); p = store(extended{p} + plot_step)) {
        const float t = store(divide(p, m.time_scale));
        float gx = 0, gy = 0, py = 0, qx = 0;
        if (t < ts) {
            gx = store(a * t * m.vx_scale);
            // The slipway line belongs to every pass of the slope phase, but its end
            // points are the same on each, and every pass draws in its colour only:
            // nothing between the passes draws over it in another colour, so the line
            // drawn on the phase's first pass is the picture of it drawn on all.
            if (!slipway_drawn) {
                screen::draw_line(383, store(384 - extended{m.total_drop} * m.y_scale),
                                  store(run * m.x_scale + 383), store(384 - h * m.y_scale));
                slipway_drawn = true;
            }
        } else {
            gx = store(extended{m.exit_speed} * m.vx_scale);
        }
        if (t > ts) {
            const extended tau = extended{t} - ts;
            gy = store(tau * gravity * m.vy_scale);
            py = store((h - tau * tau * half_gravity) * m.y_scale);
            qx = store((run + tau * m.exit_speed) * m.x_scale);
        }
        // The points are worked out before any is plotted: the long doubles then
        // stay in registers up to the calls, which keep none.
        const float x1 = store(80 + extended{p}), y1 = store(200 - extended{gx});
        const float x2 = store(383 + extended{p}), y2 = store(200 - extended{gy});
        const float x3 = store(383 + extended{qx}), y3 = store(384 - extended{py});
        screen::plot_point(x1, y1);
        screen::plot_point(x2, y2);
        if (t > ts) screen::plot_point(x3, y3);
    }
}

void draw_results(const Motion& m) {
    screen::set_colour(5);
    draw_labels(result_labels);
    screen::set_colour(0);
    draw_number(m.total_distance, 5, result_x, 240);
    draw_number(m.total_time, 5, result_x, 272);
    draw_number(m.contact_vy, 5, result_x, 304);
    const extended vy = m.contact_vy;
    draw_number(store(screen::atan(divide(vy, third_setting)) * extended{degrees_per_radian}), 5, result_x,
                336);
    draw_number(store(divide(extended{ship_mass} * gravity * quay_height, kilo)), 5, result_x, 368);
}

}  // namespace

void motion_page() {
    screen::set_colour(15);
    draw_lines(axes);
    screen::set_colour(12);
    draw_lines(dividers);
    screen::set_colour(5);
    draw_labels(axis_names);
    compute_forces();
    const Motion m = compute_motion();
    screen::set_colour(0);
    draw_labels(origin_labels);
    draw_tick_labels(m);
    screen::set_colour(14);
    plot_curves(m);
    draw_results(m);
    close_result_page("Verloop / berekeningen in 3 grafieken");
}

}  // namespace calculator
