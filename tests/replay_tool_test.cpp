// The replay tool: its arguments, its report, and the same bytes from the same script.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "replay/replay.h"
#include "screen_model.h"
#include "test_support.h"

namespace {

struct Outcome {
    int status;
    std::string out, err;
};

Outcome replay_with(const std::vector<std::string>& arguments) {
    std::ostringstream out, err;
    int status = replay::run_replay(arguments, out, err);
    return {status, out.str(), err.str()};
}

TEST(ReplayTool, BadArgumentsGiveStatusTwoAndAMessage) {
    const std::vector<std::vector<std::string>> bad = {
        {},
        {"nosuchprogram"},
        {"darnepok", "--keys"},
        {"darnepok", "--frobnicate", "1"},
        {"darnepok", "--clock", "25:00:00.00"},
        {"darnepok", "--clock", "noon"},
        {"darnepok", "--keys", "Foo"},
        {"darnepok", "--dir", "/no/such/folder/anywhere"},
    };
    for (const auto& arguments : bad) {
        auto outcome = replay_with(arguments);
        std::string shown;
        for (const auto& a : arguments) shown += a + " ";
        EXPECT_EQ(outcome.status, 2) << shown;
        EXPECT_NE(outcome.err.find("lorpavin-replay: "), std::string::npos) << shown;
        EXPECT_EQ(outcome.out, "") << shown;
    }
}

// An empty file name or an option given twice is refused, not taken silently.
TEST(ReplayTool, AnEmptyPathOrARepeatedOptionIsRefused) {
    const std::pair<std::vector<std::string>, std::string> bad[] = {
        {{"quovelin", "--keys-file", ""}, "--keys-file needs a file name"},
        {{"quovelin", "--keys-file", "", "--keys", "5"}, "--keys-file needs a file name"},
        {{"quovelin", "--keys", "5", "--keys-file", ""}, "--keys-file needs a file name"},
        {{"quovelin", "--keys", "5", "--png", ""}, "--png needs a file name"},
        {{"quovelin", "--keys", "5", "--raw", ""}, "--raw needs a file name"},
        {{"quovelin", "--keys", "5", "--dir", ""}, "--dir needs a folder name"},
        {{"quovelin", "--keys", "5", "--png", "a.png", "--png", "b.png"}, "--png given twice"},
        {{"quovelin", "--keys", "5", "--raw", "a.raw", "--raw", "a.raw"}, "--raw given twice"},
        {{"quovelin", "--keys", "5", "--keys", "6"}, "--keys given twice"},
        {{"quovelin", "--keys", "", "--keys", "6"}, "--keys given twice"},
        {{"quovelin", "--keys-file", "a", "--keys-file", "b"}, "--keys-file given twice"},
        {{"quovelin", "--keys", "5", "--dir", ".", "--dir", "."}, "--dir given twice"},
        {{"quovelin", "--keys", "5", "--clock", "10:00:00.00", "--clock", "11:00:00.00"},
         "--clock given twice"},
    };
    for (const auto& [arguments, message] : bad) {
        std::string shown;
        for (const auto& a : arguments) shown += "'" + a + "' ";
        const auto outcome = replay_with(arguments);
        EXPECT_EQ(outcome.status, 2) << shown;
        EXPECT_NE(outcome.err.find("lorpavin-replay: " + message), std::string::npos) << shown << outcome.err;
        EXPECT_EQ(outcome.out, "") << shown;
    }
}

// A scratch folder with the shipped data files.
struct DataCopy {
    testing_support::TempDir dir;
    DataCopy() {
        for (const char* file : {"quovelin.dat", "courier.pfn", "test.pfn"}) {
            std::filesystem::copy_file(testing_support::data_dir() / file, dir.path() / file);
        }
    }
    std::string path() const { return dir.path().string(); }
};

TEST(ReplayTool, TheClockIsExactlyTwoDigitsEachWithinTheDay) {
    const DataCopy data;
    const char* rejected[] = {"00:00:00.-9", " 1: 2: 3",     "+1:+2:+3",   "12:00:00.-1", "12:00:00",
                              "12:00:00.0",  "12:00:00.000", "1:02:03.04", "24:00:00.00", "23:60:00.00",
                              "23:59:60.00", "12-00-00.00",  "12:00:00,00"};
    for (const char* clock : rejected) {
        auto outcome = replay_with({"quovelin", "--dir", data.path(), "--keys", "5", "--clock", clock});
        EXPECT_EQ(outcome.status, 2) << clock;
        EXPECT_EQ(outcome.out, "") << clock;
        EXPECT_NE(outcome.err.find("lorpavin-replay: bad --clock '" + std::string(clock) +
                                   "' (HH:MM:SS.CC expected, two digits each, from 00:00:00.00 to "
                                   "23:59:59.99)"),
                  std::string::npos)
            << clock << ": " << outcome.err;
    }
    for (const char* clock : {"00:00:00.00", "23:59:59.99", "09:30:15.50"}) {
        auto outcome = replay_with({"quovelin", "--dir", data.path(), "--keys", "5", "--clock", clock});
        EXPECT_EQ(outcome.status, 0) << clock << outcome.err;
        EXPECT_EQ(outcome.err, "") << clock;
        EXPECT_NE(outcome.out.find("exit: 0"), std::string::npos) << clock;
    }
}

// Keys left over when the program ended are named; a snapshot never written
// makes the run fail.
TEST(ReplayTool, TokensAfterTheProgramsEndAreReported) {
    const DataCopy data;
    const std::string picture = (data.dir.path() / "X.png").string();
    struct Case {
        std::string keys;
        std::string unused;
        int status;
    };
    const Case cases[] = {
        {"5 snap:" + picture, "snap:" + picture, 2},
        {"5 x Esc wait:1.5 F3 \"a b\"", "x Esc wait:1.5 F3 a Space b", 0},
        {"Esc", "", 0},
    };
    for (const Case& c : cases) {
        auto outcome = replay_with({"quovelin", "--dir", data.path(), "--keys", c.keys});
        EXPECT_EQ(outcome.status, c.status) << c.keys;
        EXPECT_NE(outcome.out.find("exit: 0\n"), std::string::npos) << c.keys;
        if (c.unused.empty()) {
            EXPECT_EQ(outcome.err, "") << c.keys;
            continue;
        }
        std::string expected =
            "lorpavin-replay: the program ended before these tokens of the key script: " + c.unused + "\n";
        if (c.status != 0) expected += "lorpavin-replay: a snapshot of the key script was not written\n";
        EXPECT_EQ(outcome.err, expected) << c.keys;
    }
    EXPECT_FALSE(std::filesystem::exists(picture));
}

// The key that answers "Hit any key to return to system" is taken; keys typed
// after it are not. Four settings give "Input past end of file" on the text
// screen; a quay height of 0 a division by zero on the graphics screen.
TEST(ReplayTool, TheKeyThatAnswersAFatalReportIsTaken) {
    struct Case {
        std::string settings;
        std::string keys;
        std::string unused;
    };
    const Case cases[] = {
        {"30\r\n1\r\n8.49483524\r\n22\r\n", "3", ""},
        {"30\r\n1\r\n8.49483524\r\n22\r\n", "3 4 wait:1 5", "4 wait:1 5"},
        {"0\r\n10\r\n5.837\r\n10000\r\n10\r\n", "1 wait:1 x", ""},
        {"0\r\n10\r\n5.837\r\n10000\r\n10\r\n", "1 wait:1 \"xy\" Esc", "y Esc"},
    };
    for (const Case& c : cases) {
        const DataCopy data;
        std::ofstream(data.dir.path() / "quovelin.dat", std::ios::binary) << c.settings;
        auto outcome = replay_with({"quovelin", "--dir", data.path(), "--keys", c.keys});
        EXPECT_EQ(outcome.status, 0) << c.keys;
        EXPECT_NE(outcome.out.find("exit: 1\n"), std::string::npos) << c.keys << outcome.out;
        const std::string expected =
            c.unused.empty()
                ? ""
                : "lorpavin-replay: the program ended before these tokens of the key script: " + c.unused +
                      "\n";
        EXPECT_EQ(outcome.err, expected) << c.keys;
    }
}

// A report on the graphics screen is printed as the program writes it to
// standard error; one on the text screen is in the text screen's output once.
TEST(ReplayTool, TheFatalReportIsPrintedBeforeTheBeeps) {
    const DataCopy data;
    std::filesystem::remove(data.dir.path() / "courier.pfn");
    std::filesystem::create_directory(data.dir.path() / "courier.pfn");
    auto graphics = replay_with({"quovelin", "--dir", data.path(), "--keys", "x"});
    EXPECT_EQ(graphics.status, 0) << graphics.err;
    EXPECT_EQ(graphics.out,
              "Path/File access error in module QUOVELIN at address 1000:004B\nbeeps: 0\nexit: 1\n");

    std::filesystem::remove(data.dir.path() / "quovelin.dat");
    auto text = replay_with({"quovelin", "--dir", data.path(), "--keys", "x"});
    EXPECT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(text.out,
              "\nFile not found in module QUOVELIN at address 1000:0035\nHit any key to return to "
              "system\nbeeps: 0\nexit: 1\n");
}

// Every program the tool knows: the same script twice gives the same bytes.
TEST(ReplayTool, TheSameScriptGivesTheSameBytes) {
    for (const auto& name : replay::program_names()) {
        testing_support::TempDir dir;
        for (const char* file : {"quovelin.dat", "courier.pfn", "test.pfn"}) {
            std::filesystem::copy_file(testing_support::data_dir() / file, dir.path() / file);
        }
        const std::string keys =
            "1 wait:5 snap:" + (dir.path() / "mid.png").string() + " Esc 2 Right Right Esc Esc";
        auto first = replay_with({name, "--dir", dir.path().string(), "--keys", keys, "--clock",
                                  "23:59:58.00", "--raw", (dir.path() / "a.raw").string()});
        const std::string first_mid = screen_model::read_file(dir.path() / "mid.png");
        auto second = replay_with({name, "--dir", dir.path().string(), "--keys", keys, "--clock",
                                   "23:59:58.00", "--raw", (dir.path() / "b.raw").string()});
        EXPECT_EQ(first.status, 0) << name << first.err;
        EXPECT_EQ(first.out, second.out) << name;
        EXPECT_NE(first.out.find("beeps: "), std::string::npos) << name;
        EXPECT_NE(first.out.find("exit: "), std::string::npos) << name;
        EXPECT_EQ(screen_model::read_file(dir.path() / "a.raw").size(), screen::Pixels{}.size()) << name;
        EXPECT_EQ(screen_model::read_file(dir.path() / "a.raw"),
                  screen_model::read_file(dir.path() / "b.raw"))
            << name;
        EXPECT_EQ(screen_model::read_file(dir.path() / "mid.png"), first_mid) << name;
        EXPECT_EQ(first_mid.substr(1, 3), "PNG") << name;
    }
}

}  // namespace

