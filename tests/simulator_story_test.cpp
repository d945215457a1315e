// The launch simulator run whole on the headless screen: its start-up picture,
// the eleven poses, the step keys, the bell at both ends, Esc, and a missing
// or short font file. Every expected picture is painted here, from the scene's
// coordinates, the pose table's corners and the line rule, never taken from a
// run of the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "headless/headless_display.h"
#include "replay/replay.h"
#include "screen/glyphs.h"
#include "screen_model.h"
#include "simulator/darnepok.h"
#include "simulator_model.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using testing_support::RunResult;
using testing_support::TempDir;

using screen_model::at;
using screen_model::differences;
using screen_model::PixelSet;
using simulator_model::captions;
using simulator_model::closing_notice;
using simulator_model::makers_notice;

// ---------------------------------------------------------------------------
// The pose table.

struct Point {
    int x, y;
};

// P0 = (x, y) and the corners P1, P2, P3 of each pose.
struct PoseCorners {
    // The corners form a tilted square: in pose 1, P0 to P1 is (97, -21) and P0 to P3 is (-21,
    // -97), and P2 is P1 moved by that second step, (456, 132).
    Point p0, p1, p2, p3;
};
// Step k is entry k - 1. The first three poses are the same, so between those steps only the
// caption can differ. From step 4 to step 8 each pose lies 15 pixels further left and 3 lower than
// the one before.
const std::array<PoseCorners, 11> pose_table{{
    {{380, 250}, {477, 229}, {456, 132}, {359, 153}},
    {{380, 250}, {477, 229}, {456, 132}, {359, 153}},
    {{380, 250}, {477, 229}, {456, 132}, {359, 153}},
    {{365, 253}, {462, 232}, {441, 135}, {344, 156}},
    {{350, 256}, {447, 235}, {426, 138}, {329, 159}},
    {{335, 259}, {432, 238}, {411, 141}, {314, 162}},
    {{320, 262}, {417, 241}, {396, 144}, {299, 165}},
    {{305, 265}, {402, 244}, {381, 147}, {284, 168}},
    {{275, 275}, {371, 250}, {346, 154}, {250, 179}},
    {{250, 296}, {340, 254}, {298, 164}, {208, 206}},
    {{150, 320}, {250, 320}, {250, 220}, {150, 220}},
}};

PixelSet line_pixels(Point from, Point to) { return screen_model::line_pixels(from.x, from.y, to.x, to.y); }

// The step runs from 1 to 11. Only the outline is returned, and the set holds a corner shared by
// two sides once.
PixelSet pose_pixels(int step) {
    const PoseCorners& c = pose_table[static_cast<std::size_t>(step - 1)];
    PixelSet set;
    const std::vector<std::pair<Point, Point>> sides{{c.p0, c.p1}, {c.p0, c.p3}, {c.p3, c.p2}, {c.p2, c.p1}};
    for (auto [from, to] : sides) set.merge(line_pixels(from, to));
    return set;
}

// The start-up screen without ship and caption: sky, bars, caption box,
// scene frame, quay, slipway, water and labels.
screen_model::Picture scene_picture(const std::string& font) {
    // The order of painting counts: each label comes after the surface it stands on, which would
    // otherwise cover its black ink.
    screen_model::Picture p = screen_model::frame_picture(simulator_model::title, makers_notice, font);
    for (int y = 266; y <= 400; ++y) p.line(320, y, 615, y, 6);
    // The slipway is a fan of lines from (320, 265) to each row of the right edge. Neighbouring
    // lines end only one row apart, so together they fill the wedge down to the top of the quay.
    for (int y = 201; y <= 265; ++y) p.line(320, 265, 615, y, 6);
    p.text("KADE + HELLING", 390, 295, 0);
    for (int y = 276; y <= 399; y += 3) p.line(25, y, 319, y, 9);
    p.text("WATER", 135, 350, 0);
    return p;
}

// The whole screen while step k is shown.
screen::Pixels step_picture(int step, const std::string& font) {
    // An empty font string gives the picture with blank labels and caption, for the runs without a
    // font file. The ship goes on after the scene, so that it covers the water and the slipway
    // where they meet.
    screen_model::Picture p = scene_picture(font);
    p.put(pose_pixels(step), 0);
    p.centred(captions[static_cast<std::size_t>(step - 1)], 28, 14);
    return p.pixels();
}

