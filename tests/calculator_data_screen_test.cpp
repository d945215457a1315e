// The data screen, through whole runs of the calculator: its page, the limits
// on typed values, the reload of the settings file, its hints and its way out.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "calculator/calculator.h"
#include "calculator_model.h"
#include "headless/headless_display.h"
#include "screen/display.h"
#include "screen/fatal_error.h"

namespace {

using calculator_model::Folder;
using screen_model::differences;
using screen_model::Picture;

// Height 2, length 4, third setting 5, mass 200000, angle 6: every shown value
// differs, so an item showing the wrong setting is seen.
constexpr std::string_view distinct_settings = "2\r\n4\r\n5\r\n200000\r\n6\r\n";
// The data screen opens with this hint while the shared counter is 0. After that, a change that
// brings the counter to 2 shows it again, and one that brings it to 1 shows the reload hint.
constexpr std::string_view prompt = "Tik 1/2/3/4 om aan te passen of ESC voor menu.";
constexpr std::string_view reload_hint = "Toets 5 voor standaart instellingen";
// Text rows of the four values, from top to bottom. They are two rows apart, which at 16 pixels a
// row matches the 32-pixel step of the labels (80, 112, 144, 176).
constexpr int value_rows[] = {6, 8, 10, 12};

// The values as screen text, because the screen writes 0.001 as ".001". The order is that of the
// page, not of the settings file, which holds height, length, third setting, mass and angle.
// Initialisers are positional, so a new member must go in at the same place in all of them.
struct Shown {
    std::string_view height, length, angle, mass;
};

// The page area and hint row of the data screen showing these four texts.
Picture data_page(const Shown& shown, std::string_view hint = prompt) {
    // Starting from the whole start screen makes the comparison cover the frame too, so a page
    // that draws outside its own area fails.
    Picture p = calculator_model::start_screen();
    p.text("GEGEVENS", 260, 50, 5);
    p.text("1 - Hoogte kade    :", 40, 80, 5);
    p.text("2 - Lengte kade    :", 40, 112, 5);
    p.text("3 - Helling hoek   :", 40, 144, 5);
    p.text("4 - Massa schip    :", 40, 176, 5);
    p.text("5 - Standaart gegevens terugzetten", 40, 208, 5);
    // Paired by index with value_rows; both must keep the same order and length.
    const std::string_view texts[] = {shown.height, shown.length, shown.angle, shown.mass};
    for (int i = 0; i < 4; ++i) {
        // Blanks cover columns 35 to 44 before the text goes in at 36. The eight-character input
        // field takes 36 to 43, so one blank cell remains on each side of it.
        p.cells(std::string(10, ' '), value_rows[i], 35, 0);
        p.cells(texts[i], value_rows[i], 36, 14);
    }
    calculator_model::hint(p, hint);
    return p;
}

// The whole screen: the page, its hint row, and the frame round them untouched.
testing::AssertionResult shows_page(const screen::Pixels& actual, const Picture& expected) {
    // An empty string means that the pictures agree. Otherwise the text describes the mismatch and
    // becomes the failure message.
    const std::string found = differences(actual, expected);
    if (found.empty()) return testing::AssertionSuccess();
    return testing::AssertionFailure() << found;
}

// The file's fifth line, 6, must appear third and its fourth line, 200000, last. The third
// setting, 5, has no place on the page. The script ends while the screen still waits for a key,
// hence still_running.
TEST(DataScreen, ShowsTheFourSettingsInScreenOrder) {
    Folder folder(distinct_settings);
    auto result = folder.run("3");
    EXPECT_EQ(result.status, screen::still_running);
    EXPECT_TRUE(shows_page(result.pixels, data_page({"2", "4", "6", "200000"})));
}

// A Folder built without settings text supplies the standard file. Length and angle are both 10
// there, so this test cannot notice those two being swapped; the one with distinct settings does.
TEST(DataScreen, TheStandardFileShowsItsValues) {
    Folder folder;
    auto result = folder.run("3");
    EXPECT_TRUE(shows_page(result.pixels, data_page({"5", "10", "10", "10000"})));
}

// One edit of the distinct settings. The floats are what the program must hold afterwards, and
// shown is what the page must print for them; both are given because rounding or formatting could
// go wrong separately.
struct EditCase {
    const char* name;
    const char* script;  // after "3"
    float height, length, angle, mass;
    Shown shown;
};

class DataScreenEdit : public testing::TestWithParam<EditCase> {};

TEST_P(DataScreenEdit, StoresTheTypedValueWithinItsLimits) {
    const EditCase& c = GetParam();
    Folder folder(distinct_settings);
    auto result = folder.run(std::string("3 ") + c.script);
    // Stops the case here if the program ended early, since the settings and the picture would
    // then say nothing about the edit.
    ASSERT_EQ(result.status, screen::still_running);
    // The settings are program-wide variables that keep their values after the run, so they can be
    // read directly. Exact comparison works because the expected numbers are floats too, such as
    // 0.001f.
    EXPECT_EQ(calculator::quay_height, c.height);
    EXPECT_EQ(calculator::quay_length, c.length);
    EXPECT_EQ(calculator::slope_angle, c.angle);
    EXPECT_EQ(calculator::ship_mass, c.mass);
    // No item edits the third setting, so it must still hold the 5 from the file whichever value
    // was typed.
    EXPECT_EQ(calculator::third_setting, 5.0f);
    EXPECT_TRUE(shows_page(result.pixels, data_page(c.shown)));
}

// Each script picks an item by its digit and types into a field of eight characters. Scripts
// without a closing Enter or Esc fill the field, which ends it: "15.00001" has eight characters.
// In single precision that number is still above 15, so it becomes 15. Upper limits are 50, 15, 89
// and 200000 for height, length, angle and mass; the lower limit is 0.001 for all four. Empty
// input, text that is no number and Esc also give 0.001, so "7" followed by Esc does not store 7.
const EditCase edit_cases[] = {
    {"HeightAboveFiftyBecomesFifty", "1 \"60\" Enter", 50, 4, 6, 200000, {"50", "4", "6", "200000"}},
    {"HeightOfFiftyStays", "1 \"50\" Enter", 50, 4, 6, 200000, {"50", "4", "6", "200000"}},
    {"HeightWithDecimalsStays", "1 \"12.5\" Enter", 12.5f, 4, 6, 200000, {"12.5", "4", "6", "200000"}},
    {"EightTypedDigitsEndTheFieldAndTheLimitApplies",
     "1 \"12345678\"",
     50,
     4,
     6,
     200000,
     {"50", "4", "6", "200000"}},
    {"LengthAboveFifteenBecomesFifteen", "2 \"15.5\" Enter", 2, 15, 6, 200000, {"2", "15", "6", "200000"}},
    {"LengthJustAboveFifteenInSinglePrecision",
     "2 \"15.00001\"",
     2,
     15,
     6,
     200000,
     {"2", "15", "6", "200000"}},
    {"AngleAboveEightyNineBecomesEightyNine", "3 \"90\" Enter", 2, 4, 89, 200000, {"2", "4", "89", "200000"}},
    {"SmallestAngleStays", "3 \".001\" Enter", 2, 4, 0.001f, 200000, {"2", "4", ".001", "200000"}},
    {"AngleJustAboveTheSmallestStays",
     "3 \".0011\" Enter",
     2,
     4,
     0.0011f,
     200000,
     {"2", "4", ".0011", "200000"}},
    // Positive, but below 0.001: the smallest value, as 0 and negatives are.
    {"AngleBelowTheSmallestBecomesIt",
     "3 \".0001\" Enter",
     2,
     4,
     0.001f,
     200000,
     {"2", "4", ".001", "200000"}},
    {"HeightBelowTheSmallestBecomesIt",
     "1 \"0.0005\" Enter",
     0.001f,
     4,
     6,
     200000,
     {".001", "4", "6", "200000"}},
    {"AngleTooSmallForSinglePrecision",
     "3 \"1e-45\" Enter",
     2,
     4,
     0.001f,
     200000,
     {"2", "4", ".001", "200000"}},
    {"MassTooSmallForSinglePrecision", "4 \"1e-45\" Enter", 2, 4, 6, 0.001f, {"2", "4", "6", ".001"}},
    {"LengthTooSmallForDouble", "2 \"1e-400\" Enter", 2, 0.001f, 6, 200000, {"2", ".001", "6", "200000"}},
    // However large, a typed value becomes the item's limit.
    {"HugeMassBecomesTheLimit", "4 \"1e99\" Enter", 2, 4, 6, 200000, {"2", "4", "6", "200000"}},
    {"MassBeyondDoubleBecomesTheLimit", "4 \"1e400\" Enter", 2, 4, 6, 200000, {"2", "4", "6", "200000"}},
    {"HeightBeyondSinglePrecisionBecomesTheLimit",
     "1 \"1e39\" Enter",
     50,
     4,
     6,
     200000,
     {"50", "4", "6", "200000"}},
    {"LengthBeyondDoubleBecomesTheLimit", "2 \"1e400\" Enter", 2, 15, 6, 200000, {"2", "15", "6", "200000"}},
    {"AngleFarBeyondDoubleBecomesTheLimit", "3 \"1e999999\"", 2, 4, 89, 200000, {"2", "4", "89", "200000"}},
    {"HugeNegativeBecomesTheSmallestValue", "4 \"-1e400\" Enter", 2, 4, 6, 0.001f, {"2", "4", "6", ".001"}},
    {"MassAboveTheLimitBecomesTheLimit", "4 \"300000\" Enter", 2, 4, 6, 200000, {"2", "4", "6", "200000"}},
    {"MassJustAboveTheLimitBecomesTheLimit", "4 \"200000.1\"", 2, 4, 6, 200000, {"2", "4", "6", "200000"}},
    {"MassBelowTheLimitStays", "4 \"150000\" Enter", 2, 4, 6, 150000, {"2", "4", "6", "150000"}},
    {"NegativeHeightBecomesTheSmallestValue",
     "1 \"-3\" Enter",
     0.001f,
     4,
     6,
     200000,
     {".001", "4", "6", "200000"}},
    {"NegativeLengthBecomesTheSmallestValue",
     "2 \"-3\" Enter",
     2,
     0.001f,
     6,
     200000,
     {"2", ".001", "6", "200000"}},
    {"NegativeAngleBecomesTheSmallestValue",
     "3 \"-3\" Enter",
     2,
     4,
     0.001f,
     200000,
     {"2", "4", ".001", "200000"}},
    {"NegativeMassBecomesTheSmallestValue", "4 \"-3\" Enter", 2, 4, 6, 0.001f, {"2", "4", "6", ".001"}},
    {"ZeroBecomesTheSmallestValue", "1 0 Enter", 0.001f, 4, 6, 200000, {".001", "4", "6", "200000"}},
    {"EscInTheFieldStoresTheSmallestValue",
     "2 \"7\" Esc",
     2,
     0.001f,
     6,
     200000,
     {"2", ".001", "6", "200000"}},
    {"NothingTypedStoresTheSmallestValue", "4 Enter", 2, 4, 6, 0.001f, {"2", "4", "6", ".001"}},
    {"TextThatIsNoNumberStoresTheSmallestValue",
     "3 \"abc\" Enter",
     2,
     4,
     0.001f,
     200000,
     {"2", "4", ".001", "200000"}},
    {"BlanksInsideTheNumberAreIgnored", "1 1 Space 2 Enter", 12, 4, 6, 200000, {"12", "4", "6", "200000"}},
    {"ExponentNotation", "2 \"1e1\" Enter", 2, 10, 6, 200000, {"2", "10", "6", "200000"}},
    {"TwoItemsInTurn", "1 \"60\" Enter 4 \"1000\" Enter", 50, 4, 6, 1000, {"50", "4", "6", "1000"}},
    {"SameItemTwice", "3 \"45\" Enter 3 \"30\" Enter", 2, 4, 30, 200000, {"2", "4", "30", "200000"}},
};

// The case name becomes part of the test name, so names must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Typed, DataScreenEdit, testing::ValuesIn(edit_cases),
                         [](const testing::TestParamInfo<EditCase>& c) { return c.param.name; });

