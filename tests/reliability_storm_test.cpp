// Key storms: each program driven by 10,000 pseudo-random keys from a fixed
// seed, in several mixes, sent in bursts with waits between them. A program
// that stops (its own way out, or its error report) is started again on the
// keys that follow, until every key has been sent. Every run must end within a
// bounded amount of drawing per key and without a sanitizer report, and
// whenever a program waits for a key its fixed screen regions are intact.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "calculator/quovelin.h"
#include "frame_check.h"
#include "headless/headless_display.h"
#include "simulator/darnepok.h"
#include "simulator/simulator.h"

namespace {

using testing_support::TempDir;

constexpr int storm_keys = 10'000;

// Weights of the kinds of key in a storm.
struct Mix {
    const char* name;
    int printable, control, extended, escape;
};

const Mix mixes[] = {
    {"printable", 80, 8, 8, 4},       {"control", 15, 75, 8, 2},      {"extended", 15, 8, 75, 2},
    {"escape_heavy", 45, 15, 15, 25}, {"escape_free", 60, 20, 20, 0},
};

void PrintTo(const Mix& mix, std::ostream* out) { *out << mix.name; }

struct Burst {
    std::vector<std::string> keys;  // typed at once, as type-ahead
    int wait_hundredths = 1;        // then a pause with no key
};

class StormMaker {
public:
    StormMaker(const Mix& mix, std::uint32_t seed) : mix_(mix), random_(seed) {}

    std::vector<Burst> bursts(int key_count) {
        std::vector<Burst> storm;
        while (key_count > 0) {
            Burst burst;
            const int size = std::min(key_count, burst_size());
            for (int i = 0; i < size; ++i) burst.keys.push_back(key());
            burst.wait_hundredths = wait();
            key_count -= size;
            storm.push_back(std::move(burst));
        }
        return storm;
    }

private:
    int below(int n) { return static_cast<int>(random_() % static_cast<std::uint32_t>(n)); }

    // Mostly single keys; now and then a run of type-ahead.
    int burst_size() {
        const int pick = below(100);
        if (pick < 60) return 1;
        if (pick < 90) return 2 + below(8);
        return 10 + below(60);
    }

    // Mostly a short gap; sometimes long enough for the hint rows to turn.
    int wait() {
        const int pick = below(100);
        if (pick < 70) return 1 + below(5);
        if (pick < 92) return 10 + below(200);
        return 400 + below(500);
    }

    // A mix without Esc has no key that ends in code 27 at all, as the
    // simulator reads the last character of a key.
    std::string key() {
        for (;;) {
            std::string key = any_key();
            if (mix_.escape > 0 || key.back() != 27) return key;
        }
    }

    std::string any_key() {
        int pick = below(mix_.printable + mix_.control + mix_.extended + mix_.escape);
        if ((pick -= mix_.printable) < 0) return printable();
        if ((pick -= mix_.control) < 0) return std::string(1, static_cast<char>(1 + below(31)));
        if ((pick -= mix_.extended) < 0) return extended();
        return "\x1b";
    }

    // Number characters and menu digits often, any code from 32 to 255 otherwise.
    std::string printable() {
        static const std::string number_characters = "0123456789012345.-+eEdD&hHoO ";
        if (below(100) < 40)
            return std::string(1, number_characters[static_cast<std::size_t>(
                                      below(static_cast<int>(number_characters.size())))]);
        return std::string(1, static_cast<char>(32 + below(224)));
    }

    // The keys the programs know, and any other scan code.
    std::string extended() {
        static const char known[] = {72, 80, 75, 77, 71, 79, 73, 81, 82, 83,
                                     59, 60, 61, 62, 63, 64, 65, 66, 67, 68};
        if (below(100) < 60) return screen::extended_key(known[below(static_cast<int>(sizeof known))]);
        return screen::extended_key(static_cast<char>(1 + below(255)));
    }

    Mix mix_;
    std::mt19937 random_;
};

std::vector<headless::ScriptToken> script_from(const std::vector<Burst>& storm, std::size_t first) {
    std::vector<headless::ScriptToken> tokens;
    for (std::size_t b = first; b < storm.size(); ++b) {
        for (const auto& key : storm[b].keys) {
            headless::ScriptToken token;
            token.key = key;
            tokens.push_back(token);
        }
        headless::ScriptToken pause;
        pause.kind = headless::ScriptToken::Kind::wait;
        pause.wait_hundredths = storm[b].wait_hundredths;
        tokens.push_back(pause);
    }
    return tokens;
}

// Thrown when a program draws without end between two keys.
struct RunawayDrawing {};

// What the screen must show whenever the program waits for a key: "" when it
// does, otherwise what differs.
using ScreenCheck = std::function<std::string(const screen::Pixels&)>;

// The headless screen, counting the bursts it has handed over and the drawing
// done since the last one, and checking the screen each time the program,
// waiting for a key, is handed a burst. Each burst arrives in one call, as
// the waits between bursts keep them apart.
class StormDisplay final : public headless::HeadlessDisplay {
public:
    // Drawing operations allowed per key: far more than the 55,000 or so of
    // the costliest page, the launch motion page.
    static constexpr long drawing_per_key = 1'000'000;