// ---------------------------------------------------------------------------
// Running the program.

std::string repeat(std::string_view key, int times) {
    // Each key is followed by a space, so another key can be appended directly: repeat("Right", 2)
    // + "Left" is "Right Right Left". Zero times gives an empty script.
    std::string script;
    for (int i = 0; i < times; ++i) script += std::string(key) + " ";
    return script;
}

// A scratch folder holding a copy of the shipped font, or none at all.
class Folder : public TempDir {
public:
    explicit Folder(bool with_font) {
        if (with_font) copy_data("test.pfn");
    }
    // Read from this folder's own copy, so that the expected picture and the program work from the
    // same file.
    std::string font_bytes() const { return read("test.pfn"); }
    RunResult run(std::string_view script) const {
        return testing_support::run_headless(simulator::program(), script, path());
    }
};

// The headless screen, also counting the drawing operations that reach it.
class CountingDisplay final : public headless::HeadlessDisplay {
public:
    using HeadlessDisplay::HeadlessDisplay;
    void drew() override { ++drawings; }
    long drawings = 0;
};

// The count covers the whole run, start-up included, so it means something only beside the count
// of another script, such as the empty one.
long drawings_for(const Folder& folder, std::string_view script) {
    testing_support::InDirectory in(folder.path());
    CountingDisplay display(script);
    // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that returns
    // a value.
    EXPECT_EQ(screen::run_program(simulator::program(), display), screen::still_running);
    return display.drawings;
}

// ---------------------------------------------------------------------------
// The start-up screen.

TEST(StartUp, ShowsFrameSceneFirstPoseAndFirstCaption) {
    Folder folder(true);
    RunResult result = folder.run("");
    EXPECT_EQ(result.status, screen::still_running);
    EXPECT_EQ(result.beeps, 0);
    EXPECT_EQ(result.text, "");
    EXPECT_EQ(differences(result.pixels, step_picture(1, folder.font_bytes())), "");
}

TEST(StartUp, LabelsAreDrawnInBlackOnQuayAndWater) {
    Folder folder(true);
    RunResult result = folder.run("");
    // Two masks: each label alone in colour 1 on a background of 0, so any pixel that is not 0
    // belongs to a letter.
    screen_model::Picture quay(0, folder.font_bytes()), water(0, folder.font_bytes());
    quay.text("KADE + HELLING", 390, 295, 1);
    water.text("WATER", 135, 350, 1);
    int quay_ink = 0, water_ink = 0;
    for (int y = 0; y < screen_model::screen_height; ++y)
        for (int x = 0; x < screen_model::screen_width; ++x) {
            // Only pixels inside the letters count, and one is added for each that is black on the
            // screen. The lower bounds below keep a blank font from passing unnoticed.
            if (quay.at(x, y)) quay_ink += at(result.pixels, x, y) == 0;
            if (water.at(x, y)) water_ink += at(result.pixels, x, y) == 0;
        }
    EXPECT_GT(quay_ink, 50);  // the shipped font has real glyphs
    EXPECT_GT(water_ink, 20);
}

// Without a font file the labels are blank, so the surfaces stand alone.
TEST(StartUp, BrownAreaHasNoHoleFromSlipwaySurfaceToQuayFoot) {
    Folder folder(false);
    RunResult result = folder.run("");
    // The slope rises 64 rows over 295 columns, so the line gives one top row for each x. From
    // there down to row 400 every pixel must be colour 6, and the pixels just above and just below
    // must not be.
    for (auto [x, top] : line_pixels({320, 265}, {615, 201})) {
        ASSERT_NE(at(result.pixels, x, top - 1), 6) << "above the slipway at x " << x;
        for (int y = top; y <= 400; ++y) ASSERT_EQ(at(result.pixels, x, y), 6) << "(" << x << "," << y << ")";
        ASSERT_NE(at(result.pixels, x, 401), 6) << "below the quay at x " << x;
    }
    // The side limits are checked only from row 266 down, where the quay has its full height.
    for (int y = 266; y <= 400; ++y) {
        EXPECT_NE(at(result.pixels, 319, y), 6);
        EXPECT_NE(at(result.pixels, 616, y), 6);
    }
}

