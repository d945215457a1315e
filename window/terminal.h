// The text screen of a program in a desktop window: the terminal it was
// started from. Text is code page 437 inside the programs and UTF-8 here.
#pragma once

#include <string_view>

namespace window {

void write_terminal(std::string_view cp437_text);
// Standard error, unless it is the very terminal the text screen writes to,
// which already shows the text.
void write_terminal_error(std::string_view cp437_text, bool text_screen_shows_it);
// One key from the terminal when standard input is one: keys typed before are
// discarded, the key is read without echo and the terminal is left as it was.
// Returns at once when standard input is not a terminal, and early when a
// signal interrupts the wait.
void wait_for_terminal_key();

}  // namespace window
