// The simulator's start-up, screen frame, storyline and key loop, and its way
// out. Every change on the screen answers one key: nothing moves by itself.
#include <array>
#include <string>
#include <string_view>

#include "screen/screen_services.h"
#include "simulator/darnepok.h"
#include "simulator/simulator.h"
#include "textdisplay/figures.h"
#include "textdisplay/font_file.h"
#include "textdisplay/text_drawing.h"

namespace simulator {

int story_step = 0;
int shown_step = 0;

namespace {

constexpr std::string_view title = " SIMULATOR LORPAVIN ";
constexpr std::string_view makers_notice =
    " darnepok - simulator van de dwarsscheepse tewaterlating - LORPAVIN team ";
constexpr std::string_view closing_notice =
    "darnepok - simulator van de dwarsscheepse tewaterlating - LORPAVIN team";

constexpr int caption_row = 28;

// One caption per story step, shown centred on the caption row.
constexpr std::array<std::string_view, step_count> caption_table{
    " Het casco van het schip is klaar... ",
    " ...en ligt klaar voor terwaterlating. ",
    " iedereen opgelet !!! ",
    " De bootwerkers laten het schip terwater gaan. ",
    " Het schip glijdt van de helling af. ",
    " Het zal nu voor het eerst... ",
    " ...water onder haar kiel hebben. ",
    " Nog enkele tienden van een seconde. ",
    " Contact !!! - Het schip raakt water. ",
    " Zal het drijven... ? ",
    " Gelukkig het schip drijft !!! ",
};

std::string_view caption(int step) { return caption_table.at(static_cast<std::size_t>(step - 1)); }

constexpr textdisplay::Line caption_box[] = {
    {111, 431, 512, 431}, {111, 448, 512, 448}, {111, 431, 111, 448}, {512, 431, 512, 448}};
constexpr textdisplay::Line scene_frame[] = {
    {16, 40, 624, 40}, {16, 408, 624, 408}, {16, 40, 16, 408}, {624, 40, 624, 408}};

// The sky colour over the whole screen, the title and footer bars, the caption
// box and the scene frame.
void draw_frame() {
    screen::set_graphics_mode();
    screen::clear_screen();
    screen::set_text_window(1, 29);
    screen::flood_fill(100, 100, 3);
    screen::set_colour(13);
    screen::locate(1, 1);
    screen::print_text(std::string(80, ' '), true);
    textdisplay::draw_centred(title, 1);
    screen::locate(30, 1);
    // No new line on row 30: it would scroll the picture up.
    screen::print_text(std::string(80, ' '), false);
    textdisplay::draw_centred(makers_notice, 30);
    textdisplay::draw_centred(std::string(50, ' '), caption_row);
    screen::set_colour(12);
    textdisplay::draw_lines(caption_box);
    textdisplay::draw_lines(scene_frame);
}

void show_step(int step) {
    screen::set_colour(0);
    show_pose(step);
    screen::set_colour(14);
    textdisplay::draw_centred(caption(step), caption_row);
}

// Waits for a key; shown_step keeps the step that is on the screen.
std::string wait_for_key() {
    std::string key;
    while (key.empty()) {
        shown_step = story_step;
        key = screen::poll_key();
    }
    return key;
}

[[noreturn]] void leave() {
    screen::set_text_mode();
    screen::clear_screen();
    screen::set_colour(7);
    screen::print_text(closing_notice, true);
    screen::print_text("", true);
    screen::end_program();
}

// Only the last character of a key text counts: the Right and Left arrows'
// scan codes are those of "M" and "K", so the capitals act as the arrows.
void key_loop() {
    for (;;) {
        const std::string key = wait_for_key();
        switch (key.back()) {
            case screen::control::escape:
                leave();
            case 'M':
                change_step(1);
                break;
            case 'K':
                change_step(-1);
                break;
            default:
                break;
        }
    }
}

void body() {
    textdisplay::set_font_file(std::string(font_file));
    start_up();
    key_loop();
}

void stop() { leave(); }

}  // namespace

void start_up() {
    story_step = 0;
    shown_step = 0;
    draw_frame();
    draw_scene();
    show_step(1);
    story_step = 1;
}

void change_step(int change) {
    story_step += change;
    if (story_step == 0) {
        story_step = 1;
        screen::beep();
    } else if (story_step == step_count + 1) {
        story_step = step_count;
        screen::beep();
    } else {
        clear_step();
        show_step(story_step);
    }
}

const screen::Program& program() {
    static const screen::Program darnepok{"darnepok", body, stop};
    return darnepok;
}

}  // namespace simulator
