// The force model of the ship on the slipway, and the page that shows it with
// its fixed explanatory figure.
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

using screen::extended;
using textdisplay::draw_labels;
using textdisplay::draw_lines;
using textdisplay::Label;
using textdisplay::Line;

// Each line is x1, y1, x2, y2, with y growing downwards. The figure is fixed: its slope does not
// follow the slope angle setting.
constexpr Line quay[] = {{50, 125, 50, 210}, {50, 125, 175, 140}, {50, 210, 175, 210}, {175, 140, 175, 210}};
constexpr Line hull[] = {
    {140, 134, 215, 144}, {140, 134, 130, 100}, {215, 144, 238, 118}, {130, 100, 238, 118}};
// Weight, normal force and resultant force: each a shaft and two head strokes.
constexpr Line arrows[] = {
    {175, 139, 175, 220}, {175, 220, 172, 218}, {175, 220, 178, 218},
    {175, 139, 193, 70},  {193, 70, 190, 72},   {193, 70, 196, 73},
    {175, 139, 220, 145}, {220, 145, 216, 148}, {220, 145, 216, 141},
};
constexpr Label figure_labels[] = {
    {"Fz", 170, 210}, {"Fn", 175, 50}, {"Fres", 220, 140}, {"fig. 1", 64, 160}};
// The gap before each N is left for the number, which draw_values puts on the same y.
constexpr Label force_labels[] = {
    {"Zwaartekracht (Fz)  :          N", 20, 240},
    {"Normaalkracht (Fn)  :          N", 20, 272},
    {"Res.  kracht (Fres) :          N", 20, 304},
};
constexpr float value_x = 240;

// The order of the values must match force_labels, since the index pairs them: weight at y 240,
// normal force at 272, resultant at 304.
void draw_values() {
    screen::set_colour(0);
    const float values[] = {weight, normal_force, resultant_force};
    for (std::size_t i = 0; i < 3; ++i) {
        textdisplay::draw_text(textdisplay::format_number(values[i], 5), value_x, force_labels[i].y);
    }
}

}  // namespace

// Order matters: both components use the weight already rounded to single precision, and the
// acceleration uses the stored resultant. With 1000 kg on 30 degrees, the weight is 9810 N, the
// normal force about 8496 N, the resultant 4905 N and the acceleration 4.905 m/s^2. The motion
// page calls this as well, before it reads the acceleration.
void compute_forces() {
    const extended radians = extended{slope_angle} / extended{degrees_per_radian};
    weight = screen::store(extended{ship_mass} * gravity);
    normal_force = screen::store(extended{weight} * screen::cos(radians));
    resultant_force = screen::store(extended{weight} * screen::sin(radians));
    acceleration = screen::store(screen::divide(resultant_force, ship_mass));
}

// The forces are worked out anew on each visit, so edited settings show at once. The colour stays
// current until it is set again, so each set_colour must come before the shapes it is meant for.
void forces_page() {
    compute_forces();
    screen::set_colour(0);
    draw_lines(quay);
    screen::set_colour(15);
    draw_lines(hull);
    screen::set_colour(14);
    draw_lines(arrows);
    screen::set_colour(0);
    draw_labels(figure_labels);
    screen::set_colour(5);
    draw_labels(force_labels);
    draw_values();
    close_result_page("Krachten in hellingfase");
}

}  // namespace calculator