TEST(StartUp, WaterLinesLieAtEveryThirdRowFrom276To399AndMeetTheQuay) {
    Folder folder(false);
    RunResult result = folder.run("");
    // All pixels of colour 9 on the whole screen are gathered, so a stray one outside the water
    // fails as well as a missing one.
    PixelSet water, expected;
    for (int y = 0; y < screen_model::screen_height; ++y)
        for (int x = 0; x < screen_model::screen_width; ++x)
            if (at(result.pixels, x, y) == 9) water.insert({x, y});
    for (int y = 276; y <= 399; y += 3)
        for (int x = 25; x <= 319; ++x) expected.insert({x, y});
    // Rows 276 to 399 in steps of 3 are 42, and columns 25 to 319 are 295. Counting them
    // separately guards the loop that builds the expected set.
    EXPECT_EQ(expected.size(), 42u * 295u);
    EXPECT_EQ(water, expected);
    for (int x = 25; x <= 319; ++x) {
        // The background must still show between the lines and in row 400, below the last one.
        EXPECT_EQ(at(result.pixels, x, 400), 3);
        EXPECT_EQ(at(result.pixels, x, 277), 3);
        EXPECT_EQ(at(result.pixels, x, 278), 3);
    }
    for (int y = 276; y <= 399; y += 3) {
        // The last water pixel and the first quay pixel are neighbours, with neither a gap nor an
        // overlap.
        EXPECT_EQ(at(result.pixels, 319, y), 9);
        EXPECT_EQ(at(result.pixels, 320, y), 6);
    }
}

TEST(StartUp, BarsCaptionBoxAndSceneFrame) {
    Folder folder(false);
    // Binding the member to a const reference keeps the temporary result alive until the end of
    // the test.
    const screen::Pixels& p = folder.run("").pixels;
    for (int x = 0; x < screen_model::screen_width; ++x) {
        // These are the first and last pixel rows of the title bar and the footer bar, each 16
        // rows high; rows 16 and 463 beside them must be background again.
        for (int y : {0, 15, 464, 479}) EXPECT_TRUE(at(p, x, y) == 0 || at(p, x, y) == 13) << x << "," << y;
        EXPECT_EQ(at(p, x, 16), 3);
        EXPECT_EQ(at(p, x, 463), 3);
    }
    for (int x = 111; x <= 512; ++x) EXPECT_TRUE(at(p, x, 431) == 12 && at(p, x, 448) == 12) << x;
    for (int y = 431; y <= 448; ++y) EXPECT_TRUE(at(p, 111, y) == 12 && at(p, 512, y) == 12) << y;
    // The inside of the box is text row 28: counted from one at 16 pixels a row, it starts at 27 x
    // 16 = 432 and ends at 447.
    for (int x = 112; x <= 511; ++x)
        for (int y = 432; y <= 447; ++y) ASSERT_TRUE(at(p, x, y) == 0 || at(p, x, y) == 14) << x << "," << y;
    EXPECT_EQ(at(p, 110, 440), 3);
    EXPECT_EQ(at(p, 513, 440), 3);
    // The scene frame, whose inside (17 to 623 by 41 to 407) is where the pose tests look for the
    // ship.
    for (int x = 16; x <= 624; ++x) EXPECT_TRUE(at(p, x, 40) == 12 && at(p, x, 408) == 12) << x;
    for (int y = 40; y <= 408; ++y) EXPECT_TRUE(at(p, 16, y) == 12 && at(p, 624, y) == 12) << y;
}

// ---------------------------------------------------------------------------
// The eleven poses, reached by walking forward.

class Pose : public testing::TestWithParam<int> {};

