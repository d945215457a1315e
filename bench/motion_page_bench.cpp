// The calculator's launch motion page beside its floor and beside itself with
// the screen's texts not kept, in the same run: from
// the menu key to the page's first wait for a key, with the shipped font and
// standard values.
//
// The floor draws the same screen (checked byte for byte) with the same
// long-double arithmetic and all 16,902 plotting passes, but writes the curve
// pixels and the page clear straight into the screen, draws the slipway line
// once and stores without overflow checks. Its text is drawn as the page
// draws it, the font file opened for each label and read for each character.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "bench_support.h"
#include "calculator/calculator.h"
#include "calculator/quovelin.h"
#include "screen/display.h"
#include "screen/number_model.h"
#include "screen/program.h"
#include "screen/screen_services.h"
#include "screen/screen_state.h"
#include "screen/screen_texts.h"
#include "textdisplay/number_format.h"
#include "textdisplay/text_drawing.h"
#include "web/page_texts.h"

namespace {

using Clock = std::chrono::steady_clock;
using screen::extended;

// Gives the menu key "1" at the first poll; at the next, the page waits. On
// the first poll, `at_menu` may draw in place of the page instead.
class PageDisplay final : public screen::Display {
public:
    explicit PageDisplay(void (*at_menu)() = nullptr) : at_menu_(at_menu) {}

    void open_graphics(std::string_view) override {}
    void close_graphics() override {}
    void collect_keys(screen::KeyBuffer& buffer) override {
        if (polls_++ == 0) {
            start_ = Clock::now();
            if (!at_menu_) {
                buffer.push_back("1");
                return;
            }
            at_menu_();
        }
        end_ = Clock::now();
        screen_ = screen::pixels();
        throw screen::InputExhausted{};
    }
    int time_of_day_hundredths() override { return 12 * 60 * 60 * 100; }
    void beep() override {}
    void write_text(std::string_view) override {}
    void write_error(std::string_view) override {}
    void wait_for_key(screen::KeyBuffer&) override {}

