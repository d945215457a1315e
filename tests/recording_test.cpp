// Recording sessions as key files: the tokens written for every kind of key
// read back as the same keys, the waits add up to the clock the program saw,
// and the replay of a recorded run ends as the run did.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "calculator/quovelin.h"
#include "headless/headless_display.h"
#include "recording/recording_display.h"
#include "recording/recording_file.h"
#include "replay/replay.h"
#include "screen/code_page.h"
#include "screen/screen_services.h"
#include "screen_model.h"
#include "simulator/darnepok.h"
#include "test_support.h"

namespace {

using headless::ScriptToken;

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
        const auto token = headless::key_token(key);
        ASSERT_TRUE(token) << "key of " << key.size() << " bytes, first " << int(key[0]);
        std::vector<ScriptToken> tokens;
        ASSERT_NO_THROW(tokens = headless::parse_key_script(*token)) << *token;
        EXPECT_EQ(keys_of(tokens), std::vector<std::string>{key}) << *token;
        // Alone on a line of a key file too, where # begins a comment.
        EXPECT_EQ(keys_of(headless::parse_key_file(*token + "\n")), std::vector<std::string>{key}) << *token;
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
    for (const auto& [key, token] : cases) EXPECT_EQ(headless::key_token(key), token) << token;
    EXPECT_FALSE(headless::key_token(ext(99)));
    EXPECT_FALSE(headless::key_token("ab"));
    EXPECT_FALSE(headless::key_token(""));
}

TEST(KeyWriting, KeysThatArriveTogetherReadWell) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"3", "1", "7"}, "\"317\""},     {{ext(77), "3", ".", "5", "\r"}, "Right \"3.5\" Enter"},
        {{"a", "\"", "b"}, "a Quote b"},  {{" ", " "}, "\"  \""},
        {{"#", "1"}, "\"#1\""},           {{"\x82", "\xF8"}, "\"\xC3\xA9\xC2\xB0\""},
        {{"x", "\n", "y"}, "x Ctrl+J y"}, {{"\x1b"}, "Esc"},
    };
    for (const auto& [keys, tokens] : cases) {
        EXPECT_EQ(headless::keys_tokens(keys), tokens);
        EXPECT_EQ(keys_of(headless::parse_key_file(headless::keys_tokens(keys))), keys) << tokens;
    }
    EXPECT_THROW(headless::keys_tokens({"a", ext(99)}), std::invalid_argument);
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
        const std::string written = headless::keys_tokens(sequence);
        ASSERT_EQ(keys_of(headless::parse_key_file(written)), sequence) << written;
    }
}

TEST(KeyWriting, WaitsAreHundredthsAndReadBackExactly) {
    const std::pair<int, std::string> cases[] = {
        {437, "wait:4.37"}, {5, "wait:0.05"},           {1200, "wait:12.00"},
        {0, "wait:0.00"},   {8639999, "wait:86399.99"},
    };
    for (const auto& [hundredths, token] : cases) EXPECT_EQ(headless::wait_token(hundredths), token);
    for (int hundredths = 0; hundredths < 100000; hundredths += 7) {
        const auto tokens = headless::parse_key_script(headless::wait_token(hundredths));
        ASSERT_EQ(tokens.size(), 1u);
        ASSERT_EQ(tokens[0].wait_hundredths, hundredths) << headless::wait_token(hundredths);
    }
}