TEST_P(Pose, ShipIsTheFourLinesBetweenTheTablesCorners) {
    const int step = GetParam();
    Folder folder(false);
    // The program starts at step 1, so step k takes k - 1 presses, none of which may sound the
    // bell.
    RunResult result = folder.run(repeat("Right", step - 1));
    EXPECT_EQ(result.beeps, 0);
    // The search stays inside the scene frame, away from the black in the bars and the caption
    // box. With no font the labels are blank, so the ship is the only black left there.
    PixelSet black;
    for (int y = 41; y <= 407; ++y)
        for (int x = 17; x <= 623; ++x)
            if (at(result.pixels, x, y) == 0) black.insert({x, y});
    EXPECT_EQ(black, pose_pixels(step));
    // The whole screen is compared too, which shows any trace of an earlier pose left in another
    // colour.
    EXPECT_EQ(differences(result.pixels, step_picture(step, "")), "");
}

std::string step_name(const testing::TestParamInfo<int>& step) { return "Step" + std::to_string(step.param); }

// The upper bound of Range is excluded, so this gives steps 1 to 11.
INSTANTIATE_TEST_SUITE_P(EveryStep, Pose, testing::Range(1, 12), step_name);

// ---------------------------------------------------------------------------
// The keys.

TEST(Walk, ForwardToTheEndAndBackLeavesTheStartUpScreen) {
    Folder folder(true);
    RunResult result = folder.run(repeat("Right", 10) + repeat("Left", 10));
    EXPECT_EQ(result.beeps, 0);
    EXPECT_EQ(differences(result.pixels, step_picture(1, folder.font_bytes())), "");
    // Besides the painted picture, the result must equal a fresh start, so walking back may leave
    // no trace of the other ten steps.
    EXPECT_EQ(differences(result.pixels, folder.run("").pixels), "");
}

// The step is the one shown when the script has run out, and the beeps are the total over the
// whole script.
struct KeyCase {
    const char* name;
    std::string script;
    int step;
    int beeps;
};

// GoogleTest finds this function by its name and argument type, and then shows the script when a
// case fails.
void PrintTo(const KeyCase& c, std::ostream* out) { *out << "\"" << c.script << "\""; }

class Keys : public testing::TestWithParam<KeyCase> {};

TEST_P(Keys, EndOnTheirStepWithTheirBeeps) {
    Folder folder(true);
    RunResult result = folder.run(GetParam().script);
    EXPECT_EQ(result.status, screen::still_running);
    EXPECT_EQ(result.beeps, GetParam().beeps);
    EXPECT_EQ(differences(result.pixels, step_picture(GetParam().step, folder.font_bytes())), "");
}

// A key refused at an end beeps and leaves the step alone, and refused presses are not saved up:
// 13 times Right gives 10 steps and 3 beeps, and one Left then shows step 10. The case typed in
// one go passes through 2, 3, 2, 3, 4, 3, 2, 1, and its last Left beeps at step 1.
INSTANTIATE_TEST_SUITE_P(
    Scripts, Keys,
    testing::Values(KeyCase{"LeftAtTheStart", "Left", 1, 1},
                    KeyCase{"ThreeLeftsAtTheStart", "Left Left Left", 1, 3},
                    KeyCase{"LeftThenRight", "Left Right", 2, 1},
                    KeyCase{"RightPastTheEnd", repeat("Right", 10) + "Right", 11, 1},
                    KeyCase{"ThreeRightsPastTheEndThenLeft", repeat("Right", 13) + "Left", 10, 3},
                    // back from the heeled ship: the water it crossed is mended
                    KeyCase{"BackFromTheHeeledShip", repeat("Right", 9) + "Left", 9, 0},
                    KeyCase{"ThreeBackFromTheEnd", repeat("Right", 10) + "Left Left Left", 8, 0},
                    // the capitals act as the arrows, the small letters not at all
                    KeyCase{"CapitalMThreeTimes", "M M M", 4, 0},
                    KeyCase{"CapitalMTwiceThenK", "M M K", 2, 0}, KeyCase{"CapitalKAtTheStart", "K", 1, 1},
                    KeyCase{"SmallLetters", "m m k", 1, 0},
                    KeyCase{"SmallLettersBetweenArrows", "Right m Right k", 3, 0},
                    KeyCase{"OtherKeys", "Enter Space Tab Up Down Home End Del Bksp F1 1 x", 1, 0},
                    KeyCase{"OtherKeysBetweenArrows", "Right Enter Space Right", 3, 0},
                    // typed ahead in one go, then after a pause
                    KeyCase{"TypedAheadInOneGo", "Right Right Left Right M Left Left Left Left", 1, 1},
                    KeyCase{"TypedAfterPauses", "Right Right wait:1 Right Left wait:0.5 Right Right", 5, 0}),
    [](const testing::TestParamInfo<KeyCase>& c) { return std::string(c.param.name); });