    double seconds() const { return std::chrono::duration<double>(end_ - start_).count(); }
    const screen::Pixels& screen() const { return screen_; }

private:
    void (*at_menu_)();
    int polls_ = 0;
    Clock::time_point start_, end_;
    screen::Pixels screen_{};
};

struct Segment {
    float x1, y1, x2, y2;
};
struct Text {
    const char* text;
    float x, y;
};

constexpr Segment axes[] = {
    {80, 70, 80, 200},    {80, 200, 250, 200},  {77, 70, 83, 70},     {77, 135, 83, 135},
    {165, 198, 165, 202}, {250, 198, 250, 202}, {383, 70, 383, 200},  {383, 200, 553, 200},
    {380, 70, 386, 70},   {380, 135, 386, 135}, {468, 198, 468, 202}, {553, 198, 553, 202},
    {383, 254, 383, 384}, {383, 384, 553, 384}, {380, 254, 386, 254}, {380, 319, 386, 319},
    {468, 382, 468, 386}, {553, 382, 553, 386},
};
constexpr Segment dividers[] = {{320, 41, 320, 407}, {17, 226, 623, 226}};
constexpr Text axis_names[] = {{"Vx(m/s)", 15, 45}, {"Vy(m/s)", 318, 45}, {"Y(m)", 318, 232},
                               {"t(s)", 250, 193},  {"t(s)", 553, 193},   {"X(m)", 553, 373}};
constexpr Text origin_labels[] = {{"0", 53, 204}, {"0", 356, 204}, {"0", 356, 386}};
constexpr Text result_labels[] = {
    {"Afgelegde weg  :         m", 20, 240},   {"Tijdsduur      :         s", 20, 272},
    {"Vy bij raken w.:         m/s", 20, 304}, {"Hoek vec. vy/vx:         \xF8", 20, 336},
    {"Omgez. energie :         kj", 20, 368},
};

float f(extended value) { return static_cast<float>(value); }

void segments(std::initializer_list<Segment> list, int colour) {
    screen::set_colour(colour);
    for (const Segment& s : list) screen::draw_line(s.x1, s.y1, s.x2, s.y2);
}
template <std::size_t n>
void segments(const Segment (&list)[n], int colour) {
    screen::set_colour(colour);
    for (const Segment& s : list) screen::draw_line(s.x1, s.y1, s.x2, s.y2);
}
template <std::size_t n>
void texts(const Text (&list)[n], int colour) {
    screen::set_colour(colour);
    for (const Text& t : list) textdisplay::draw_text(t.text, t.x, t.y);
}
void number(float value, float digits, float x, float y) {
    textdisplay::draw_text(textdisplay::format_number(value, digits), x, y);
}

void put(std::uint8_t* pixels, float x, float y) {
    const long px = std::lrint(x), py = std::lrint(y);
    if (px >= 0 && px < screen::screen_width && py >= 0 && py < screen::screen_height)
        pixels[py * screen::screen_width + px] = 14;
}

void floor_page() {
    // Found beside extended, whichever type it is.
    using std::atan, std::cos, std::fabs, std::sin, std::sqrt;
    std::uint8_t* const pixels = screen::detail::state().pixels.data();
    for (int y = 41; y <= 407; ++y) std::fill_n(pixels + y * screen::screen_width + 17, 607, std::uint8_t{3});
    screen::set_colour(3);
    textdisplay::draw_centred(std::string(50, ' '), 28);
    segments(axes, 15);
    segments(dividers, 12);
    texts(axis_names, 5);
    calculator::compute_forces();

    const extended a = calculator::acceleration, h = calculator::quay_height,
                   length = calculator::quay_length;
    const extended radians = extended{calculator::slope_angle} * extended{0.017453292522222223};
    const extended run = length * cos(radians);
    const float ts = f(sqrt(2 * length * a) * 1 / a), tf = f(sqrt(h / 4.905f));
    const float tt = f(extended{ts} + tf), vy = f(extended{tf} * 9.81f), v = f(a * ts);
    const float xt = f(run + extended{v} * tf), drop = f(h + fabs(length * sin(radians)));
    const float vx_scale = f(104 / extended{v}), time_scale = f(170 / extended{tt}),
                vy_scale = f(104 / extended{vy}), x_scale = f(170 / extended{xt}),
                y_scale = f(104 / extended{drop});

    const extended x3 = calculator::third_setting;
    screen::set_colour(0);
    texts(origin_labels, 0);
    number(tt, 3, 220, 204);
    number(f(tt * extended{0.5f}), 3, 134, 204);
    number(tt, 3, 523, 204);
    number(f(tt * extended{0.5f}), 3, 437, 204);
    number(xt, 3, 523, 387);
    number(f(xt * extended{0.5f}), 3, 437, 387);
    number(f(x3 / 0.8f), 3, 20, 63);
    number(f(x3 * 0.5f / 0.8f), 3, 20, 128);
    number(f(extended{vy} / 0.8f), 3, 323, 63);
    number(f(extended{vy} * 0.5f / 0.8f), 3, 323, 128);
    number(f(h / 0.8f), 3, 323, 247);
    number(f(h * 0.5f / 0.8f), 3, 323, 313);

    screen::set_colour(14);
    if (f(1 / extended{time_scale}) < ts)
        segments({{383, f(384 - extended{drop} * y_scale), f(run * x_scale + 383), f(384 - h * y_scale)}},
                 14);
    for (float p = 1; !(p > 170); p = f(extended{p} + 0.01f)) {
        const float t = f(p / extended{time_scale});
        const float gx = t < ts ? f(a * t * vx_scale) : f(extended{v} * vx_scale);
        put(pixels, f(80 + extended{p}), f(200 - extended{gx}));
        if (t > ts) {
            const extended tau = extended{t} - ts;
            const float gy = f(tau * 9.81f * vy_scale), py = f((h - tau * tau * 4.905f) * y_scale),
                        qx = f((run + tau * v) * x_scale);
            put(pixels, f(383 + extended{p}), f(200 - extended{gy}));
            put(pixels, f(383 + extended{qx}), f(384 - extended{py}));
        } else {
            put(pixels, f(383 + extended{p}), 200);
        }
    }

    texts(result_labels, 5);
    screen::set_colour(0);
    number(xt, 5, 192, 240);
    number(tt, 5, 192, 272);
    number(vy, 5, 192, 304);
    number(f(atan(extended{vy} / x3) * extended{57.29577950560105}), 5, 192, 336);
    number(f(extended{calculator::ship_mass} * 9.81f * calculator::quay_height / 1000), 5, 192, 368);
    screen::set_colour(14);
    textdisplay::draw_centred("Verloop / berekeningen in 3 grafieken", 28);
}

void motion_page(benchmark::State& state) {
    InDataFolder in_data;
    for (auto _ : state) {
        PageDisplay display;
        screen::run_program(calculator::program(), display);
        state.SetIterationTime(display.seconds());
    }
}
BENCHMARK(motion_page)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same page with the screen's texts not kept: what keeping them costs.
void motion_page_without_texts(benchmark::State& state) {
    InDataFolder in_data;
    PageDisplay page;
    screen::run_program(calculator::program(), page);
    screen::detail::texts_kept = false;
    for (auto _ : state) {
        PageDisplay display;
        screen::run_program(calculator::program(), display);
        state.SetIterationTime(display.seconds());
        if (display.screen() != page.screen()) {
            state.SkipWithError("the screen without texts differs from the page's");
            break;
        }
    }
    screen::detail::texts_kept = true;
}
BENCHMARK(motion_page_without_texts)->UseManualTime()->Unit(benchmark::kMillisecond);

// What the web page's present adds once the motion page is shown: its texts in
// reading order, its whole text and the JSON for the page's text layer.
void motion_page_texts_for_the_web_page(benchmark::State& state) {
    InDataFolder in_data;
    PageDisplay page;
    screen::run_program(calculator::program(), page);
    for (auto _ : state) {
        std::string json = web::page_texts_json(screen::shown_texts(), screen::screen_text());
        benchmark::DoNotOptimize(json);
    }
}
BENCHMARK(motion_page_texts_for_the_web_page)->Unit(benchmark::kMicrosecond);

void motion_page_floor(benchmark::State& state) {
    InDataFolder in_data;
    PageDisplay page;
    screen::run_program(calculator::program(), page);
    for (auto _ : state) {
        PageDisplay display(floor_page);
        screen::run_program(calculator::program(), display);
        state.SetIterationTime(display.seconds());
        if (display.screen() != page.screen()) {
            state.SkipWithError("the floor's screen differs from the page's");
            break;
        }
    }
}
BENCHMARK(motion_page_floor)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