namespace {

// Key files: a recording's first line gives the clock; nonsense is refused
// with status 2, naming the file, the line and the token.
class KeyFileTest : public testing::Test {
protected:
    KeyFileTest() {
        for (const char* file : {"quovelin.dat", "courier.pfn", "test.pfn"})
            std::filesystem::copy_file(testing_support::data_dir() / file, dir_.path() / file);
    }
    Outcome replay_file(const std::string& program, const std::string& text,
                        std::vector<std::string> more = {}) {
        const auto path = dir_.write("session.keys", text);
        std::vector<std::string> arguments = {program, "--dir", dir_.path().string(), "--keys-file",
                                              path.string()};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return replay_with(arguments);
    }
    std::string raw_after(const std::vector<std::string>& arguments) {
        const auto raw = dir_.path() / "screen.raw";
        std::vector<std::string> all = arguments;
        all.insert(all.end(), {"--dir", dir_.path().string(), "--raw", raw.string()});
        const auto outcome = replay_with(all);
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        return screen_model::read_file(raw);
    }
    testing_support::TempDir dir_;
};

TEST_F(KeyFileTest, NonsenseIsRefusedWithItsLineAndToken) {
    const std::pair<std::string, std::string> bad[] = {
        {"# quovelin --clock 10:15:02.31\nwait:1.00 1\nwait:2.00 Escape\n",
         "line 3: unknown key in key script: Escape"},
        {"# quovelin --clock 10:15:02.31\nwait:x 1\n", "line 2: bad wait in key script: wait:x"},
        {"# quovelin --clock 10:15:02.31\nwait:1e400\n", "line 2: bad wait in key script: wait:1e400"},
        {"# quovelin --clock 10:15:02.31\n\"317\n", "line 2: unclosed \" in key script: \"317"},
        {"# quovelin --clock 25:15:02.31\n1\n", "line 1: bad --clock 25:15:02.31"},
        {"# quovelin --clock\n1\n", "line 1: bad --clock "},
        {"# darnepok --clock 10:15:02.31\n1\n", "line 1: a recording of darnepok, not of quovelin"},
        {"1\n\n\n\xFF\xFE\x01\x02\n", "line 4: unknown key in key script: \xFF\xFE\x01\x02"},
        {std::string("1\nab\0cd\n", 8), "line 2: unknown key in key script: ab"},
    };
    for (const auto& [text, message] : bad) {
        const auto outcome = replay_file("quovelin", text);
        EXPECT_EQ(outcome.status, 2) << text;
        EXPECT_NE(outcome.err.find("session.keys, " + message), std::string::npos) << outcome.err;
        EXPECT_EQ(outcome.out, "") << text;
    }
}

// A recording always ends its lines: one whose last line has no line end was
// cut short while it was written, and is read up to its last whole line with a
// warning. A script written by hand may lack the last line end.
TEST_F(KeyFileTest, ARecordingCutShortIsReadUpToItsLastWholeLine) {
    const std::string whole = "# quovelin --clock 10:15:02.31\nwait:1.00 1\nwait:4.01 Right\n";
    const auto path = dir_.write("whole.keys", whole);
    const std::string expected = raw_after({"quovelin", "--keys-file", path.string()});
    for (const char* cut : {"wait", "wait:0.0", "\"31", "\"317\"", "Esc", "# a note"}) {
        const auto outcome =
            replay_file("quovelin", whole + cut, {"--raw", (dir_.path() / "cut.raw").string()});
        EXPECT_EQ(outcome.status, 0) << cut << outcome.err;
        EXPECT_EQ(outcome.err, "lorpavin-replay: warning: " + (dir_.path() / "session.keys").string() +
                                   ", line 4: no line end (a recording cut short): read up to line 3\n")
            << cut;
        EXPECT_EQ(outcome.out, replay_file("quovelin", whole).out) << cut;
        EXPECT_TRUE(screen_model::read_file(dir_.path() / "cut.raw") == expected) << cut;
    }
    const std::pair<std::string, std::string> by_hand[] = {
        {"wait:1.00 1\nwait:4.01 Right", "wait:1.00 1\nwait:4.01 Right\n"},
        {"wait:1.00 1 wait:4.01 Right", "wait:1.00 1 wait:4.01 Right\n"},
    };
    for (const auto& [text, with_line_end] : by_hand) {
        const auto outcome = replay_file("quovelin", text, {"--raw", (dir_.path() / "hand.raw").string()});
        EXPECT_EQ(outcome.status, 0) << text << outcome.err;
        EXPECT_EQ(outcome.err, "") << text;
        const auto again = dir_.write("again.keys", with_line_end);
        EXPECT_TRUE(screen_model::read_file(dir_.path() / "hand.raw") ==
                    raw_after({"quovelin", "--keys-file", again.string()}))
            << text;
    }
    const auto bad = replay_file("quovelin", "wait:1.00 1\nwait");
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("session.keys, line 2: unknown key in key script: wait"), std::string::npos)
        << bad.err;
}