TEST(KeyWriting, TheTimeBetweenTwoClockReadings) {
    constexpr int day = 8640000;
    const struct {
        int from, to, between;
    } cases[] = {
        {0, 437, 437}, {4320000, 4320000, 0}, {day - 10, 10, 20}, {500, 400, day - 100}, {day - 1, 0, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(headless::hundredths_between(c.from, c.to), c.between) << c.from;
    EXPECT_EQ(headless::clock_text(0), "00:00:00.00");
    EXPECT_EQ(headless::clock_text(3690231), "10:15:02.31");
    EXPECT_EQ(headless::clock_text(day - 1), "23:59:59.99");
}

TEST(KeyFiles, CommentLinesAreSkippedAndErrorsNameTheirLine) {
    const auto tokens =
        headless::parse_key_file("# quovelin --clock 10:15:02.31\n  # note\n\"#\" wait:1\n# \"x\n");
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
            headless::parse_key_file(text);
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
        testing_support::run_headless(simulator::program(), "Right wait:1 stop Left", dir.path());
    const auto by_key = testing_support::run_headless(simulator::program(), "Right wait:1 Esc", dir.path());
    EXPECT_EQ(stopped.status, 0);
    EXPECT_EQ(stopped.text, by_key.text);
    EXPECT_NE(stopped.text, "");
}

TEST(RecordingArguments, OnlyRecordIsLookedAt) {
    using Arguments = std::vector<std::string>;
    EXPECT_EQ(recording::recording_path({}), std::nullopt);
    EXPECT_EQ(recording::recording_path(Arguments{"x", "-y"}), std::nullopt);
    EXPECT_EQ(recording::recording_path(Arguments{"--record", "a.keys"}), "a.keys");
    EXPECT_EQ(recording::recording_path(Arguments{"x", "--record=b.keys", "y"}), "b.keys");
    EXPECT_EQ(recording::recording_path(Arguments{"--record", "--record"}), "--record");
    for (const Arguments& bad : {Arguments{"--record"}, Arguments{"x", "--record"}, Arguments{"--record="}})
        EXPECT_THROW(recording::recording_path(bad), std::invalid_argument) << bad.back();
}

// The new file for a recording to path, which must be able to take one.
std::unique_ptr<recording::RecordingFile> recording_file(const std::filesystem::path& path) {
    std::string error;
    auto file = recording::RecordingFile::create(path.string(), {}, &error);
    EXPECT_TRUE(file) << path << ": " << error;
    if (!file) throw std::runtime_error(error);
    return file;
}

// Every name a recording must not take is refused before anything is made,
// and its folder and every file are left as they were: the program's own
// files however they are named, a symbolic link (to a file another user
// planted it for, in a shared folder), a file that takes no write.
TEST(RecordingFiles, WhatARecordingMustNotReplaceIsRefusedAndLeftAsItWas) {
    testing_support::TempDir dir({"quovelin.dat", "courier.pfn"});
    testing_support::InDirectory in(dir.path());
    std::filesystem::create_directory("sub");
    std::filesystem::create_directory("shared");
    std::filesystem::permissions("shared", std::filesystem::perms::all | std::filesystem::perms::sticky_bit);
    dir.write("victim.txt", "the victim's own file\n");
    std::filesystem::create_symlink(dir.path() / "victim.txt", "shared/session.keys");
    std::filesystem::create_symlink(dir.path() / "nowhere", "shared/dangling.keys");
    std::filesystem::create_hard_link("quovelin.dat", "second-name.keys");
    dir.write("read-only.keys", "kept\n");
    std::filesystem::permissions("read-only.keys", std::filesystem::perms::owner_read);
    mkfifo("pipe.keys", 0600);
    const std::string_view quovelin_files[] = {"quovelin.dat", "courier.pfn"};
    const std::string_view with_missing_font[] = {"quovelin.dat", "test.pfn"};
    const struct {
        std::string path;
        std::span<const std::string_view> files;
        std::string reason;
    } cases[] = {
        {"quovelin.dat", quovelin_files, "that is the program's own file quovelin.dat"},
        {"./courier.pfn", quovelin_files, "that is the program's own file courier.pfn"},
        {(dir.path() / "courier.pfn").string(), quovelin_files, "that is the program's own file courier.pfn"},
        {"sub/../quovelin.dat", quovelin_files, "that is the program's own file quovelin.dat"},
        {"second-name.keys", quovelin_files, "that is the program's own file quovelin.dat"},
        // One the program would make where it is missing, by its place.
        {"test.pfn", with_missing_font, "that is the program's own file test.pfn"},
        {"sub/../test.pfn", with_missing_font, "that is the program's own file test.pfn"},
        {"shared/session.keys", {}, "a symbolic link, which a recording never follows"},
        {"shared/dangling.keys", {}, "a symbolic link, which a recording never follows"},
        {"read-only.keys", {}, "Permission denied"},
        {"pipe.keys", {}, "not a regular file"},
        {"sub", {}, "Is a directory"},
        {"sub/", {}, "Is a directory"},
        {"no/such/folder.keys", {}, "cannot make a new file in no/such: No such file or directory"},
        {"quovelin.dat/x.keys", {}, "Not a directory"},
        {std::string(300, 'k'), {}, "File name too long"},
    };
    const auto everything = [&] {
        std::vector<std::string> seen;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
            seen.push_back(entry.path().string());
            if (entry.is_regular_file() && !entry.is_symlink() && entry.path().filename() != "read-only.keys")
                seen.push_back(screen_model::read_file(entry.path()));
        }
        std::sort(seen.begin(), seen.end());
        return seen;
    };
    const auto before = everything();
    testing_support::WithoutPermissionOverride as_a_user;
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(recording::RecordingFile::create(c.path, c.files, &error)) << c.path;
        EXPECT_EQ(error, c.reason) << c.path;
    }
    // A file the system makes that takes no new file beside it.
    std::string error;
    EXPECT_FALSE(recording::RecordingFile::create("/proc/version", {}, &error));
    EXPECT_NE(error, "");
    EXPECT_EQ(everything(), before);
}

