// Recording sessions as key files: the tokens written for every kind of key
// read back as the same keys, the waits add up to the clock the program saw,
// and the replay of a recorded run ends as the run did.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "code_page.h"
#include "darnepok.h"
#include "headless_display.h"
#include "quovelin.h"
#include "recording_display.h"
#include "replay.h"
#include "screen_model.h"
#include "screen_services.h"
#include "test_support.h"

namespace {

using screen::ScriptToken;

std::string ext(int scan_code) { return std::string{'\0', static_cast<char>(scan_code)}; }

std::vector<std::string> keys_of(const std::vector<ScriptToken>& tokens) {
    std::vector<std::string> keys;
    for (const auto& token : tokens) {
        EXPECT_EQ(token.kind, ScriptToken::Kind::key);
        keys.push_back(token.key);
    }
    return keys;
}

// Every key a program can be given: each code page 437 byte alone, and NUL
// with each scan code a key has a name for.
std::vector<std::string> every_key() {
    std::vector<std::string> keys;
    for (int code = 0; code < 256; ++code) keys.emplace_back(1, static_cast<char>(code));
    for (int scan :
         {15, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 71, 72, 73, 75, 77, 79, 80, 81, 82, 83, 133, 134})
        keys.push_back(ext(scan));
    return keys;
}

TEST(KeyWriting, EveryKeyAloneReadsBackAsItself) {
    for (const std::string& key : every_key()) {
        const auto token = screen::key_token(key);
        ASSERT_TRUE(token) << "key of " << key.size() << " bytes, first " << int(key[0]);
        std::vector<ScriptToken> tokens;
        ASSERT_NO_THROW(tokens = screen::parse_key_script(*token)) << *token;
        EXPECT_EQ(keys_of(tokens), std::vector<std::string>{key}) << *token;
        // Alone on a line of a key file too, where # begins a comment.
        EXPECT_EQ(keys_of(screen::parse_key_file(*token + "\n")), std::vector<std::string>{key}) << *token;
    }
}

TEST(KeyWriting, TrickyKeysGetTheirTokens) {
    const std::pair<std::string, std::string> cases[] = {
        {" ", "Space"},       {"\"", "Quote"},
        {"#", "\"#\""},       {"\r", "Enter"},
        {"\x1b", "Esc"},      {"\b", "Bksp"},
        {"\t", "Tab"},        {"\n", "Ctrl+J"},
        {"\x01", "Ctrl+A"},   {std::string(1, '\0'), "Ctrl+@"},
        {"\x1f", "Ctrl+_"},   {"\xF8", "\xC2\xB0"},
        {"\xFA", "\xC2\xB7"}, {"\x7F", "\xE2\x8C\x82"},
        {"\xFF", "\xC2\xA0"}, {ext(15), "ShiftTab"},
        {ext(133), "F11"},    {ext(77), "Right"},
        {"a", "a"},
    };
    for (const auto& [key, token] : cases) EXPECT_EQ(screen::key_token(key), token) << token;
    EXPECT_FALSE(screen::key_token(ext(99)));
    EXPECT_FALSE(screen::key_token("ab"));
    EXPECT_FALSE(screen::key_token(""));
}

TEST(KeyWriting, KeysThatArriveTogetherReadWell) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"3", "1", "7"}, "\"317\""},     {{ext(77), "3", ".", "5", "\r"}, "Right \"3.5\" Enter"},
        {{"a", "\"", "b"}, "a Quote b"},  {{" ", " "}, "\"  \""},
        {{"#", "1"}, "\"#1\""},           {{"\x82", "\xF8"}, "\"\xC3\xA9\xC2\xB0\""},
        {{"x", "\n", "y"}, "x Ctrl+J y"}, {{"\x1b"}, "Esc"},
    };
    for (const auto& [keys, tokens] : cases) {
        EXPECT_EQ(screen::keys_tokens(keys), tokens);
        EXPECT_EQ(keys_of(screen::parse_key_file(screen::keys_tokens(keys))), keys) << tokens;
    }
    EXPECT_THROW(screen::keys_tokens({"a", ext(99)}), std::invalid_argument);
}