TEST_F(KeyFileTest, TheFileMustBeOneThatCanBeRead) {
    const auto big = dir_.path() / "big.keys";
    std::ofstream(big) << "1";
    std::filesystem::resize_file(big, 9 * 1024 * 1024);
    const std::pair<std::vector<std::string>, std::string> bad[] = {
        {{"quovelin", "--keys-file", (dir_.path() / "none.keys").string()}, "cannot read"},
        {{"quovelin", "--keys-file", dir_.path().string()}, "is a folder"},
        {{"quovelin", "--keys-file", big.string()}, "too large for a key file"},
        {{"quovelin", "--keys", "1", "--keys-file", big.string()}, "--keys and --keys-file together"},
        {{"quovelin", "--keys-file", big.string(), "--keys", "1"}, "--keys and --keys-file together"},
    };
    for (const auto& [arguments, message] : bad) {
        const auto outcome = replay_with(arguments);
        EXPECT_EQ(outcome.status, 2) << message;
        EXPECT_NE(outcome.err.find(message), std::string::npos) << outcome.err;
    }
}

// The motion page's hint changes once more than 4 s have passed by the clock,
// read in single precision: started at 18:12:11.02, where the readings cross
// 65536 s, 4.00 s on the page are enough; from noon, they are not. So the
// screen tells which clock a run started from.
TEST_F(KeyFileTest, TheRecordedClockIsUsedUnlessClockIsGiven) {
    const auto path =
        dir_.write("a.keys", "# quovelin --clock 18:12:11.02\n  # a note\nwait:1.00 1\nwait:4.00\n");
    const std::string keys = "wait:1 1 wait:4";
    const std::string from_file = raw_after({"quovelin", "--keys-file", path.string()});
    const std::string at_noon = raw_after({"quovelin", "--keys", keys});
    EXPECT_EQ(from_file, raw_after({"quovelin", "--keys", keys, "--clock", "18:12:11.02"}));
    EXPECT_NE(from_file, at_noon);
    EXPECT_EQ(raw_after({"quovelin", "--keys-file", path.string(), "--clock", "12:00:00.00"}), at_noon);
}

