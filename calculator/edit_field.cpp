// The one-line entry field: overwrite-only typing into a fixed row of cells,
// with empty places shown as fill dots.
#include <string>

#include "calculator/calculator.h"
#include "screen/screen_services.h"

namespace calculator {

namespace {

// Stands for an empty place on the screen only; the buffer holds a space there.
constexpr char fill_dot = '\xFA';

// Places count from 1, so place 1 falls on the field's first column.
void place_cursor(int row, int column, int place) {
    screen::set_text_window();
    screen::locate(row, column + place - 1, 1);
}

// A typed space shows as a dot too, so it looks the same as an empty place.
void show_place(int row, int column, int place, char shown) {
    place_cursor(row, column, place);
    screen::print_text(std::string(1, shown == ' ' ? fill_dot : shown), false);
}

// Returns only a non-empty key, which is what lets edit_field read key[0] unchecked.
std::string read_key(int row, int column, int place) {
    std::string key;
    while (key.empty()) {
        place_cursor(row, column, place);
        key = screen::poll_key();
    }
    return key;
}

}  // namespace

// On Enter or a full field the result is always exactly as many characters as there are places,
// with spaces where nothing was typed; Escape gives an empty string. At the top of each pass the
// place lies between 1 and the number of places, which keeps the buffer index in range.
std::string edit_field(int row, int column, int places) {
    int place = 1;
    std::string buffer(static_cast<std::size_t>(places), ' ');
    place_cursor(row, column, place);
    screen::print_text(std::string(static_cast<std::size_t>(places), fill_dot), false);
    for (;;) {
        std::string key = read_key(row, column, place);
        int code = static_cast<unsigned char>(key[0]);
        if (code == screen::control::enter) return buffer;
        // Code 0 introduces an extended key, whose scan code is the second character.
        if (code == 0) {
            char scan_code = key.size() > 1 ? key[1] : '\0';
            if (scan_code == screen::scan::right) {
                ++place;
            } else if (scan_code == screen::scan::left) {
                --place;
            } else if (scan_code == screen::scan::del) {
                buffer[static_cast<std::size_t>(place - 1)] = ' ';
                show_place(row, column, place, ' ');
            }
        } else if (code < 32) {
            if (code == screen::control::backspace && place > 1) {
                --place;
                buffer[static_cast<std::size_t>(place - 1)] = ' ';
                show_place(row, column, place, ' ');
            }
        } else {
            buffer[static_cast<std::size_t>(place - 1)] = key[0];
            show_place(row, column, place, key[0]);
            ++place;
        }
        // Only the left arrow gets here; backspace in the first place is ignored without a beep.
        if (place < 1) {
            place = 1;
            screen::beep();
        }
        // Typing or pressing the right arrow in the last place ends the entry without Enter: with
        // 8 places, 8 becomes 9.
        if (place > places) return buffer;
        if (code == screen::control::escape) return "";
    }
}

}  // namespace calculator
