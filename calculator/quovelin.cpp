// The calculator as a program: start-up, the menu it runs, and its way out.
#include <string>
#include <string_view>

#include "calculator/calculator.h"
#include "calculator/quovelin.h"
#include "screen/screen_services.h"
#include "textdisplay/font_file.h"

namespace calculator {

namespace {

constexpr std::string_view closing_notice =
    "Einde van quovelin, de berekening van de tewaterlating - LORPAVIN team";

void start_up() {
    load_settings();
    draw_frame();
}

void body() {
    textdisplay::set_font_file(std::string(font_file));
    reset_state();
    start_up();
    menu_loop();
}

}  // namespace

void stop() {
    screen::set_text_mode();
    screen::print_text(closing_notice, true);
    screen::end_program();
}

const screen::Program& program() {
    static const screen::Program quovelin{"quovelin", body, stop};
    return quovelin;
}

}  // namespace calculator
