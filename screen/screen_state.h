// The one screen state that every operation of the screen services reads and
// changes. Private to the screen library.
#pragma once

#include <string>

#include "screen/display.h"
#include "screen/screen_services.h"
#include "texts_state.h"

namespace screen::detail {

struct ScreenState {
    Pixels pixels{};
    bool graphics = false;
    int colour = 7;
    int row = 1;
    int column = 1;  // 81: past the end of the row
    int window_top = 1;
    int window_bottom = 25;
    int cursor_flag = 0;
    KeyBuffer keys;
    Display* display = nullptr;
    std::string program_name;
    ShownTextsState texts;
};

// Inline: every pixel written goes through it.
inline ScreenState screen_state;
inline ScreenState& state() { return screen_state; }
// The display of the running program; the fatal report ends a call without one.
Display& display();
// Starts a new line at the cursor, scrolling the text window when needed.
void new_line();

}  // namespace screen::detail