// The script stops inside the open field. Two typed digits and six fill characters (code 0xFA)
// make up its eight cells, while the other three values stay as they were.
TEST(DataScreen, TheFieldShowsFillDotsInTheValuePlace) {
    Folder folder(distinct_settings);
    auto result = folder.run("3 1 \"12\"");
    Picture expected = data_page({"2", "4", "6", "200000"});
    expected.cells("12\xFA\xFA\xFA\xFA\xFA\xFA", 6, 36, 14);
    EXPECT_TRUE(shows_page(result.pixels, expected));
}

// The two waits add up to six seconds, which without a key between them would bring a hint change
// (see the hint cases). The counter staying at 0 therefore shows that an unused key starts the
// waiting time afresh.
TEST(DataScreen, OtherKeysChangeNothingAndRestartTheWait) {
    Folder folder(distinct_settings);
    auto result = folder.run("3 wait:3 F1 Right Up Del Tab x 9 0 6 Space Enter Bksp wait:3");
    EXPECT_EQ(result.status, screen::still_running);
    EXPECT_EQ(calculator::hint_counter, 0.0f);
    EXPECT_EQ(result.beeps, 0);
    EXPECT_TRUE(shows_page(result.pixels, data_page({"2", "4", "6", "200000"})));
}

// Here the script is the complete run, including the menu key, because some cases visit another
// page first to move the shared counter.
struct HintCase {
    const char* name;
    const char* script;
    std::string_view shown;
    float counter;
};

