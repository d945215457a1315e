// Golden screens: whole-program replays compared byte for byte with the last
// screen (a palette PNG), its texts and the text output kept in tests/golden/, as a
// regression net for any change that is meant to leave the pixels alone.
//
// A screen that differs is written beside the test's output as NAME.actual.png,
// with NAME.difference.png marking the differing pixels. tools/update_golden.sh
// rewrites the golden files when a change is meant; no test writes them.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <span>
#include <string>

#include "golden_screens.h"
#include "screen_model.h"
#include "screenshot/screenshot.h"

namespace golden {

// A failure names its case, not its bytes.
void PrintTo(const GoldenCase& golden_case, std::ostream* out) { *out << golden_case.name; }

}  // namespace golden

namespace {

namespace fs = std::filesystem;

// Writes a picture into the test's working folder; its full path, or why not.
std::string written(const screen::Pixels& pixels, std::span<const screen::Rgb> colours,
                    const std::string& name) {
    const fs::path path = fs::absolute(name);
    std::string error;
    return screenshot::write_palette_png(pixels, colours, path.string(), &error) ? path.string() : error;
}

class GoldenScreen : public testing::TestWithParam<golden::GoldenCase> {};

TEST_P(GoldenScreen, MatchesItsRecordedScreen) {
    const golden::GoldenCase& c = GetParam();
    const golden::Replayed replayed = golden::replay_case(c);
    ASSERT_EQ(replayed.status, 0) << replayed.errors;
    EXPECT_EQ(replayed.text, screen_model::read_file(golden::golden_dir() / (c.name + ".txt")));
    EXPECT_EQ(replayed.screen_text, screen_model::read_file(golden::golden_dir() / (c.name + ".screen.txt")))
        << "(tools/update_golden.sh writes it)";

    const std::string golden_png = (golden::golden_dir() / (c.name + ".png")).string(),
                      actual = c.name + ".actual.png", difference = c.name + ".difference.png";
    fs::remove(actual);
    fs::remove(difference);
    screen::Pixels expected{};
    std::string error;
    if (!screenshot::read_png(golden_png, &expected, &error)) {
        ADD_FAILURE() << error << " (tools/update_golden.sh writes it); this replay's screen: "
                      << written(replayed.pixels, screen::palette, actual);
        return;
    }
    const std::string differences = screen_model::differences(replayed.pixels, expected);
    if (!differences.empty()) {
        ADD_FAILURE() << "the screen is not " << golden_png << ": " << differences
                      << "\n  this replay's screen: " << written(replayed.pixels, screen::palette, actual)
                      << "\n  the differing pixels, in magenta over the golden screen dimmed: "
                      << written(golden::difference_picture(replayed.pixels, expected),
                                 golden::difference_colours(), difference);
    }
}

TEST(GoldenDifference, MarksTheDifferingPixelsOverTheGoldenScreen) {
    screen::Pixels golden_screen{}, shown{};
    for (std::size_t i = 0; i < golden_screen.size(); ++i)
        golden_screen[i] = static_cast<std::uint8_t>(i % 16);
    shown = golden_screen;
    shown[0] = 15;
    shown[screen_model::index(639, 479)] = 0;
    screen::Pixels expected = golden_screen;
    expected[0] = expected[screen_model::index(639, 479)] = 16;
    EXPECT_EQ(golden::difference_picture(shown, golden_screen), expected);

    const auto& colours = golden::difference_colours();
    ASSERT_EQ(colours.size(), 17u);
    for (std::size_t i = 0; i < 16; ++i) {
        EXPECT_EQ(colours[i].red, screen::palette[i].red / 3) << i;
        EXPECT_EQ(colours[i].green, screen::palette[i].green / 3) << i;
        EXPECT_EQ(colours[i].blue, screen::palette[i].blue / 3) << i;
    }
    EXPECT_EQ(colours[16].red, 255);
    EXPECT_EQ(colours[16].green, 0);
    EXPECT_EQ(colours[16].blue, 255);
}

std::string case_name(const testing::TestParamInfo<golden::GoldenCase>& param) { return param.param.name; }

INSTANTIATE_TEST_SUITE_P(EveryPage, GoldenScreen, testing::ValuesIn(golden::golden_cases()), case_name);

}  // namespace
