// The calculator's start-up, title frame and menu, the return from every page,
// the stop, clear_page, and the hint rotation of the page waiting loop with
// its counter shared by all pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "calculator/calculator.h"
#include "calculator/quovelin.h"
#include "calculator_model.h"
#include "headless/headless_display.h"
#include "screen/program.h"
#include "test_support.h"

namespace {

using calculator_model::Folder;
using screen_model::differences;
using screen_model::Picture;

constexpr int midnight_minus_two_seconds = (23 * 3600 + 59 * 60 + 58) * 100;

TEST(CalculatorMenu, StartUpDrawsTheFrameTheMenuAndThePrompt) {
    Folder folder;
    auto result = folder.run("");
    EXPECT_EQ(result.status, screen::still_running);
    EXPECT_EQ(differences(result.pixels, calculator_model::menu_screen()), "");
    EXPECT_EQ(result.text, "");
}

// Leaving a page clears it and redraws the menu and the prompt over the
// untouched frame: the screen is the one of start-up again.
TEST(CalculatorMenu, EveryPageReturnsToTheMenuAsDrawnAtStartUp) {
    for (const char* script : {"1 x", "2 x", "3 Esc", "4 x", "1 wait:2 Right", "2 wait:9 Enter",
                               "4 F1 3 Right Esc 2 Del 1 Left 4 Esc"}) {
        Folder folder;
        auto result = folder.run(script);
        EXPECT_EQ(result.status, screen::still_running) << script;
        EXPECT_EQ(differences(result.pixels, calculator_model::menu_screen()), "") << script;
    }
}

TEST(CalculatorMenu, KeysThatAreNoChoiceChangeNothing) {
    Folder folder;
    auto result = folder.run("Right Left F1 Up Del 0 6 x Enter Space Tab Bksp");
    EXPECT_EQ(result.status, screen::still_running);
    EXPECT_EQ(differences(result.pixels, calculator_model::menu_screen()), "");
}

// Five and Esc stop at once; keys after them are never read.
TEST(CalculatorMenu, FiveAndEscStopWithTheClosingNotice) {
    for (const char* script : {"5", "Esc", "Right 5 1", "1 x Esc 2", "3 Esc 5"}) {
        Folder folder;
        auto result = folder.run(script);
        EXPECT_EQ(result.status, 0) << script;
        EXPECT_EQ(result.text, std::string(calculator_model::closing_notice) + "\n") << script;
        EXPECT_FALSE(screen::in_graphics_mode()) << script;
    }
}

void clear_a_scribbled_page() {
    screen::set_graphics_mode();
    screen::set_text_window(1, 29);
    screen::flood_fill(100, 100, 3);
    screen::set_colour(12);
    screen::draw_line(16, 40, 624, 40);
    screen::draw_line(16, 408, 624, 408);
    screen::draw_line(16, 40, 16, 408);
    screen::draw_line(624, 40, 624, 408);
    screen::set_colour(9);
    for (int y = 41; y + 2 <= 407; y += 3)
        screen::draw_line(17, static_cast<float>(y), 623, static_cast<float>(y + 2));
    screen::locate(28, 20);
    screen::print_text("scribble", false);
    screen::set_colour(14);
    calculator::clear_page();
    EXPECT_EQ(screen::current_colour(), 3);
}

TEST(CalculatorMenu, ClearPageRepaintsThePageAreaAndBlanksTheHintRowOnly) {
    auto result = testing_support::run_body(clear_a_scribbled_page);
    Picture expected(3);
    expected.line(16, 40, 624, 40, 12);
    expected.line(16, 408, 624, 408, 12);
    expected.line(16, 40, 16, 408, 12);
    expected.line(624, 40, 624, 408, 12);
    expected.centred(std::string(50, ' '), 28, 0);
    EXPECT_EQ(differences(result.pixels, expected), "");
}

constexpr const char* motion_caption = "Verloop / berekeningen in 3 grafieken";
constexpr const char* resistance = "De weerstand is verwaarloost!";
constexpr const char* press_a_key = "Druk een toets om naar menu te gaan...";
constexpr const char* standard_hint = "Toets 5 voor standaart instellingen";
constexpr const char* data_prompt = "Tik 1/2/3/4 om aan te passen of ESC voor menu.";

struct HintCase {
    const char* script;
    const char* hint;
    int start_hundredths = headless::HeadlessDisplay::noon_hundredths;
};

// The rows below the page frame: background, hint box and the hint row.
Picture bottom_with_hint(const char* hint) {
    Picture p = calculator_model::start_screen();
    calculator_model::hint(p, hint);
    return p;
}

TEST(CalculatorMenu, HintsRotateEveryFourSecondsOnTheCounterSharedByAllPages) {
    const HintCase cases[] = {
        {"1", motion_caption},
        {"1 wait:4", motion_caption},  // exactly four seconds do not count
        {"1 wait:4.01", resistance},
        {"1 wait:4.01 wait:4.01", press_a_key},
        {"1 wait:4.01 wait:4.01 wait:4.01", motion_caption},
        {"1 wait:4.01 wait:4.01 wait:4.01 wait:4.01", resistance},
        {"1 wait:8.5", press_a_key},
        {"2 wait:4.01 wait:4.01", press_a_key},
        {"2 wait:4.01 wait:4.01 wait:4.01", "Krachten in hellingfase"},
        {"3 wait:4.01", standard_hint},
        {"3 wait:4.01 wait:4.01", data_prompt},
        {"3 wait:4.01 wait:4.01 wait:4.01", standard_hint},
        // Three hints on the motion page leave the counter past the data
        // screen's two messages: its first change starts from the first.
        {"1 wait:4.01 wait:4.01 wait:4.01 x 3 wait:4.01", standard_hint},
        {"1 wait:4.01 wait:4.01 wait:4.01 x 3 wait:4.01 wait:4.01", data_prompt},
        {"1 wait:4.01 x 2 wait:4.01", press_a_key},
        {"3 wait:4.01 Esc 1 wait:4.01", press_a_key},
        {"3 wait:4.01 Esc 4 x 2 wait:4.01", press_a_key},
        // A key on a page that waits only restarts the clock.
        {"3 wait:3 Right wait:3", data_prompt},
        {"3 wait:3 Right wait:4.01", standard_hint},
        // Over midnight the clock starts again at 0; the rotation goes on.
        {"1 wait:4.01", resistance, midnight_minus_two_seconds},
        {"1 wait:3.9", motion_caption, midnight_minus_two_seconds},
        {"1 wait:1 wait:4.01 wait:4.01", press_a_key, midnight_minus_two_seconds},
    };
    for (const HintCase& c : cases) {
        Folder folder;
        auto result = folder.run(c.script, c.start_hundredths);
        EXPECT_EQ(result.status, screen::still_running) << c.script;
        EXPECT_EQ(
            differences(result.pixels, bottom_with_hint(c.hint), {0, 409, screen::screen_width - 1, 463}), "")
            << c.script;
    }
}

// Before each poll the page tells the display when its hint turns next; a
// display that slept that long would wake for the turn. Here the fake clock
// moves a hundredth at each poll: the hint turns at 4.01 s after the page
// began waiting and 4.01 s after each turn.
class AnnouncementsDisplay final : public headless::HeadlessDisplay {
public:
    using HeadlessDisplay::HeadlessDisplay;
    void clock_change_in(double seconds) override {
        announced_turns.insert(time_of_day_hundredths() + static_cast<int>(std::lround(seconds * 100)));
        shortest = std::min(shortest, seconds);
    }
    std::set<int> announced_turns;
    double shortest = 1e9;
};

TEST(CalculatorMenu, APageSaysWhenItsHintTurnsNext) {
    testing_support::TempDir folder({"courier.pfn", "quovelin.dat"});
    testing_support::InDirectory in(folder.path());
    const int noon = headless::HeadlessDisplay::noon_hundredths;
    for (const char* script : {"1 wait:8.5", "2 wait:8.5", "3 wait:8.5"}) {
        AnnouncementsDisplay display(script);
        EXPECT_EQ(screen::run_program(calculator::program(), display), screen::still_running);
        EXPECT_EQ(display.announced_turns, (std::set<int>{noon + 400, noon + 801, noon + 1202})) << script;
        EXPECT_GE(display.shortest, 0) << script;
    }
    // The menu and the help page watch no clock.
    for (const char* script : {"wait:8.5", "4 wait:8.5"}) {
        AnnouncementsDisplay display(script);
        screen::run_program(calculator::program(), display);
        EXPECT_EQ(display.announced_turns, std::set<int>{}) << script;
    }
}

// The headless screen noting the clock at each drawing. Stepping, its clock
// moves a hundredth at every waiting poll, whatever the page does, as the
// headless clock once did: the reference for the quicker clock.
class DrawingTimesDisplay final : public headless::HeadlessDisplay {
public:
    DrawingTimesDisplay(const char* script, int start_hundredths, bool stepping)
        : HeadlessDisplay(script, start_hundredths), stepping_(stepping) {}
    void collect_keys(screen::KeyBuffer& buffer) override {
        if (stepping_) time_of_day_hundredths();  // as a page that reads the clock does
        HeadlessDisplay::collect_keys(buffer);
    }
    void clock_change_in(double seconds) override {
        if (!stepping_) HeadlessDisplay::clock_change_in(seconds);
    }
    void drew() override {
        HeadlessDisplay::drew();
        const int now = time_of_day_hundredths();
        if (drawn_at.empty() || drawn_at.back() != now) drawn_at.push_back(now);
    }
    std::vector<int> drawn_at;

private:
    bool stepping_;
};

// A long wait costs polls in proportion to the hints it turns, not to its
// hundredths, and every hint turns at the hundredth it always did: also where
// the clock's single-precision readings are coarsest, and over midnight.
TEST(CalculatorMenu, ALongWaitTurnsEveryHintAtItsHundredth) {
    testing_support::TempDir folder({"courier.pfn", "quovelin.dat"});
    testing_support::InDirectory in(folder.path());
    const int hour = 360000;
    const struct {
        const char* script;
        int start_hundredths;
    } cases[] = {
        {"1 wait:3600.37", headless::HeadlessDisplay::noon_hundredths},
        {"2 wait:1800 x 3 wait:1803.5 Right wait:9.99", 18 * hour},
        {"3 wait:3000 Esc 1 wait:3600", 23 * hour},
        {"1 wait:2.5 wait:7.77 x 4 wait:60 Esc 2 wait:1000.01", midnight_minus_two_seconds},
    };
    for (const auto& c : cases) {
        DrawingTimesDisplay stepping(c.script, c.start_hundredths, true);
        EXPECT_EQ(screen::run_program(calculator::program(), stepping), screen::still_running) << c.script;
        const screen::Pixels stepped = screen::pixels();
        DrawingTimesDisplay display(c.script, c.start_hundredths, false);
        EXPECT_EQ(screen::run_program(calculator::program(), display), screen::still_running) << c.script;
        EXPECT_TRUE(screen::pixels() == stepped) << c.script;
        EXPECT_GT(stepping.drawn_at.size(), 200u) << c.script;
        EXPECT_EQ(display.drawn_at, stepping.drawn_at) << c.script;
        EXPECT_LT(display.empty_polls() * 50, stepping.empty_polls()) << c.script;
    }
    // A day's wait on a page: a hint turns each 4.01 s, in a few polls each.
    headless::HeadlessDisplay day("1 wait:86400");
    EXPECT_EQ(screen::run_program(calculator::program(), day), screen::still_running);
    EXPECT_LE(day.empty_polls(), 5 * (86400 * 100 / 401 + 1));
}

// Where no page watches the clock (the menu, the help page), a wait takes a
// poll or two, however long it is.
TEST(CalculatorMenu, AWaitThatNoPageWatchesTakesAPollOrTwo) {
    testing_support::TempDir folder({"courier.pfn", "quovelin.dat"});
    testing_support::InDirectory in(folder.path());
    for (const char* script : {"wait:86400 wait:86400 wait:86400", "4 wait:86400 wait:86400 wait:86400"}) {
        headless::HeadlessDisplay display(script);
        EXPECT_EQ(screen::run_program(calculator::program(), display), screen::still_running) << script;
        EXPECT_LE(display.empty_polls(), 2 + 3 * 2) << script;
        EXPECT_EQ(display.time_of_day_hundredths(), headless::HeadlessDisplay::noon_hundredths) << script;
    }
}

}  // namespace