class DataScreenHints : public testing::TestWithParam<HintCase> {};

TEST_P(DataScreenHints, RotateWithTheSharedCounter) {
    const HintCase& c = GetParam();
    Folder folder(distinct_settings);
    auto result = folder.run(c.script);
    ASSERT_EQ(result.status, screen::still_running);
    EXPECT_EQ(calculator::hint_counter, c.counter);
    // The expected values are the unedited ones for all cases; the one script that edits types 2
    // over a height of 2.
    EXPECT_TRUE(shows_page(result.pixels, data_page({"2", "4", "6", "200000"}, c.shown)));
}

// A change every four seconds and a little more fits all the waits: none after 4, one after 6, two
// after 10, three after 14. The counter then runs 1, 2, 1. Pages 1 and 2 advance the same counter:
// after one change on page 2 it stands at 1, so the first change here makes it 2 and shows the
// prompt. After three changes on page 1, the next one here starts again at 1. The "x" leaves those
// pages for the menu.
const HintCase hint_cases[] = {
    {"FourSecondsAreNotEnough", "3 wait:4", prompt, 0},
    {"FirstChangeShowsTheReloadHint", "3 wait:6", reload_hint, 1},
    {"SecondChangeShowsThePrompt", "3 wait:10", prompt, 2},
    {"ThirdChangeStartsAgain", "3 wait:14", reload_hint, 1},
    {"EditingDoesNotResetTheCounter", "3 wait:6 1 \"2\" Enter wait:6", prompt, 2},
    {"AfterThreeMotionHintsTheReloadHintComesFirst", "1 wait:13 x 3 wait:6", reload_hint, 1},
    {"AfterThreeMotionHintsThePromptComesSecond", "1 wait:13 x 3 wait:10", prompt, 2},
    {"AfterOneForcesHintThePromptComesFirst", "2 wait:6 x 3 wait:6", prompt, 2},
};

