#include "golden_screens.h"

#include <sstream>

#include "replay/replay.h"
#include "screen/screen_texts.h"
#include "screen_model.h"
#include "test_support.h"

namespace golden {

namespace {

namespace fs = std::filesystem;

std::string repeated(const std::string& key, int times) {
    std::string keys;
    for (int i = 0; i < times; ++i) keys += key + " ";
    return keys;
}

// The colour number after the screen's own.
constexpr auto marked = static_cast<std::uint8_t>(screen::palette.size());

}  // namespace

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

Replayed replay_case(const GoldenCase& golden_case) {
    testing_support::TempDir dir;
    for (const auto& entry : fs::directory_iterator(testing_support::data_dir())) {
        fs::copy_file(entry.path(), dir.path() / entry.path().filename());
    }
    if (golden_case.settings == "-") {
        fs::remove(dir.path() / "quovelin.dat");
    } else if (!golden_case.settings.empty()) {
        dir.write("quovelin.dat", golden_case.settings);
    }
    const fs::path raw = dir.path() / "screen.raw";
    std::ostringstream out, err;
    Replayed replayed;
    replayed.status = replay::run_replay({golden_case.program, "--keys", golden_case.keys, "--dir",
                                          dir.path().string(), "--raw", raw.string()},
                                         out, err);
    replayed.text = out.str();
    replayed.errors = err.str();
    replayed.screen_text = screen::screen_text();
    const std::string screen = screen_model::read_file(raw);
    if (screen.size() == replayed.pixels.size()) {
        std::copy(screen.begin(), screen.end(), replayed.pixels.begin());
    } else if (replayed.status == 0) {
        replayed.status = 1;
        replayed.errors += "the replay's screen " + raw.string() + " holds " + std::to_string(screen.size()) +
                           " bytes, not " + std::to_string(replayed.pixels.size()) + "\n";
    }
    return replayed;
}

screen::Pixels difference_picture(const screen::Pixels& shown, const screen::Pixels& expected) {
    screen::Pixels picture = expected;
    for (std::size_t i = 0; i < picture.size(); ++i) {
        if (shown[i] != expected[i]) picture[i] = marked;
    }
    return picture;
}

const std::vector<screen::Rgb>& difference_colours() {
    static const std::vector<screen::Rgb> colours = [] {
        std::vector<screen::Rgb> dimmed;
        for (const screen::Rgb& c : screen::palette) {
            const auto dim = [](std::uint8_t level) { return static_cast<std::uint8_t>(level / 3); };
            dimmed.push_back({dim(c.red), dim(c.green), dim(c.blue)});
        }
        dimmed.push_back({255, 0, 255});
        return dimmed;
    }();
    return colours;
}

}  // namespace golden
