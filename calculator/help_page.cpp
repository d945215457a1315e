// The help page: a fixed page of text, left on any key.
#include <array>
#include <string>
#include <string_view>

#include "calculator/calculator.h"
#include "screen/screen_services.h"
#include "textdisplay/text_drawing.h"

namespace calculator {

namespace {

// The position is where the text is drawn; the colour is the number handed to set_colour.
struct HelpLine {
    std::string_view text;
    float x, y;
    int colour;
};

// Keep lines of one colour together, as help_page sets the colour only where it changes, and keep
// each y within the 41 to 407 that clear_page repaints.
constexpr std::array<HelpLine, 12> help_lines{{
    {"HELP", 260, 50, 4},
    {"In dit programma kunt u kiezen uit twee berekeningen:", 25, 80, 15},
    {"1e berekening van de snelheid / tijdsduur en verloop schip", 25, 96, 14},
    {"2e berekening van de krachten tijdens hellingsfase", 25, 112, 14},
    {"Toets in het menu respectievelijk een 1 of 2 om berekening", 25, 128, 15},
    {"weer te geven.", 25, 144, 15},
    {"Het is mogelijk bepaalde omstandigheden te veranderen door", 25, 176, 15},
    {"3 te kiezen. En dan het nummer dat naast het gegeven staat.", 25, 192, 15},
    {"U kunt dan een eigen getal invoeren. Er moet wel vermeld", 25, 208, 15},
    {"worden dat de computer niet alles slikt: bijvoorbeeld een", 25, 224, 15},
    {"hellingshoek van 90 graden.", 25, 240, 15},
    {"EEN ONDERDEEL IS ALTIJD TE VERLATEN DOOR ESC TE DRUKKEN", 25, 272, 14},
}};

constexpr std::string_view help_prompt = "Help - druk ESC om naar menu te gaan";

}  // namespace

void help_page() {
    // No line has colour -1, so the first one always sets its own.
    int colour = -1;
    for (const HelpLine& line : help_lines) {
        // The twelve lines need five colour changes: 4, 15, 14, 15, 14.
        if (line.colour != colour) {
            colour = line.colour;
            screen::set_colour(colour);
        }
        textdisplay::draw_text(line.text, line.x, line.y);
    }
    // With no hints, close_page waits through wait_for_key, so the shared hint counter and
    // reference time stay as they were.
    close_page(help_prompt, {});
}

}  // namespace calculator