INSTANTIATE_TEST_SUITE_P(Waiting, DataScreenHints, testing::ValuesIn(hint_cases),
                         [](const testing::TestParamInfo<HintCase>& c) { return c.param.name; });

// All four values are changed first, so a setting that choice 5 failed to restore would show both
// in its variable and on the page.
TEST(DataScreen, ChoiceFiveBringsBackTheFileValues) {
    Folder folder(distinct_settings);
    auto result = folder.run("3 1 \"20\" Enter 2 \"7\" Enter 3 \"40\" Enter 4 \"9\" Enter 5");
    EXPECT_EQ(calculator::quay_height, 2.0f);
    EXPECT_EQ(calculator::quay_length, 4.0f);
    EXPECT_EQ(calculator::slope_angle, 6.0f);
    EXPECT_EQ(calculator::ship_mass, 200000.0f);
    EXPECT_TRUE(shows_page(result.pixels, data_page({"2", "4", "6", "200000"})));
}

// The headless screen, but the settings file is rewritten (or removed) when
// the script reaches its F10 key, which the program itself never sees.
class FileChangingDisplay final : public headless::HeadlessDisplay {
public:
    // An empty optional means that the file is to be removed; an empty string would instead leave
    // a file with no content.
    FileChangingDisplay(std::string_view script, std::filesystem::path file,
                        std::optional<std::string> content)
        : HeadlessDisplay(script), file_(std::move(file)), content_(std::move(content)) {}

