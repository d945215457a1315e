// The fixed scene: the brown quay with the slipway on top of it on the right,
// the water band on the left, and their two labels. Drawn once, at start-up,
// on the cyan sky that start-up paints.
#include "screen/screen_services.h"
#include "simulator/simulator.h"
#include "textdisplay/text_drawing.h"

namespace simulator {

namespace {

void draw_quay_block() {
    for (int i = 1; i <= 135; ++i) screen::draw_line(320, 265 + i, 615, 265 + i);
}

// The lines fan out from the quay edge (320,265); their far ends are one
// pixel apart, so the triangle is covered without gaps, and the last one
// (i = 65) is the horizontal line that closes it against the quay block.
void draw_slipway_wedge() {
    for (int i = 1; i <= 65; ++i) screen::draw_line(320, 265, 615, 200 + i);
}

void draw_water_band() {
    for (int i = 1; i <= 125; i += 3) screen::draw_line(25, 275 + i, 319, 275 + i);
}

}  // namespace

void draw_scene() {
    screen::set_colour(6);
    draw_quay_block();
    draw_slipway_wedge();
    screen::set_colour(0);
    textdisplay::draw_text("KADE + HELLING", 390, 295);
    screen::set_colour(9);
    draw_water_band();
    screen::set_colour(0);
    textdisplay::draw_text("WATER", 135, 350);
}

}  // namespace simulator