// The files a program reads from the data folder are its own too, told by
// what they are or, for one it would look for there, by its place.
TEST(RecordingFiles, TheFilesReadFromTheDataFolderAreRefusedToo) {
    testing_support::TempDir data({"quovelin.dat"}), here;
    testing_support::WithDataFolder with(data.path());
    testing_support::InDirectory in(here.path());
    std::filesystem::create_hard_link(data.path() / "quovelin.dat", "second-name.keys");
    const std::string_view files[] = {"quovelin.dat", "courier.pfn"};
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {
        {(data.path() / "quovelin.dat").string(), "that is the program's own file quovelin.dat"},
        {"second-name.keys", "that is the program's own file quovelin.dat"},
        {(data.path() / "courier.pfn").string(), "that is the program's own file courier.pfn"},
        {"courier.pfn", "that is the program's own file courier.pfn"},
        {"session.keys", ""},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto file = recording::RecordingFile::create(c.path, files, &error);
        EXPECT_EQ(file != nullptr, c.reason.empty()) << c.path;
        EXPECT_EQ(error, c.reason) << c.path;
    }
    EXPECT_EQ(data.listing(), std::vector<std::string>{"quovelin.dat"});
}

// The recording is made beside the file it replaces, which stays as it was
// until the recording is put in its place, all at once; one never put in
// place is removed.
TEST(RecordingFiles, TheNewFileTakesTheOldOnesPlaceOnlyWhenAsked) {
    testing_support::TempDir dir;
    std::filesystem::create_directory(dir.path() / "keys");
    const auto path = dir.path() / "keys" / "old.keys";
    for (const bool put : {false, true}) {
        dir.write("keys/old.keys", "# old\n");
        // Kept private: the recording that replaces it keeps its permissions.
        std::filesystem::permissions(
            path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        std::filesystem::create_hard_link(path, dir.path() / "other-name.keys");
        {
            auto file = recording_file(path);
            const std::filesystem::path new_path = file->new_path();
            EXPECT_EQ(new_path.parent_path(), path.parent_path());
            EXPECT_EQ(new_path.filename().string().rfind(".old.keys.", 0), 0u) << new_path;
            ASSERT_TRUE(file->write_line("# new"));
            ASSERT_TRUE(file->write_line("wait:1.00 a"));
            EXPECT_EQ(dir.read("keys/old.keys"), "# old\n");
            EXPECT_EQ(screen_model::read_file(new_path), "# new\nwait:1.00 a\n");
            if (put) {
                ASSERT_TRUE(file->put_in_place());
                EXPECT_TRUE(file->put_in_place());
                ASSERT_TRUE(file->write_line("wait:2.00 b"));
            }
        }
        EXPECT_EQ(dir.read("keys/old.keys"), put ? "# new\nwait:1.00 a\nwait:2.00 b\n" : "# old\n");
        EXPECT_EQ(std::filesystem::status(path).permissions(),
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        // The old file is replaced, not written over: its other name keeps it.
        EXPECT_EQ(dir.read("other-name.keys"), "# old\n");
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path() / "keys"))
            names.push_back(entry.path().filename());
        EXPECT_EQ(names, std::vector<std::string>{"old.keys"});
        std::filesystem::remove(dir.path() / "other-name.keys");
    }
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
        headless::HeadlessDisplay shown(script, start);
        Recorded recorded;
        {
            auto out = recording_file(path);
            recording::RecordingDisplay recording(shown, program.name, *out);
            recorded.run.status = screen::run_program(program, recording);
            recording.finish();
            EXPECT_TRUE(recording.written());
            EXPECT_TRUE(out->in_place());
        }
        for (const std::string& name : dir_.listing())
            EXPECT_NE(name[0], '.') << name << " is left beside it";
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
        {calculator::program(), "wait:1.5 1 wait:6 Esc 3 wait:0.3 1 wait:2 \"0.5\" Enter Esc 5", 3690231,
         "# quovelin --clock 10:15:02.31\nwait:1.50 1\nwait:6.00 Esc 3\nwait:0.30 1\nwait:2.00 \"0.5\" "
         "Enter Esc 5\n"},
        // Across midnight, and stopped as a closed window stops it.
        {simulator::program(), "wait:0.5 Right Right wait:1 Left wait:2.25 stop", 8639950,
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
    const Recorded recorded = record(calculator::program(), "wait:0.5 1 wait:2 x", 4320000);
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

// A recording that can no longer be written (a full disk) is reported once,
// on standard error and to the notice; the program goes on, and the file ends
// on the last line that was written whole.
TEST_F(RecordingTest, AFullDiskIsReportedOnceTheRunGoesOnAndTheFileEndsOnAWholeLine) {
    testing_support::SmallFileSystem disk;
    if (!disk.mounted()) GTEST_SKIP() << disk.why();
    std::string script;
    for (int i = 0; i < 1000; ++i) script += "wait:0.07 Right wait:0.03 Left ";
    const auto path = disk.path() / "full.keys";
    headless::HeadlessDisplay shown(script + "Esc");
    std::vector<std::string> notices;
    testing::internal::CaptureStderr();
    int status = 0;
    bool written = true;
    {
        testing_support::InDirectory in(dir_.path());
        auto out = recording_file(path);
        recording::RecordingDisplay recording(shown, "darnepok", *out,
                                              [&](const std::string& reason) { notices.push_back(reason); });
        status = screen::run_program(simulator::program(), recording);
        recording.finish();
        written = recording.written();
    }
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(written);
    EXPECT_EQ(errors,
              "darnepok: cannot write the recording " + path.string() + ": No space left on device\n");
    EXPECT_EQ(notices, std::vector<std::string>{"No space left on device"});
    const std::string file = screen_model::read_file(path);
    ASSERT_GT(file.size(), 3000u);
    EXPECT_EQ(file.back(), '\n');
    // Every line of it is one the run wrote: the keys read back as the run's first keys.
    const auto tokens = headless::parse_key_file(file);
    const auto expected = headless::parse_key_script(script);
    ASSERT_LT(tokens.size(), expected.size());
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        ASSERT_EQ(tokens[i].kind, expected[i].kind) << i;
        ASSERT_EQ(tokens[i].key, expected[i].key) << i;
        ASSERT_EQ(tokens[i].wait_hundredths, expected[i].wait_hundredths) << i;
    }
    EXPECT_EQ(std::vector<std::string>{"full.keys"}, [&] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(disk.path()))
            names.push_back(entry.path().filename());
        return names;
    }());
}

