// The simulator's step change: the old pose erased, the upper water band
// mended, the new pose drawn and the caption rewritten.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "headless/headless_display.h"
#include "screen/program.h"
#include "simulator/simulator.h"
#include "textdisplay/font_file.h"

namespace {

// Walks 1 to 11 and back again, one step change per iteration, on the
// screen that start-up drew.
void walk(benchmark::State& state) {
    simulator::start_up();
    int direction = 1;
    for (auto _ : state) {
        if (simulator::story_step + direction < 1 ||
            simulator::story_step + direction > simulator::step_count) {
            direction = -direction;
        }
        simulator::shown_step = simulator::story_step;
        simulator::change_step(direction);
    }
}

void BM_step_change(benchmark::State& state) {
    // The labels read the shipped font; nothing is written there.
    const auto here = std::filesystem::current_path();
    std::filesystem::current_path(std::filesystem::path(LORPAVIN_SOURCE_DIR) / "data");
    textdisplay::set_font_file("test.pfn");
    headless::HeadlessDisplay display;
    screen::Program program{"darnepok", [&state] { walk(state); }, [] {}};
    screen::run_program(program, display);
    std::filesystem::current_path(here);
}
BENCHMARK(BM_step_change);

}  // namespace