// The screen's text, of the last screen or at a snap: token, is the text kept
// beside the golden screen of the same keys.
TEST(ReplayTool, WritesTheScreensTextAtTheEndAndAtASnapshot) {
    const DataCopy data;
    const auto golden_text = [](const std::string& name) {
        return screen_model::read_file(std::filesystem::path(LORPAVIN_SOURCE_DIR) / "tests" / "golden" /
                                       (name + ".screen.txt"));
    };
    const auto at = [&data](const std::string& name) { return (data.dir.path() / name).string(); };
    auto to_stdout = replay_with({"quovelin", "--dir", data.path(), "--keys", "1", "--text", "-"});
    EXPECT_EQ(to_stdout.status, 0) << to_stdout.err;
    EXPECT_EQ(to_stdout.out, "beeps: 0\nexit: running\n" + golden_text("quovelin_motion"));

    auto to_files = replay_with({"quovelin", "--dir", data.path(), "--keys",
                                 "3 snap:" + at("data.txt") + " Esc 1", "--text", at("motion.txt")});
    EXPECT_EQ(to_files.status, 0) << to_files.err;
    EXPECT_EQ(to_files.out, "beeps: 0\nexit: running\n");
    EXPECT_EQ(screen_model::read_file(at("data.txt")), golden_text("quovelin_data_screen"));
    EXPECT_EQ(screen_model::read_file(at("motion.txt")), golden_text("quovelin_motion"));

    // A folder in the way: status 2, and the file named.
    std::filesystem::create_directory(at("folder.txt"));
    for (const auto& arguments : std::vector<std::vector<std::string>>{
             {"quovelin", "--dir", data.path(), "--keys", "1", "--text", at("folder.txt")},
             {"quovelin", "--dir", data.path(), "--keys", "1 snap:" + at("folder.txt")}}) {
        auto outcome = replay_with(arguments);
        EXPECT_EQ(outcome.status, 2) << arguments.back();
        EXPECT_NE(outcome.err.find("folder.txt"), std::string::npos) << outcome.err;
    }
}

}  // namespace