// Sequences of every key in every order the mix gives: what is written for them
// reads back as them.
TEST(KeyWriting, MixedSequencesReadBackAsThemselves) {
    const auto keys = every_key();
    std::mt19937 random(15);
    std::uniform_int_distribution<std::size_t> pick(0, keys.size() - 1);
    std::uniform_int_distribution<int> length(1, 12);
    for (int round = 0; round < 2000; ++round) {
        std::vector<std::string> sequence;
        for (int n = length(random); n > 0; --n) sequence.push_back(keys[pick(random)]);
        const std::string written = screen::keys_tokens(sequence);
        ASSERT_EQ(keys_of(screen::parse_key_file(written)), sequence) << written;
    }
}

TEST(KeyWriting, WaitsAreHundredthsAndReadBackExactly) {
    const std::pair<int, std::string> cases[] = {
        {437, "wait:4.37"}, {5, "wait:0.05"},           {1200, "wait:12.00"},
        {0, "wait:0.00"},   {8639999, "wait:86399.99"},
    };
    for (const auto& [hundredths, token] : cases) EXPECT_EQ(screen::wait_token(hundredths), token);
    for (int hundredths = 0; hundredths < 100000; hundredths += 7) {
        const auto tokens = screen::parse_key_script(screen::wait_token(hundredths));
        ASSERT_EQ(tokens.size(), 1u);
        ASSERT_EQ(tokens[0].wait_hundredths, hundredths) << screen::wait_token(hundredths);
    }
}

