// Golden screens: whole-program replays whose raw screens and text output are
// kept in tests/golden/ and compared byte for byte, as a regression net for
// any change that is meant to leave the pixels alone.
//
// LORPAVIN_UPDATE_GOLDEN=1 rewrites the files when a change is meant.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "replay.h"
#include "screen_model.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;

struct GoldenCase {
    std::string name;
    std::string program;
    std::string keys;
    std::string settings;  // quovelin.dat in place of the standard one; "-" for none
};

std::string repeated(const std::string& key, int times) {
    std::string keys;
    for (int i = 0; i < times; ++i) keys += key + " ";
    return keys;
}

std::vector<GoldenCase> golden_cases() {
    std::vector<GoldenCase> cases = {
        {"quovelin_menu", "quovelin", "", ""},
        {"quovelin_motion", "quovelin", "1", ""},
        {"quovelin_motion_hint_rotated", "quovelin", "1 wait:9", ""},
        {"quovelin_motion_steep_slope", "quovelin", "3 3 \"60\" Enter Esc 1", ""},
        {"quovelin_motion_long_slope", "quovelin", "3 2 \"30\" Enter 3 \"2\" Enter Esc 1", ""},
        {"quovelin_motion_high_quay", "quovelin", "3 1 \"40\" Enter 4 \"150000\" Enter Esc 1", ""},
        // Slope phases from most of the launch down to a hundred-odd of the 16,902
        // plotting passes, and one that ends before the first pass (no slipway line).
        {"quovelin_motion_short_slope", "quovelin", "3 2 \"0.3\" Enter Esc 1", ""},
        {"quovelin_motion_gentle_slope_low_quay", "quovelin", "3 1 \"0.5\" Enter 3 \"1\" Enter Esc 1", ""},
        {"quovelin_motion_very_short_slope", "quovelin", "3 2 \"0.001\" Enter 1 \"50\" Enter Esc 1", ""},
        // Typed, a length below 0.001 becomes 0.001; the settings file can hold one.
        {"quovelin_motion_slope_before_first_pass", "quovelin", "1",
         "50\r\n0.0001\r\n5.837\r\n10000\r\n10\r\n"},
        {"quovelin_forces", "quovelin", "2", ""},
        {"quovelin_forces_steep", "quovelin", "3 3 \"75\" Enter Esc 2", ""},
        {"quovelin_data_screen", "quovelin", "3", ""},
        {"quovelin_entry_field", "quovelin", "3 4 \"12\" Left", ""},
        {"quovelin_data_edited", "quovelin", "3 1 \"7.5\" Enter 3 \"60\" Enter 4 \"99999999\" Enter", ""},
        {"quovelin_data_reloaded", "quovelin", "3 1 \"7.5\" Enter 5", ""},
        {"quovelin_help", "quovelin", "4", ""},
        {"quovelin_back_to_menu", "quovelin", "1 x", ""},
        {"quovelin_menu_hint_rotated", "quovelin", "wait:4.5", ""},
        {"quovelin_stop", "quovelin", "5", ""},
        {"quovelin_overflow_report", "quovelin", "1", "5\r\n10\r\n5.837\r\n1e39\r\n10\r\n"},
        {"quovelin_division_report", "quovelin", "2 x 1", "0\r\n10\r\n5.837\r\n10000\r\n10\r\n"},
        {"quovelin_no_settings_file", "quovelin", "", "-"},
        {"darnepok_back", "darnepok", repeated("Right", 10) + repeated("Left", 3), ""},
        {"darnepok_past_the_end", "darnepok", repeated("Right", 11), ""},
        {"darnepok_stop", "darnepok", "Right Esc", ""},
    };
    for (int step = 1; step <= 11; ++step) {
        cases.push_back(
            {"darnepok_step" + std::to_string(step), "darnepok", repeated("Right", step - 1), ""});
    }
    return cases;
}

void write_bytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

fs::path golden_dir() { return fs::path(LORPAVIN_SOURCE_DIR) / "tests" / "golden"; }

// How two raw screens differ: their sizes, or their pixels.
std::string first_difference(const std::string& actual, const std::string& expected) {
    if (actual.size() != expected.size()) {
        return "sizes " + std::to_string(actual.size()) + " and " + std::to_string(expected.size());
    }
    screen::Pixels shown{}, golden{};
    if (actual.size() != shown.size()) return "size " + std::to_string(actual.size());
    std::copy(actual.begin(), actual.end(), shown.begin());
    std::copy(expected.begin(), expected.end(), golden.begin());
    return screen_model::differences(shown, golden);
}

class GoldenScreen : public testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenScreen, MatchesItsRecordedScreen) {
    const GoldenCase& c = GetParam();
    testing_support::TempDir dir;
    for (const auto& entry : fs::directory_iterator(testing_support::data_dir())) {
        fs::copy_file(entry.path(), dir.path() / entry.path().filename());
    }
    if (c.settings == "-") {
        fs::remove(dir.path() / "quovelin.dat");
    } else if (!c.settings.empty()) {
        dir.write("quovelin.dat", c.settings);
    }
    const fs::path raw = dir.path() / "screen.raw";
    std::ostringstream out, err;
    const int status = replay::run_replay(
        {c.program, "--keys", c.keys, "--dir", dir.path().string(), "--raw", raw.string()}, out, err);
    ASSERT_EQ(status, 0) << err.str();
    const std::string screen = screen_model::read_file(raw), text = out.str();

    const fs::path golden_raw = golden_dir() / (c.name + ".raw"),
                   golden_text = golden_dir() / (c.name + ".txt");
    if (const char* update = std::getenv("LORPAVIN_UPDATE_GOLDEN"); update && std::string(update) == "1") {
        write_bytes(golden_raw, screen);
        write_bytes(golden_text, text);
        GTEST_SKIP() << "rewrote " << golden_raw;
    }
    ASSERT_TRUE(fs::exists(golden_raw)) << golden_raw << " is missing (LORPAVIN_UPDATE_GOLDEN=1 writes it)";
    EXPECT_EQ(text, screen_model::read_file(golden_text));
    EXPECT_TRUE(screen == screen_model::read_file(golden_raw))
        << "differing from " << golden_raw << ": "
        << first_difference(screen, screen_model::read_file(golden_raw));
}

std::string case_name(const testing::TestParamInfo<GoldenCase>& param) { return param.param.name; }

INSTANTIATE_TEST_SUITE_P(EveryPage, GoldenScreen, testing::ValuesIn(golden_cases()), case_name);

}  // namespace
