// The calculator's program-wide state, shared by all its pages.
#include "calculator/calculator.h"

namespace calculator {

float quay_height = 0;
float quay_length = 0;
float third_setting = 0;
float ship_mass = 0;
float slope_angle = 0;

float weight = 0;
float normal_force = 0;
float resultant_force = 0;
float acceleration = 0;

float hint_counter = 0;
float hint_reference_time = 0;

// body calls this ahead of start_up, so the five values that load_settings then reads stay in
// place; run after it, this would set them back to zero.
void reset_state() {
    quay_height = quay_length = third_setting = ship_mass = slope_angle = 0;
    weight = normal_force = resultant_force = acceleration = 0;
    hint_counter = hint_reference_time = 0;
}

}  // namespace calculator