TEST(Keys, AtEitherEndTheBellSoundsAndNothingIsRedrawn) {
    Folder folder(false);
    EXPECT_EQ(drawings_for(folder, "Left"), drawings_for(folder, ""));
    EXPECT_EQ(drawings_for(folder, "Left K Left"), drawings_for(folder, ""));
    // The walk to step 11 draws as well, so the presses past the end are measured against that
    // walk and not against an empty script.
    const std::string at_end = repeat("Right", 10);
    EXPECT_EQ(drawings_for(folder, at_end + "Right M"), drawings_for(folder, at_end));
    // ...while a step change does draw
    EXPECT_GT(drawings_for(folder, "Right"), drawings_for(folder, ""));
}

// The simulator never reads the clock: a wait of any length takes a poll or
// two, and the steps after it are those without it.
TEST(Keys, AWaitOfAnyLengthTakesAPollOrTwo) {
    Folder folder(true);
    testing_support::InDirectory in(folder.path());
    // The display is made here rather than through Folder::run, so that its count of empty polls
    // can be read afterwards.
    headless::HeadlessDisplay display("wait:86400 Right wait:86400 wait:86400 Right wait:0.01");
    EXPECT_EQ(screen::run_program(simulator::program(), display), screen::still_running);
    // The script has four waits, at two polls each, with two more allowed for the rest of the run:
    // ten at most, however large the numbers after wait are.
    EXPECT_LE(display.empty_polls(), 2 * 4 + 2);
    EXPECT_EQ(differences(screen::pixels(), step_picture(3, folder.font_bytes())), "");
}

TEST(Keys, IgnoredKeysDrawNothing) {
    Folder folder(false);
    // Counting the operations also catches a redraw that ends in the same picture, which a
    // comparison of pixels would miss.
    EXPECT_EQ(drawings_for(folder, "m k Enter Space Tab Up Down x"), drawings_for(folder, ""));
}

// ---------------------------------------------------------------------------
// The way out.

class EscAt : public testing::TestWithParam<int> {};

TEST_P(EscAt, LeavesWithTheClosingNoticeAndStatusZero) {
    Folder folder(true);
    // The keys after Esc must have no effect: at step 11, a Right still acted upon would sound the
    // bell and spoil the zero beeps expected below.
    RunResult result = folder.run(repeat("Right", GetParam() - 1) + "Esc Right Left");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.beeps, 0);
    EXPECT_EQ(result.text, std::string(closing_notice) + "\n\n");
    EXPECT_EQ(result.errors, "");
}

INSTANTIATE_TEST_SUITE_P(EveryStep, EscAt, testing::Range(1, 12), step_name);

// Both notices, read back from the screens: the makers' notice from the
// footer bar's cells, the closing notice from the text screen.
TEST(Notices, NameTheProgramAndItsMakersOnOneLine) {
    Folder folder(true);
    RunResult result = folder.run("Esc");
    const std::string footer = screen_model::cells_text(result.pixels, 30, 13);
    // A cell that matches no glyph in colour 13 comes back as a zero character, so this check must
    // hold before the words found in the text mean anything.
    EXPECT_EQ(footer.find('\0'), std::string::npos) << "a cell of the footer bar is no glyph in colour 13";
    EXPECT_NE(footer.find("darnepok"), std::string::npos) << footer;
    EXPECT_NE(footer.find("LORPAVIN"), std::string::npos) << footer;
    ASSERT_TRUE(result.text.ends_with("\n\n")) << result.text;
    // The two closing line ends are taken off first, so that any line end still found means the
    // notice itself runs over several lines.
    const std::string closing = result.text.substr(0, result.text.size() - 2);
    EXPECT_EQ(closing.find('\n'), std::string::npos) << "more than one line: " << closing;
    // The text screen is 80 columns wide, and a longer notice would wrap.
    EXPECT_LE(closing.size(), 80u);
    EXPECT_NE(closing.find("darnepok"), std::string::npos) << closing;
    EXPECT_NE(closing.find("LORPAVIN"), std::string::npos) << closing;
}

