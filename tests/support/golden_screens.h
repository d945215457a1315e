// Golden screens: whole-program replays whose last screen (a palette PNG), its
// texts (.screen.txt) and text output (.txt) are kept in tests/golden/. The test compares each replay
// with its files; tools/update_golden.sh alone writes them.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "screen/screen_services.h"

namespace golden {

struct GoldenCase {
    std::string name;  // the files' name: NAME.png, NAME.txt, NAME.screen.txt
    std::string program;
    std::string keys;
    std::string settings;  // quovelin.dat in place of the standard one; "-" for none
};

std::vector<GoldenCase> golden_cases();

// tests/golden/ in the source tree.
inline std::filesystem::path golden_dir() {
    return std::filesystem::path(LORPAVIN_SOURCE_DIR) / "tests" / "golden";
}

struct Replayed {
    int status = 0;           // the replay tool's status
    std::string errors;       // what it wrote on standard error
    std::string text;         // the program's text output, beeps and exit code
    std::string screen_text;  // the last screen's texts in reading order (UTF-8)
    screen::Pixels pixels{};
};

// Replays a case in a scratch folder holding the project's data files.
Replayed replay_case(const GoldenCase& golden_case);

// A picture of where two screens differ: the expected screen dimmed, with the
// differing pixels in bright magenta (colour number 16 of difference_colours).
screen::Pixels difference_picture(const screen::Pixels& shown, const screen::Pixels& expected);
// The 17 colours of a difference picture.
const std::vector<screen::Rgb>& difference_colours();

}  // namespace golden
