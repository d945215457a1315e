// The replay tool: its arguments, its report, and the same bytes from the same script.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "replay.h"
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

std::string file_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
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
        const std::string first_mid = file_bytes(dir.path() / "mid.png");
        auto second = replay_with({name, "--dir", dir.path().string(), "--keys", keys, "--clock",
                                   "23:59:58.00", "--raw", (dir.path() / "b.raw").string()});
        EXPECT_EQ(first.status, 0) << name << first.err;
        EXPECT_EQ(first.out, second.out) << name;
        EXPECT_NE(first.out.find("beeps: "), std::string::npos) << name;
        EXPECT_NE(first.out.find("exit: "), std::string::npos) << name;
        EXPECT_EQ(file_bytes(dir.path() / "a.raw").size(), 640u * 480u) << name;
        EXPECT_EQ(file_bytes(dir.path() / "a.raw"), file_bytes(dir.path() / "b.raw")) << name;
        EXPECT_EQ(file_bytes(dir.path() / "mid.png"), first_mid) << name;
        EXPECT_EQ(first_mid.substr(1, 3), "PNG") << name;
    }
}

}  // namespace