    void collect_keys(screen::KeyBuffer& buffer) override {
        // The base class first adds the script's keys to the buffer, so F10 can be taken out
        // before the program looks there.
        HeadlessDisplay::collect_keys(buffer);
        for (auto key = buffer.begin(); key != buffer.end(); ++key) {
            // The scan codes of F1 to F10 are consecutive, so F1 plus 9 is F10.
            if (*key != screen::extended_key(screen::scan::f1 + 9)) continue;
            // Erasing invalidates the iterator, so the loop must end after this and not advance
            // it. One call thus handles one F10 at most.
            buffer.erase(key);
            change_file();
            break;
        }
    }

private:
    void change_file() {
        if (!content_) {
            std::filesystem::remove(file_);
            return;
        }
        // Binary mode keeps the "\r\n" line ends as given. The stream closes when the function
        // returns, so the new content is complete before the program can handle the next key.
        std::ofstream out(file_, std::ios::binary | std::ios::trunc);
        out << *content_;
    }

    std::filesystem::path file_;
    std::optional<std::string> content_;
};

// Used in place of Folder::run when a test brings its own display and wants to read that display's
// output afterwards. The named InDirectory object lives until run_program has returned, so the
// program finds its settings file by bare name throughout the run.
int run_in(const Folder& folder, screen::Display& display) {
    testing_support::InDirectory in_folder(folder.path());
    return screen::run_program(calculator::program(), display);
}

TEST(DataScreen, ChoiceFiveReadsTheFileAsItIsNow) {
    Folder folder(distinct_settings);
    // The new values come in file order: height 60, length 8, third setting 9, mass 300000, angle
    // 90. Height, mass and angle exceed the limits for typed input (50, 200000, 89), so a reload
    // that applied those limits would fail here.
    FileChangingDisplay display("3 1 \"20\" Enter wait:1 F10 5", folder.path() / "quovelin.dat",
                                "60\r\n8\r\n9\r\n300000\r\n90\r\n");
    int status = run_in(folder, display);
    EXPECT_EQ(status, screen::still_running);
    EXPECT_EQ(calculator::quay_height, 60.0f);
    EXPECT_EQ(calculator::quay_length, 8.0f);
    EXPECT_EQ(calculator::third_setting, 9.0f);
    EXPECT_EQ(calculator::ship_mass, 300000.0f);
    EXPECT_EQ(calculator::slope_angle, 90.0f);
    // Values from the file are shown as they stand: the limits are for typed values.
    EXPECT_TRUE(shows_page(screen::pixels(), data_page({"60", "8", "90", "300000"})));
}