TEST(Stop, ClosingTheWindowEndsAsEscDoes) {
    const screen::Program& program = simulator::program();
    EXPECT_EQ(program.name, "darnepok");
    // The stop routine runs by itself, without the simulator's start-up, and must still leave the
    // same text and status as Esc.
    RunResult result = testing_support::run_body(program.stop);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.text, std::string(closing_notice) + "\n\n");
}

// ---------------------------------------------------------------------------
// The font file.

TEST(FontFile, MissingIsCreatedEmptyAndTheLabelsStayBlank) {
    Folder folder(false);
    RunResult result = folder.run("Right Left");
    const fs::path font = folder.path() / "test.pfn";
    ASSERT_TRUE(fs::exists(font));
    EXPECT_EQ(fs::file_size(font), 0u);
    EXPECT_EQ(result.status, screen::still_running);
    EXPECT_EQ(differences(result.pixels, step_picture(1, "")), "");
    // The second run finds the empty file that the first one made, and must accept it as well.
    EXPECT_EQ(folder.run("Right Esc").status, 0);
}

// Cut inside the record of "E" (code 69): A and D whole, E's top rows only,
// the later letters blank.
TEST(FontFile, ShortFileInksOnlyWhatItHolds) {
    Folder folder(false);
    const std::string shipped = screen_model::read_file(testing_support::data_dir() / "test.pfn");
    // The file is 9 bytes followed by 256 records of 128 bytes: 9 + 32768 = 32777. The cut below
    // relies on this layout.
    ASSERT_EQ(shipped.size(), 32777u);
    // The record of code 69 starts at 9 + 128 x 69 = 8841, and 40 bytes of it are kept, so the
    // file is 8881 bytes long.
    const std::string cut = shipped.substr(0, 9 + 128 * 69 + 40);
    folder.write("test.pfn", cut);
    RunResult result = folder.run("");
    EXPECT_EQ(differences(result.pixels, step_picture(1, cut)), "");
    // Guards the comparison above: if the cut font left no ink at all, it would prove nothing
    // about the letters that are whole.
    EXPECT_NE(differences(step_picture(1, cut), step_picture(1, "")), "");
    // The program must leave a short file as it is, neither filling it up nor making it anew.
    EXPECT_EQ(fs::file_size(folder.path() / "test.pfn"), cut.size());
}

// ---------------------------------------------------------------------------
// The replay tool.

TEST(Replay, RunsTheSimulatorAndWritesItsScreen) {
    Folder folder(true);
    const fs::path raw = folder.path() / "screen.raw";
    std::ostringstream out, err;
    // Left beeps at step 1, the two Rights lead to step 3 and K goes back to step 2: hence one
    // beep and the picture of step 2.
    const std::vector<std::string> arguments{
        "darnepok", "--keys", "Left Right Right K", "--dir", folder.path().string(), "--raw", raw.string()};
    ASSERT_EQ(replay::run_replay(arguments, out, err), 0) << err.str();
    EXPECT_EQ(out.str(), "beeps: 1\nexit: running\n");
    const std::string bytes = screen_model::read_file(raw);
    // The raw file holds one byte per pixel. The size must be right before the copy, which writes
    // into an array of fixed size without checking.
    ASSERT_EQ(bytes.size(), screen::Pixels{}.size());
    screen::Pixels shown{};
    std::copy(bytes.begin(), bytes.end(), shown.begin());
    EXPECT_EQ(differences(shown, step_picture(2, folder.font_bytes())), "");
}

TEST(Replay, EscEndsWithTheClosingNoticeAndStatusZero) {
    Folder folder(true);
    std::ostringstream out, err;
    ASSERT_EQ(
        replay::run_replay({"darnepok", "--keys", "Right Esc", "--dir", folder.path().string()}, out, err),
        0);
    // The program's own text comes first, then the two report lines; the exit line gives the
    // status here, where a program that has not ended reads "running".
    EXPECT_EQ(out.str(), std::string(closing_notice) + "\n\nbeeps: 0\nexit: 0\n");
}

}  // namespace
