// The screen services both programs stand on: one 640 x 480, 16-colour graphics
// screen with 80 x 30 text cells, key polling, the clock, the bell, text-to-number
// conversion, the fatal error report and the program's end.
//
// There is one screen state, shared by every drawing operation. No operation
// returns an error: an invalid argument ends the program with the fatal error
// report (see fatal_error.h).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace screen {

inline constexpr int screen_width = 640;
inline constexpr int screen_height = 480;
inline constexpr int text_columns = 80;
inline constexpr int text_rows = 30;
inline constexpr int cell_width = 8;
inline constexpr int cell_height = 16;

// 8-bit red, green, blue levels of the 16 palette colours.
struct Rgb {
    std::uint8_t red, green, blue;
};
extern const std::array<Rgb, 16> palette;

// Sets up the graphics screen: every pixel colour 0, colour 15, text window
// rows 1 to 29, cursor at row 1, column 1. A second call changes nothing.
void set_graphics_mode();
// Back to the text screen (the terminal): colour 7, cursor at row 1, column 1.
void set_text_mode();
// Every pixel colour 0 and the cursor to column 1 of the window's top row.
void clear_screen();
// Rows 1 to 30 as the text window; the cursor to row 1, column 1.
void set_text_window();
// Rows top to bottom as the text window; the cursor to row top, column 1.
void set_text_window(int top, int bottom);
void set_colour(int colour);
// Row inside the text window or row 30; column 1 to 80. The cursor flag is
// stored, but the graphics screen never shows a cursor.
void locate(int row, int column);
void locate(int row, int column, int cursor_flag);
// Prints text (code page 437 bytes) at the cursor in the current colour.
void print_text(std::string_view text, bool new_line);
// Coordinates are rounded half to even; whole-number arguments pass unchanged.
void draw_line(float x1, float y1, float x2, float y2);
void plot_point(float x, float y);
void flood_fill(float x, float y, int fill_colour);
// "" when no key waits; one character; or NUL followed by the scan code.
std::string poll_key();
// Called between the blocks of long work that draws nothing: the display
// stays responsive, and a stop asked for meanwhile (the window closed, a stop
// signal) ends the work, the program stopping as its own way out does.
void keep_responsive();
// Seconds since midnight, in hundredths.
float clock_seconds();
// Before a poll in a wait that watches the clock: nothing the program shows
// changes by the clock for the next `seconds`, so the poll may sleep as long.
void expect_clock_change_in(double seconds);
void beep();
// A number beyond the range of double ends the program with "Overflow".
double text_to_number(std::string_view text);
// As text_to_number, but a number beyond the range of double reads as an
// infinity of its sign.
double text_to_number_or_infinity(std::string_view text);
// Ends the program with exit status 0.
[[noreturn]] void end_program();

// The control characters that keys make.
namespace control {
inline constexpr char enter = 13, escape = 27, backspace = 8, tab = 9;
}
inline constexpr std::string_view escape_key{&control::escape, 1};

// Scan codes of the extended keys (keys without a character); F1 to F10 are
// consecutive.
namespace scan {
inline constexpr char up = 72, down = 80, left = 75, right = 77, home = 71, end = 79, page_up = 73,
                      page_down = 81, insert = 82, del = 83, f1 = 59, f10 = 68, f11 = '\x85', f12 = '\x86',
                      back_tab = 15;
}
// The key text of an extended key: NUL, then its scan code.
inline std::string extended_key(char scan_code) { return std::string{'\0', scan_code}; }

// Read-only views of the screen state, for displays, tools and tests.
using Pixels = std::array<std::uint8_t, screen_width * screen_height>;
const Pixels& pixels();
inline std::uint8_t pixel(int x, int y) { return pixels()[static_cast<std::size_t>(y * screen_width + x)]; }
bool in_graphics_mode();
int current_colour();
int cursor_row();
int cursor_column();  // 81 when past the end of the row
int text_window_top();
int text_window_bottom();
// Keys that have arrived and that the program has not read yet.
std::size_t keys_waiting();

}  // namespace screen
