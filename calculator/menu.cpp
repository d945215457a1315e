// The calculator's start-up, its title frame, the main menu and the stop.
#include <string>
#include <string_view>

#include "calculator.h"
#include "font_file.h"
#include "page_drawing.h"
#include "quovelin.h"
#include "screen_services.h"
#include "text_drawing.h"

namespace quovelin {

namespace {

using textdisplay::draw_centred;
using textdisplay::draw_text;

constexpr std::string_view title_text = " BEREKENING LORPAVIN ";
constexpr std::string_view makers_notice =
    "quovelin - berekening van de dwarsscheepse tewaterlating - LORPAVIN team";
constexpr std::string_view closing_notice =
    "Einde van quovelin, de berekening van de tewaterlating - LORPAVIN team";
constexpr std::string_view menu_prompt = "Maak uw keuze uit 1 t/m 5";
constexpr std::string_view escape_key = "\x1b";

constexpr Line hint_box[] = {
    {111, 431, 512, 431}, {111, 448, 512, 448}, {111, 431, 111, 448}, {512, 431, 512, 448}};
constexpr Line page_frame[] = {
    {16, 40, 624, 40}, {16, 408, 624, 408}, {16, 40, 16, 408}, {624, 40, 624, 408}};

constexpr Label menu_entries[] = {
    {"MENU", 290, 50},
    {"1 - Berekening snelheden, verloop", 40, 82},
    {"2 - Berekening krachten", 40, 114},
    {"3 - Aanpassen gegevens", 40, 146},
    {"4 - Help", 40, 178},
    {"5 - Stoppen", 40, 210},
};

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
    draw_centred(std::string(50, ' '), 28);
}

void start_up() {
    load_settings();
    screen::set_graphics_mode();
    screen::clear_screen();
    screen::set_text_window(1, 29);
    screen::flood_fill(100, 100, 3);
    draw_bars();
    screen::set_colour(12);
    draw_lines(hint_box);
    draw_lines(page_frame);
}

void draw_menu() {
    screen::set_colour(5);
    draw_labels(menu_entries);
    screen::set_colour(14);
    draw_centred(menu_prompt, 28);
}

// Every key, extended keys included, compares greater than the text of code 0.
std::string wait_for_key() {
    const std::string no_key(1, '\0');
    std::string key;
    do {
        key = screen::poll_key();
    } while (!(key > no_key));
    return key;
}

void stop() {
    screen::set_text_mode();
    screen::print_text(closing_notice, true);
    screen::end_program();
}

// Runs the page chosen by key and tells whether it was a choice at all.
bool run_choice(const std::string& key) {
    void (*page)() = nullptr;
    if (key == "1") page = motion_page;
    if (key == "2") page = forces_page;
    if (key == "3") page = data_screen;
    if (key == "4") page = help_page;
    if (key == "5" || key == escape_key) stop();
    if (!page) return false;
    clear_page();
    page();
    return true;
}

void menu_loop() {
    for (;;) {
        draw_menu();
        while (!run_choice(wait_for_key())) {
        }
    }
}

void body() {
    textdisplay::set_font_file("courier.pfn");
    reset_state();
    start_up();
    menu_loop();
}

}  // namespace

const screen::Program& program() {
    static const screen::Program quovelin{"quovelin", body, stop};
    return quovelin;
}

}  // namespace quovelin