// The run must end with the fatal status and without returning to text mode. The message goes to
// the error output alone, so the text output stays empty.
TEST(DataScreen, ChoiceFiveWithTheFileGoneEndsOnTheGraphicsScreen) {
    Folder folder(distinct_settings);
    FileChangingDisplay display("3 wait:1 F10 5", folder.path() / "quovelin.dat", std::nullopt);
    int status = run_in(folder, display);
    EXPECT_EQ(status, screen::fatal_exit_status);
    EXPECT_TRUE(screen::in_graphics_mode());
    EXPECT_EQ(display.text_output(), "");
    // The address in the message is masked, so the comparison does not depend on its digits.
    EXPECT_EQ(testing_support::mask_addresses(display.error_output()),
              "File not found in module QUOVELIN at address ####:####\n");
}

// The smallest values the screen keeps leave every page working: the motion
// and forces pages are drawn and wait for their key.
TEST(DataScreen, TinyTypedValuesLeaveThePagesWorking) {
    for (const char* typed :
         {"3 \"1e-45\" Enter", "3 1 Enter 4 \"1e-45\" Enter", "1 0 Enter 2 0 Enter 3 0 Enter 4 0 Enter"}) {
        // Three edits times two pages give six runs. Each has a new folder, and Esc returns to the
        // menu, where the page digit is then read.
        for (const char* page : {"1", "2"}) {
            Folder folder(distinct_settings);
            auto result = folder.run(std::string("3 ") + typed + " Esc " + page);
            EXPECT_EQ(result.status, screen::still_running)
                << typed << ", page " << page << ": " << result.errors;
            EXPECT_EQ(result.errors, "") << typed << ", page " << page;
        }
    }
}

// Leaves the screen untouched, after an edit and after a reload. The comparison with the plain
// menu picture fails if anything of the data page is left behind.
TEST(DataScreen, EscLeavesToTheMenuRedrawnAlone) {
    for (const char* script : {"3 Esc", "3 1 \"7\" Enter Esc", "3 5 Esc"}) {
        Folder folder(distinct_settings);
        auto result = folder.run(script);
        EXPECT_EQ(result.status, screen::still_running) << script;
        EXPECT_TRUE(shows_page(result.pixels, calculator_model::menu_screen())) << script;
    }
}

// The first Esc only goes back to the menu. The second, pressed there, ends the program with
// status 0 and the closing notice as text.
TEST(DataScreen, EscIsTakenByTheScreenAndTheNextOneStops) {
    Folder folder(distinct_settings);
    auto result = folder.run("3 Esc Esc");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.text, std::string(calculator_model::closing_notice) + "\n");
}

TEST(DataScreen, ChangedValuesStayForLaterVisitsAndPages) {
    Folder folder(distinct_settings);
    auto again = folder.run("3 1 \"7\" Enter Esc 3");
    EXPECT_TRUE(shows_page(again.pixels, data_page({"7", "4", "6", "200000"})));

    folder.run("3 4 \"1000\" Enter 3 \"30\" Enter Esc 2");
    // A mass of 1000 times 9.81 gives a weight of 9810, and the sine of 30 degrees halves it to
    // 4905. Both typed values must therefore have reached the forces page.
    EXPECT_EQ(calculator::weight, 9810.0f);
    EXPECT_EQ(calculator::resultant_force, 4905.0f);
}

// Covers edits, a reload, a second visit and key 5 at the menu. The file is compared as a whole,
// so even a rewrite with the same numbers but other line ends would fail.
TEST(DataScreen, TheFileIsNeverWritten) {
    Folder folder(distinct_settings);
    folder.run("3 1 \"20\" Enter 4 \"1\" Enter 5 Esc 3 2 \"3\" Enter Esc 5");
    EXPECT_EQ(folder.read("quovelin.dat"), distinct_settings);
}

}  // namespace
