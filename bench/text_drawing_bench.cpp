// draw_text reopens the font file on every call and reads one record per
// character; these figures show what a page's labels cost that way.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>
#include <system_error>

#include "headless/headless_display.h"
#include "screen/program.h"
#include "screen/screen_services.h"
#include "textdisplay/font_file.h"
#include "textdisplay/number_format.h"
#include "textdisplay/text_drawing.h"

namespace {

namespace fs = std::filesystem;

// A scratch folder holding the calculator's font file, made the working
// folder for the benchmark's lifetime.
class FontFolder {
public:
    FontFolder() : previous_(fs::current_path()) {
        // The process id in the name keeps benchmark processes running at the same time out of
        // each other's folder.
        folder_ = fs::temp_directory_path() / ("lorpavin-bench-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        // A folder left behind under the same process id may still hold the font; without
        // overwriting, the copy would throw.
        fs::copy_file(fs::path(LORPAVIN_SOURCE_DIR) / "data" / "courier.pfn", folder_ / "courier.pfn",
                      fs::copy_options::overwrite_existing);
        // Entered last, so a copy that throws leaves the working folder as it was.
        fs::current_path(folder_);
    }
    ~FontFolder() {
        // A destructor that throws ends the program, so both calls take an error code and clean-up
        // failures are dropped.
        std::error_code ignored;
        fs::current_path(previous_, ignored);
        fs::remove_all(folder_, ignored);
    }

private:
    fs::path previous_;
    fs::path folder_;
};

void run_inside_program(benchmark::State& state, void (*operation)(benchmark::State&)) {
    // Declared first and so destroyed last: the font stays in place until the program has run and
    // the display is gone.
    FontFolder folder;
    headless::HeadlessDisplay display;
    screen::Program program{"bench",
                            [&state, operation] {
                                screen::set_graphics_mode();
                                textdisplay::set_font_file("courier.pfn");
                                operation(state);
                            },
                            [] {}};
    screen::run_program(program, display);
}

// A page's worth of labels: 40 calls of 20 characters each.
void BM_draw_text_page_of_40_labels(benchmark::State& state) {
    run_inside_program(state, [](benchmark::State& s) {
        // Each label is 20 characters, an escape such as \xF8 counting as one; \xFA ends before
        // the k, which is no hex digit.
        const std::array<std::string, 4> labels = {"Hoogte kade:  12.5 m", "Valtijd:      1.59 s",
                                                   "Hoek vy/vx:   38.2\xF8 ", "Energie: 9.81\xFAkJ/kg "};
        for (auto _ : s) {
            for (int i = 0; i < 40; ++i) {
                // Two columns of 20 rows: i = 39 draws labels[3] at x = 324, y = 48 + 16 * 19 =
                // 352.
                textdisplay::draw_text(labels[static_cast<std::size_t>(i % 4)], 24 + 300 * (i % 2),
                                       48 + 16 * static_cast<float>(i / 2));
            }
        }
        // Counts labels, not characters, so the reported rate is labels per second.
        s.SetItemsProcessed(s.iterations() * 40);
    });
}
BENCHMARK(BM_draw_text_page_of_40_labels)->Unit(benchmark::kMicrosecond);

void BM_draw_text_one_character(benchmark::State& state) {
    run_inside_program(state, [](benchmark::State& s) {
        for (auto _ : s) textdisplay::draw_text("W", 100, 100);
    });
}
BENCHMARK(BM_draw_text_one_character);

void BM_format_number(benchmark::State& state) {
    // Formatting needs no screen or font; the value grows each pass, 0.0123456 then about 1.3823,
    // so the digits vary.
    float value = 0.0123456f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(textdisplay::format_number(value, 5));
        value += 1.37f;
    }
}
BENCHMARK(BM_format_number);

}  // namespace