TEST(KeyWriting, TheTimeBetweenTwoClockReadings) {
    constexpr int day = 8640000;
    const struct {
        int from, to, between;
    } cases[] = {
        {0, 437, 437}, {4320000, 4320000, 0}, {day - 10, 10, 20}, {500, 400, day - 100}, {day - 1, 0, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(screen::hundredths_between(c.from, c.to), c.between) << c.from;
    EXPECT_EQ(screen::clock_text(0), "00:00:00.00");
    EXPECT_EQ(screen::clock_text(3690231), "10:15:02.31");
    EXPECT_EQ(screen::clock_text(day - 1), "23:59:59.99");
}

TEST(KeyFiles, CommentLinesAreSkippedAndErrorsNameTheirLine) {
    const auto tokens =
        screen::parse_key_file("# quovelin --clock 10:15:02.31\n  # note\n\"#\" wait:1\n# \"x\n");
    ASSERT_EQ(tokens.size(), 2u);
    EXPECT_EQ(tokens[0].key, "#");
    EXPECT_EQ(tokens[1].wait_hundredths, 100);
    const std::pair<const char*, const char*> bad[] = {
        {"# x\n1\nFoo\n", "line 3: unknown key in key script: Foo"},
        {"wait:1 \"ab\nc\"\n", "line 1: unclosed \" in key script: \"ab"},
        {"a\r\nb\r\nwait:1e9\r\n", "line 3: bad wait in key script: wait:1e9"},
        {"Escape", "line 1: unknown key in key script: Escape"},
    };
    for (const auto& [text, message] : bad) {
        try {
            screen::parse_key_file(text);
            ADD_FAILURE() << text;
        } catch (const std::invalid_argument& error) {
            EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
        }
    }
}

TEST(KeyFiles, StopAsksTheProgramToStop) {
    testing_support::TempDir dir;
    for (const char* file : {"quovelin.dat", "courier.pfn", "test.pfn"})
        std::filesystem::copy_file(testing_support::data_dir() / file, dir.path() / file);
    const auto stopped =
        testing_support::run_headless(darnepok::program(), "Right wait:1 stop Left", dir.path());
    const auto by_key = testing_support::run_headless(darnepok::program(), "Right wait:1 Esc", dir.path());
    EXPECT_EQ(stopped.status, 0);
    EXPECT_EQ(stopped.text, by_key.text);
    EXPECT_NE(stopped.text, "");
}

TEST(RecordingArguments, OnlyRecordIsLookedAt) {
    using Arguments = std::vector<std::string>;
    EXPECT_EQ(screen::recording_path({}), std::nullopt);
    EXPECT_EQ(screen::recording_path(Arguments{"x", "-y"}), std::nullopt);
    EXPECT_EQ(screen::recording_path(Arguments{"--record", "a.keys"}), "a.keys");
    EXPECT_EQ(screen::recording_path(Arguments{"x", "--record=b.keys", "y"}), "b.keys");
    EXPECT_EQ(screen::recording_path(Arguments{"--record", "--record"}), "--record");
    for (const Arguments& bad : {Arguments{"--record"}, Arguments{"x", "--record"}, Arguments{"--record="}})
        EXPECT_THROW(screen::recording_path(bad), std::invalid_argument) << bad.back();
}

// A program run on the headless screen through a recording display.
struct Recorded {
    testing_support::RunResult run;
    std::string file;  // what was recorded
};

class RecordingTest : public testing::Test {
protected:
    RecordingTest() {
        for (const char* file : {"quovelin.dat", "courier.pfn", "test.pfn"})
            std::filesystem::copy_file(testing_support::data_dir() / file, dir_.path() / file);
    }

    Recorded record(const screen::Program& program, std::string_view script, int start) {
        testing_support::InDirectory in(dir_.path());
        const auto path = dir_.path() / "session.keys";
        std::FILE* out = std::fopen(path.c_str(), "w");
        screen::HeadlessDisplay shown(script, start);
        Recorded recorded;
        {
            screen::RecordingDisplay recording(shown, program.name, out, path.string());
            recorded.run.status = screen::run_program(program, recording);
            recording.finish();
            EXPECT_TRUE(recording.written());
        }
        std::fclose(out);
        recorded.run.text = shown.text_output();
        recorded.run.pixels = screen::pixels();
        recorded.file = screen_model::read_file(path);
        return recorded;
    }

    testing_support::TempDir dir_;
};

TEST_F(RecordingTest, TheRecordingOfARunReplaysAsTheRun) {
    const struct {
        const screen::Program& program;
        const char* script;
        int start;
        const char* file;
    } cases[] = {
        {quovelin::program(), "wait:1.5 1 wait:6 Esc 3 wait:0.3 1 wait:2 \"0.5\" Enter Esc 5", 3690231,
         "# quovelin --clock 10:15:02.31\nwait:1.50 1\nwait:6.00 Esc 3\nwait:0.30 1\nwait:2.00 \"0.5\" "
         "Enter Esc 5\n"},
        // Across midnight, and stopped as a closed window stops it.
        {darnepok::program(), "wait:0.5 Right Right wait:1 Left wait:2.25 stop", 8639950,
         "# darnepok --clock 23:59:59.50\nwait:0.50 Right Right\nwait:1.00 Left\nwait:2.25 stop\n"},
    };
    for (const auto& c : cases) {
        const Recorded recorded = record(c.program, c.script, c.start);
        EXPECT_EQ(recorded.file, c.file);
        EXPECT_EQ(recorded.run.status, 0) << c.program.name;
        // The replay starts from the recorded clock and ends as the run did.
        const auto path = dir_.path() / "session.keys", raw = dir_.path() / "replay.raw";
        std::ostringstream out, err;
        ASSERT_EQ(replay::run_replay({std::string(c.program.name), "--keys-file", path.string(), "--dir",
                                      dir_.path().string(), "--raw", raw.string()},
                                     out, err),
                  0)
            << err.str();
        EXPECT_EQ(out.str(), screen::cp437_to_utf8(recorded.run.text) + "beeps: 0\nexit: 0\n");
        const std::string replayed = screen_model::read_file(raw);
        EXPECT_TRUE(replayed == std::string(recorded.run.pixels.begin(), recorded.run.pixels.end()))
            << c.program.name;
    }
}

// The fatal report's wait ends with a key, which the recording keeps; the
// replay ends with the report's screen and status.
TEST_F(RecordingTest, TheKeyThatEndsTheFatalReportIsRecorded) {
    std::ofstream(dir_.path() / "quovelin.dat", std::ios::binary) << "0\r\n10\r\n5.837\r\n10000\r\n10\r\n";
    const Recorded recorded = record(quovelin::program(), "wait:0.5 1 wait:2 x", 4320000);
    EXPECT_EQ(recorded.run.status, 1);
    EXPECT_EQ(recorded.file, "# quovelin --clock 12:00:00.00\nwait:0.50 1\nwait:2.00 x\n");
    const auto path = dir_.path() / "session.keys", raw = dir_.path() / "replay.raw";
    std::ostringstream out, err;
    ASSERT_EQ(replay::run_replay({"quovelin", "--keys-file", path.string(), "--dir", dir_.path().string(),
                                  "--raw", raw.string()},
                                 out, err),
              0)
        << err.str();
    EXPECT_NE(out.str().find("Division by zero"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("exit: 1\n"), std::string::npos) << out.str();
    EXPECT_TRUE(screen_model::read_file(raw) ==
                std::string(recorded.run.pixels.begin(), recorded.run.pixels.end()));
}

// A recording that can no longer be written is reported once; the program
// goes on.
TEST_F(RecordingTest, AFullDiskIsReportedOnceAndTheRunGoesOn) {
    std::FILE* full = std::fopen("/dev/full", "w");
    if (!full) GTEST_SKIP() << "no /dev/full";
    screen::HeadlessDisplay shown("wait:1 Right wait:1 Right Esc");
    testing::internal::CaptureStderr();
    int status = 0;
    bool written = true;
    {
        testing_support::InDirectory in(dir_.path());
        screen::RecordingDisplay recording(shown, "darnepok", full, "/dev/full");
        status = screen::run_program(darnepok::program(), recording);
        recording.finish();
        written = recording.written();
    }
    const std::string errors = testing::internal::GetCapturedStderr();
    std::fclose(full);
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(written);
    EXPECT_EQ(errors, "darnepok: cannot write the recording /dev/full: No space left on device\n");
}

// A stop asked for during long work that polls no key (a large file read) is
// recorded as one asked for at a poll.
class StopWhileWorking final : public screen::HeadlessDisplay {
public:
    using HeadlessDisplay::HeadlessDisplay;
    void working() override {
        if (++calls == 3) throw screen::StopRequested{};
    }
    int calls = 0;
};

TEST_F(RecordingTest, AStopDuringLongWorkIsRecorded) {
    StopWhileWorking shown("wait:0.5 a wait:1 b");
    const auto path = dir_.path() / "working.keys";
    std::FILE* out = std::fopen(path.c_str(), "w");
    const screen::Program program{"worker",
                                  [] {
                                      while (screen::poll_key().empty()) {
                                      }
                                      for (int i = 0; i < 10; ++i) screen::keep_responsive();
                                  },
                                  [] {}};
    int status = -1;
    {
        screen::RecordingDisplay recording(shown, program.name, out, path.string());
        status = screen::run_program(program, recording);
        recording.finish();
    }
    std::fclose(out);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(shown.calls, 3);
    EXPECT_EQ(screen_model::read_file(path), "# worker --clock 12:00:00.00\nwait:0.50 a\nstop\n");
}

// A key that no token types (none of the window's keys is one) is noted in a
// comment, so that the file says what its replay lacks; the other keys of its
// line are kept.
class UntypedKeyDisplay final : public screen::HeadlessDisplay {
public:
    using HeadlessDisplay::HeadlessDisplay;
    void collect_keys(screen::KeyBuffer& buffer) override {
        HeadlessDisplay::collect_keys(buffer);
        if (std::find(buffer.begin(), buffer.end(), "a") != buffer.end()) buffer.push_back(ext(99));
    }
};

TEST_F(RecordingTest, AKeyWithoutATokenIsNotedInAComment) {
    UntypedKeyDisplay shown("wait:0.25 Right a Esc");
    const auto path = dir_.path() / "untyped.keys";
    std::FILE* out = std::fopen(path.c_str(), "w");
    int status = -1;
    {
        testing_support::InDirectory in(dir_.path());
        screen::RecordingDisplay recording(shown, "darnepok", out, path.string());
        status = screen::run_program(darnepok::program(), recording);
        recording.finish();
    }
    std::fclose(out);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(screen_model::read_file(path),
              "# darnepok --clock 12:00:00.00\n# keys no token types: 00 63\nwait:0.25 Right a Esc\n");
}

}  // namespace