// A stop asked for during long work that polls no key (a large file read) is
// recorded as one asked for at a poll.
class StopWhileWorking final : public headless::HeadlessDisplay {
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
    auto out = recording_file(path);
    const screen::Program program{"worker",
                                  [] {
                                      while (screen::poll_key().empty()) {
                                      }
                                      for (int i = 0; i < 10; ++i) screen::keep_responsive();
                                  },
                                  [] {}};
    int status = -1;
    {
        recording::RecordingDisplay recording(shown, program.name, *out);
        status = screen::run_program(program, recording);
        recording.finish();
    }
    EXPECT_EQ(status, 0);
    EXPECT_EQ(shown.calls, 3);
    EXPECT_EQ(screen_model::read_file(path), "# worker --clock 12:00:00.00\nwait:0.50 a\nstop\n");
}

// A key that no token types (none of the window's keys is one) is noted in a
// comment, so that the file says what its replay lacks; the other keys of its
// line are kept.
class UntypedKeyDisplay final : public headless::HeadlessDisplay {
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
    auto out = recording_file(path);
    int status = -1;
    {
        testing_support::InDirectory in(dir_.path());
        recording::RecordingDisplay recording(shown, "darnepok", *out);
        status = screen::run_program(simulator::program(), recording);
        recording.finish();
    }
    EXPECT_EQ(status, 0);
    EXPECT_EQ(screen_model::read_file(path),
              "# darnepok --clock 12:00:00.00\n# keys no token types: 00 63\nwait:0.25 Right a Esc\n");
}

}  // namespace
