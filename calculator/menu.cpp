// The main menu: the five choices, each page entered on a cleared page area.
#include <string>
#include <string_view>

#include "calculator/calculator.h"
#include "screen/screen_services.h"
#include "textdisplay/figures.h"
#include "textdisplay/text_drawing.h"

namespace calculator {

namespace {

using textdisplay::draw_labels;
using textdisplay::Label;

constexpr std::string_view menu_prompt = "Maak uw keuze uit 1 t/m 5";

constexpr Label menu_entries[] = {
    {"MENU", 290, 50},
    {"1 - Berekening snelheden, verloop", 40, 82},
    {"2 - Berekening krachten", 40, 114},
    {"3 - Aanpassen gegevens", 40, 146},
    {"4 - Help", 40, 178},
    {"5 - Stoppen", 40, 210},
};

void draw_menu() {
    screen::set_colour(5);
    draw_labels(menu_entries);
    screen::set_colour(14);
    textdisplay::draw_centred(menu_prompt, hint_row);
}

// Runs the page chosen by key and tells whether it was a choice at all.
bool run_choice(const std::string& key) {
    void (*page)() = nullptr;
    if (key == "1") page = motion_page;
    if (key == "2") page = forces_page;
    if (key == "3") page = data_screen;
    if (key == "4") page = help_page;
    if (key == "5" || key == screen::escape_key) stop();
    if (!page) return false;
    clear_page();
    page();
    return true;
}

}  // namespace

void menu_loop() {
    for (;;) {
        draw_menu();
        while (!run_choice(wait_for_key())) {
        }
    }
}

}  // namespace calculator
