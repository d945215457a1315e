// The frame that start-up draws and every page leaves standing: the title and
// footer bars, the hint box and the page frame; and the page area cleared
// inside it.
#include <string>
#include <string_view>

#include "calculator/calculator.h"
#include "screen/screen_services.h"
#include "textdisplay/figures.h"
#include "textdisplay/text_drawing.h"

namespace calculator {

namespace {

using textdisplay::draw_centred;
using textdisplay::draw_lines;
using textdisplay::Line;

constexpr std::string_view title_text = " BEREKENING LORPAVIN ";
constexpr std::string_view makers_notice =
    "quovelin - berekening van de dwarsscheepse tewaterlating - LORPAVIN team";

constexpr Line hint_box[] = {
    {111, 431, 512, 431}, {111, 448, 512, 448}, {111, 431, 111, 448}, {512, 431, 512, 448}};
constexpr Line page_frame[] = {
    {16, 40, 624, 40}, {16, 408, 624, 408}, {16, 40, 16, 408}, {624, 40, 624, 408}};

// Text printing paints its cells black: 80 blanks make a bar.
void draw_bars() {
    const std::string full_row(80, ' ');
    screen::set_colour(13);
    screen::locate(1, 1);
    screen::print_text(full_row, true);
    draw_centred(title_text, 1);
    screen::locate(30, 1);
    screen::print_text(full_row, false);
    draw_centred(makers_notice, 30);
    draw_centred(std::string(50, ' '), hint_row);
}

}  // namespace

void draw_frame() {
    screen::set_graphics_mode();
    screen::clear_screen();
    screen::set_text_window(1, 29);
    screen::flood_fill(100, 100, 3);
    draw_bars();
    screen::set_colour(12);
    draw_lines(hint_box);
    draw_lines(page_frame);
}

void clear_page() {
    screen::set_colour(3);
    for (int y = 41; y <= 407; ++y) {
        screen::draw_line(17, static_cast<float>(y), 623, static_cast<float>(y));
    }
    draw_centred(std::string(50, ' '), hint_row);
}

}  // namespace calculator