    StormDisplay(std::vector<headless::ScriptToken> script, const ScreenCheck& check)
        : HeadlessDisplay(std::move(script)), check_(check) {}
    void drew() override {
        if (++drawing_ > drawing_allowed_) throw RunawayDrawing{};
    }
    void collect_keys(screen::KeyBuffer& buffer) override {
        const std::size_t before = buffer.size();
        HeadlessDisplay::collect_keys(buffer);
        if (buffer.size() == before) return;
        if (!reporting_ && problem_.empty() && screen::in_graphics_mode()) {
            std::string found = check_(screen::pixels());
            if (!found.empty()) problem_ = "before burst " + std::to_string(bursts_) + ": " + found;
        }
        ++bursts_;
        drawing_ = 0;
        drawing_allowed_ = drawing_per_key * static_cast<long>(buffer.size());
    }
    // The error report's wait takes the next burst as its key, counted like any other.
    void wait_for_key(screen::KeyBuffer& buffer) override {
        reporting_ = true;
        try {
            while (buffer.empty()) collect_keys(buffer);
            buffer.pop_front();
        } catch (const screen::InputExhausted&) {
        }
    }

    std::size_t bursts() const { return bursts_; }
    const std::string& problem() const { return problem_; }

private:
    const ScreenCheck& check_;
    std::size_t bursts_ = 0;
    long drawing_ = 0;
    long drawing_allowed_ = drawing_per_key;  // start-up counts as one key
    bool reporting_ = false;
    std::string problem_;
};

struct StormRun {
    int status;
    std::size_t first_burst, bursts;
    int beeps;
    std::string text, errors;
};

// Runs the program on the storm, starting it again after every stop, until all
// bursts are sent. Gives each run; the screen is left as the last run left it.
std::vector<StormRun> weather(const screen::Program& program, const std::vector<Burst>& storm,
                              const std::filesystem::path& dir, const ScreenCheck& check) {
    testing_support::InDirectory in(dir);
    std::vector<StormRun> runs;
    std::size_t next = 0;
    while (next < storm.size()) {
        StormDisplay display(script_from(storm, next), check);
        int status = 0;
        try {
            status = screen::run_program(program, display);
        } catch (const RunawayDrawing&) {
            ADD_FAILURE() << "more than " << StormDisplay::drawing_per_key
                          << " drawing operations per key after burst " << next + display.bursts();
            return runs;
        }
        EXPECT_EQ(display.problem(), "") << "run from burst " << next;
        runs.push_back(
            {status, next, display.bursts(), display.beeps(), display.text_output(), display.error_output()});
        if (display.bursts() == 0) break;
        next += display.bursts();
    }
    return runs;
}

std::size_t keys_sent(const std::vector<Burst>& storm, const std::vector<StormRun>& runs) {
    std::size_t sent = 0;
    for (const StormRun& run : runs)
        for (std::size_t b = run.first_burst; b < run.first_burst + run.bursts; ++b)
            sent += storm[b].keys.size();
    return sent;
}

// A run that stopped did so through the program's way out or its error report.
void expect_proper_ending(const StormRun& run, std::string_view module, std::string_view closing_text) {
    if (run.status == screen::still_running) return;
    if (run.status == 0) {
        EXPECT_EQ(run.text, closing_text) << "run from burst " << run.first_burst;
        EXPECT_EQ(run.errors, "");
        return;
    }
    EXPECT_EQ(run.status, 1) << "run from burst " << run.first_burst;
    const std::string shown = testing_support::mask_addresses(run.errors);
    bool a_report = false;
    for (std::string_view message : {"Illegal function call", "Overflow", "Division by zero",
                                     "File not found", "Input past end of file", "Path/File access error"}) {
        a_report = a_report || shown == testing_support::masked_report(message, module);
    }
    EXPECT_TRUE(a_report) << "run from burst " << run.first_burst << ": " << run.errors;
}

class CalculatorStorm : public testing::TestWithParam<Mix> {};

TEST_P(CalculatorStorm, EndsProperlyAndKeepsItsFrame) {
    TempDir folder({"quovelin.dat", "courier.pfn"});
    const auto storm = StormMaker(GetParam(), 20261222).bursts(storm_keys);
    const screen_model::FrameCheck frame(screen_model::calculator_frame());
    const ScreenCheck check = [&](const screen::Pixels& shown) { return frame.differences(shown); };
    const auto runs = weather(calculator::program(), storm, folder.path(), check);
    ASSERT_FALSE(runs.empty());
    EXPECT_EQ(keys_sent(storm, runs), static_cast<std::size_t>(storm_keys));

    const std::string closing = "Einde van quovelin, de berekening van de tewaterlating - LORPAVIN team\n";
    int reports = 0;
    for (const StormRun& run : runs) {
        expect_proper_ending(run, "QUOVELIN", closing);
        reports += run.status == 1;
    }
    if (runs.back().status == screen::still_running) {
        EXPECT_EQ(check(screen::pixels()), "");
    }
    // Nothing is written: the two files are as shipped and no other appears.
    EXPECT_EQ(folder.listing(), (std::vector<std::string>{"courier.pfn", "quovelin.dat"}));
    for (const char* file : {"courier.pfn", "quovelin.dat"}) {
        EXPECT_EQ(screen_model::read_file(folder.path() / file),
                  screen_model::read_file(testing_support::data_dir() / file))
            << file;
    }
    RecordProperty("runs", static_cast<int>(runs.size()));
    RecordProperty("reports", reports);
}

INSTANTIATE_TEST_SUITE_P(Mixes, CalculatorStorm, testing::ValuesIn(mixes),
                         [](const auto& mix) { return std::string(mix.param.name); });

// The simulator's rules are few enough to follow key by key: the last
// character of a key counts; Esc leaves, "M" steps on and "K" back, and the
// bell sounds at either end.
struct Story {
    int step = 1;
    int beeps = 0;
    bool left = false;

