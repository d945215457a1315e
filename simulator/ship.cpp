// The ship: its hull's cross-section as a tilted square, the table of its
// eleven poses, and the erase before every step change.
#include <array>
#include <cmath>
#include <string>

#include "screen/number_model.h"
#include "screen/screen_services.h"
#include "simulator/simulator.h"
#include "textdisplay/text_drawing.h"

namespace simulator {

namespace {

struct Pose {
    float tilt, y, x;
};

// One row per story step: resting on the slipway (1 to 3), sliding down it
// (4 to 8), touching the water (9), heeling (10) and floating upright (11).
constexpr std::array<Pose, step_count> pose_table{{
    {6.2f, 250, 380},
    {6.2f, 250, 380},
    {6.2f, 250, 380},
    {6.2f, 253, 365},
    {6.2f, 256, 350},
    {6.2f, 259, 335},
    {6.2f, 262, 320},
    {6.2f, 265, 305},
    {7.3f, 275, 275},
    {12.5f, 296, 250},
    {0.0f, 320, 150},
}};

// The first 17 water lines, y 276 to 324: no pose reaches lower.
void draw_upper_water_band() {
    for (int i = 1; i <= 50; i += 3) screen::draw_line(25, 275 + i, 319, 275 + i);
}

// A side projected on one axis, with its fraction dropped.
float cut(screen::extended value) { return screen::store(screen::trunc(value)); }

}  // namespace

// The tilt values are meant for the factor 2 pi, not pi: a tilt of 6.2 turns
// the hull by 12.4 degrees.
void draw_ship(float tilt, float y, float x) {
    const float t = screen::store(screen::extended{tilt} / 180.0f * 6.283185308);
    const float a = cut(100 * screen::cos(screen::extended{t}));
    const float b = cut(100 * screen::sin(screen::extended{t}));
    const float x1 = x + a, y1 = y - b;
    const float x3 = x - b, y3 = y - a;
    const float x2 = x - b + a, y2 = y - b - a;
    screen::draw_line(x, y, x1, y1);
    screen::draw_line(x, y, x3, y3);
    screen::draw_line(x3, y3, x2, y2);
    screen::draw_line(x2, y2, x1, y1);
}

void show_pose(int k) {
    const Pose& pose = pose_table.at(static_cast<std::size_t>(k - 1));
    draw_ship(pose.tilt, pose.y, pose.x);
}

void clear_step() {
    screen::set_colour(3);
    show_pose(shown_step);
    screen::set_colour(9);
    draw_upper_water_band();
    textdisplay::draw_centred(std::string(50, ' '), 28);
}

}  // namespace simulator
