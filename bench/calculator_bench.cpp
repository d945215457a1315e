// The calculator headless, with the shipped font and standard values: start-up
// to the menu, and each page from its key to the start of its waiting loop.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "bench_support.h"
#include "calculator/quovelin.h"
#include "screen/display.h"
#include "screen/program.h"
#include "screen/screen_services.h"

namespace {

using Clock = std::chrono::steady_clock;

// Gives one key per poll that finds the buffer empty and notes when each such
// poll came; after the last key the program is left where it waits.
class TimingDisplay final : public screen::Display {
public:
    explicit TimingDisplay(std::vector<std::string> keys) : keys_(std::move(keys)) {}

    void open_graphics(std::string_view) override {}
    void close_graphics() override {}
    void collect_keys(screen::KeyBuffer& buffer) override {
        polls_.push_back(Clock::now());
        if (next_ == keys_.size()) throw screen::InputExhausted{};
        buffer.push_back(keys_[next_++]);
    }
    int time_of_day_hundredths() override { return 12 * 60 * 60 * 100; }
    void beep() override {}
    void write_text(std::string_view) override {}
    void write_error(std::string_view) override {}
    void wait_for_key(screen::KeyBuffer&) override {}

    const std::vector<Clock::time_point>& polls() const { return polls_; }

private:
    std::vector<std::string> keys_;
    std::size_t next_ = 0;
    std::vector<Clock::time_point> polls_;
};

double seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

void start_up_to_menu(benchmark::State& state) {
    InDataFolder in_data;
    for (auto _ : state) {
        TimingDisplay display({});
        const auto start = Clock::now();
        screen::run_program(calculator::program(), display);
        state.SetIterationTime(seconds(start, display.polls().at(0)));
    }
}

// Keys before the last lead to the page's menu; the page is timed from the
// poll that gave its key to the first poll of its waiting loop.
void page(benchmark::State& state, std::vector<std::string> keys) {
    InDataFolder in_data;
    const std::size_t key_poll = keys.size() - 1;
    for (auto _ : state) {
        TimingDisplay display(keys);
        screen::run_program(calculator::program(), display);
        state.SetIterationTime(seconds(display.polls().at(key_poll), display.polls().at(key_poll + 1)));
    }
}

BENCHMARK(start_up_to_menu)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(page, forces, std::vector<std::string>{"2"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(page, data_screen, std::vector<std::string>{"3"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(page, help, std::vector<std::string>{"4"})->UseManualTime()->Unit(benchmark::kMillisecond);
// The menu redraw after a page: from the key that leaves it to the menu's next poll.
BENCHMARK_CAPTURE(page, back_to_menu, std::vector<std::string>{"2", "x"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