    void take(const std::string& key) {
        const char last = key.back();
        if (last == 27) {
            left = true;
        } else if (last == 'M' || last == 'K') {
            step += last == 'M' ? 1 : -1;
            if (step == 0 || step == 12) {
                step = step == 0 ? 1 : 11;
                ++beeps;
            }
        }
    }
};

class SimulatorStorm : public testing::TestWithParam<Mix> {};

TEST_P(SimulatorStorm, FollowsEveryKeyAndKeepsItsFrame) {
    TempDir folder({"test.pfn"});
    const auto storm = StormMaker(GetParam(), 20261222).bursts(storm_keys);
    // Whenever it waits for a key, the caption row holds the caption of the step asked for.
    std::vector<screen_model::FrameCheck> frames;
    for (std::string_view caption : simulator_model::captions) {
        screen_model::Frame frame = screen_model::simulator_frame();
        frame.hint_texts = {caption};
        frames.emplace_back(frame);
    }
    const ScreenCheck check = [&](const screen::Pixels& shown) {
        return frames.at(static_cast<std::size_t>(simulator::story_step - 1)).differences(shown);
    };
    const auto runs = weather(simulator::program(), storm, folder.path(), check);
    ASSERT_FALSE(runs.empty());
    EXPECT_EQ(keys_sent(storm, runs), static_cast<std::size_t>(storm_keys));

    const std::string closing = "darnepok - simulator van de dwarsscheepse tewaterlating - LORPAVIN team\n\n";
    for (const StormRun& run : runs) {
        Story story;
        for (std::size_t b = run.first_burst; b < run.first_burst + run.bursts && !story.left; ++b)
            for (const auto& key : storm[b].keys)
                if (!story.left) story.take(key);
        EXPECT_EQ(run.status, story.left ? 0 : screen::still_running) << "run from burst " << run.first_burst;
        EXPECT_EQ(run.beeps, story.beeps) << "run from burst " << run.first_burst;
        if (run.status == screen::still_running) {
            EXPECT_EQ(simulator::story_step, story.step);
            EXPECT_EQ(check(screen::pixels()), "");
        }
        expect_proper_ending(run, "DARNEPOK", closing);
    }
    EXPECT_EQ(folder.listing(), (std::vector<std::string>{"test.pfn"}));
    EXPECT_EQ(screen_model::read_file(folder.path() / "test.pfn"),
              screen_model::read_file(testing_support::data_dir() / "test.pfn"));
    RecordProperty("runs", static_cast<int>(runs.size()));
}

INSTANTIATE_TEST_SUITE_P(Mixes, SimulatorStorm, testing::ValuesIn(mixes),
                         [](const auto& mix) { return std::string(mix.param.name); });

}  // namespace
