// The calculator's program-wide state and the procedures its pages share.
// Every page reads and writes this state directly.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace calculator {

inline constexpr float gravity = 9.81f;  // m/s^2
inline constexpr double degrees_per_radian = 57.29577950560105;

// The text row of the hints, the prompts and the pages' captions.
inline constexpr float hint_row = 28;

// The five settings, read from quovelin.dat (see settings.cpp).
extern float quay_height;    // m
extern float quay_length;    // m
extern float third_setting;  // m/s
extern float ship_mass;      // kg
extern float slope_angle;    // degrees

// Set by compute_forces.
extern float weight;           // N
extern float normal_force;     // N
extern float resultant_force;  // N
extern float acceleration;     // m/s^2

// The hint rotation shared by all pages that wait.
extern float hint_counter;
extern float hint_reference_time;

// Resets all of the above to 0, as at program start.
void reset_state();

void load_settings();
void compute_forces();

// Draws the frame that stays for the whole run, on a new graphics screen.
void draw_frame();
// Repaints the page area and blanks the hint row; leaves colour 3 current.
void clear_page();
// The page waiting loop: rotates the given hints every four seconds until a
// key is read, and gives that key back.
std::string page_wait(const std::vector<std::string_view>& hints);
// The wait for the next key with no hints (the menu's, the help page's):
// polling only, the clock unread.
std::string wait_for_key();
// The end of a page: its caption on the hint row in colour 14, the wait for a
// key with the hints rotating (if it has any), and the page area cleared.
void close_page(std::string_view caption, const std::vector<std::string_view>& hints);
// The end of a result page: the caption comes round again after the notes
// on the resistance and on the way back to the menu.
void close_result_page(std::string_view caption);

// The main menu, until the program stops.
[[noreturn]] void menu_loop();
// The calculator's way out: the closing notice on the text screen.
[[noreturn]] void stop();

// The pages, each entered after clear_page; each ends with clear_page.
void motion_page();
void forces_page();
void data_screen();
void help_page();

// The one-line entry field: row, first column, places.
std::string edit_field(int row, int column, int places);

}  // namespace calculator
