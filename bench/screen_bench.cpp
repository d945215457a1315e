// The screen services' drawing operations, on the headless screen.
#include <benchmark/benchmark.h>

#include <string>

#include "headless/headless_display.h"
#include "screen/program.h"
#include "screen/screen_services.h"

namespace {

// Runs the benchmark loop inside a program on the headless screen, so that the
// operations see a set-up graphics screen as they do in the programs.
void run_inside_program(benchmark::State& state, void (*operation)(benchmark::State&)) {
    headless::HeadlessDisplay display;
    screen::Program program{"bench",
                            [&state, operation] {
                                screen::set_graphics_mode();
                                operation(state);
                            },
                            [] {}};
    screen::run_program(program, display);
}

void BM_plot_point(benchmark::State& state) {
    run_inside_program(state, [](benchmark::State& s) {
        float x = 0;
        for (auto _ : s) {
            screen::plot_point(x, 240.5f);
            x = x < 639 ? x + 1 : 0;
        }
    });
}
BENCHMARK(BM_plot_point);

void BM_draw_line_full_width(benchmark::State& state) {
    run_inside_program(state, [](benchmark::State& s) {
        for (auto _ : s) screen::draw_line(0, 100, 639, 140);
    });
}
BENCHMARK(BM_draw_line_full_width);

void BM_print_text_80_cells(benchmark::State& state) {
    run_inside_program(state, [](benchmark::State& s) {
        const std::string row(80, 'W');
        for (auto _ : s) {
            screen::locate(10, 1);
            screen::print_text(row, false);
        }
    });
}
BENCHMARK(BM_print_text_80_cells);

void BM_clear_screen(benchmark::State& state) {
    run_inside_program(state, [](benchmark::State& s) {
        for (auto _ : s) screen::clear_screen();
    });
}
BENCHMARK(BM_clear_screen);

// A fill of most of the screen, as the programs' backgrounds are: the cleared
// screen with a line across it, filled below the line.
void BM_flood_fill_screen(benchmark::State& state) {
    run_inside_program(state, [](benchmark::State& s) {
        for (auto _ : s) {
            screen::clear_screen();
            screen::set_colour(1);
            screen::draw_line(0, 16, 639, 16);
            screen::flood_fill(100, 100, 3);
        }
    });
}
BENCHMARK(BM_flood_fill_screen);

}  // namespace
