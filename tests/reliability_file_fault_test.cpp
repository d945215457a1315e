// File faults, each through a whole run of the program with its exact outcome:
// a settings file that is huge, junk, a folder or unreadable, and font files
// that are missing, empty, short, cut inside a record, oversized, a folder, or
// missing where none may be created. (A missing, empty or short settings file
// at start-up, and one gone at the data screen's reload, are in
// calculator_failure_test.)
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "calculator/calculator.h"
#include "calculator/quovelin.h"
#include "frame_check.h"
#include "simulator/darnepok.h"

namespace {

namespace fs = std::filesystem;
using screen_model::Picture;
using testing_support::RunResult;
using testing_support::TempDir;

using testing_support::mask_addresses;
using testing_support::masked_report;
using testing_support::WithoutPermissionOverride;

bool blank_screen(const screen::Pixels& pixels) {
    return std::all_of(pixels.begin(), pixels.end(), [](std::uint8_t p) { return p == 0; });
}

// A file of size bytes, written a megabyte at a time from the repeated pattern.
void write_large(const fs::path& file, std::size_t size, char pattern, std::string_view tail = "") {
    std::ofstream out(file, std::ios::binary);
    const std::string block(1 << 20, pattern);
    for (std::size_t left = size; left > 0; left -= std::min(left, block.size())) {
        out.write(block.data(), static_cast<std::streamsize>(std::min(left, block.size())));
    }
    out << tail;
    ASSERT_TRUE(out.good()) << file;
}

constexpr std::size_t hundred_megabytes = 100u << 20;

// ---------------------------------------------------------------------------
// The settings file.

struct StartUpFailure {
    const char* what;
    std::function<void(const fs::path& dir)> prepare;
    const char* message;
};

// Each ends the calculator before the graphics screen is set up: the report on
// the text screen, status 1, nothing drawn and no file made.
TEST(SettingsFileFaults, EndTheCalculatorAtStartUpWithTheirReport) {
    std::mt19937 random(437);
    std::string junk(1 << 16, '\0');
    for (char& c : junk) {
        do c = static_cast<char>(random());
        while (c == ' ' || c == ',' || c == '\r' || c == '\n');
    }
    const StartUpFailure cases[] = {
        // One value of a hundred million nines, beyond double precision.
        {"a 100 MB single line",
         [](const fs::path& dir) { write_large(dir / "quovelin.dat", hundred_megabytes, '9'); }, "Overflow"},
        // One value of no number, then the end of the file.
        {"64 KB of binary junk without a separator",
         [&](const fs::path& dir) { std::ofstream(dir / "quovelin.dat", std::ios::binary) << junk; },
         "Input past end of file"},
        {"a folder in its place", [](const fs::path& dir) { fs::create_directory(dir / "quovelin.dat"); },
         "Path/File access error"},
    };
    for (const auto& c : cases) {
        testing_support::TempDir dir;
        c.prepare(dir.path());
        const RunResult result = testing_support::run_headless(calculator::program(), "1 Esc", dir.path());
        EXPECT_EQ(result.status, 1) << c.what;
        EXPECT_EQ(mask_addresses(result.errors), masked_report(c.message, "QUOVELIN")) << c.what;
        EXPECT_EQ(mask_addresses(result.text),
                  "\n" + masked_report(c.message, "QUOVELIN") + "Hit any key to return to system\n")
            << c.what;
        EXPECT_TRUE(blank_screen(result.pixels)) << c.what;
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.path())) names.push_back(entry.path().filename());
        EXPECT_EQ(names, std::vector<std::string>{"quovelin.dat"}) << c.what;
    }
}

TEST(SettingsFileFaults, UnreadableFileIsAnAccessError) {
    testing_support::TempDir dir;
    dir.write("quovelin.dat", "5\r\n10\r\n5.837\r\n10000\r\n10\r\n");
    fs::permissions(dir.path() / "quovelin.dat", fs::perms::none);
    const WithoutPermissionOverride ordinary;
    const RunResult result = testing_support::run_headless(calculator::program(), "1 Esc", dir.path());
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(mask_addresses(result.errors), masked_report("Path/File access error", "QUOVELIN"));
    EXPECT_TRUE(blank_screen(result.pixels));
}

// Blanks before a value are passed over, however many: the calculator starts
// with the five values after them.
TEST(SettingsFileFaults, HundredMegabytesOfBlanksBeforeTheValues) {
    TempDir folder({"courier.pfn"});
    write_large(folder.path() / "quovelin.dat", hundred_megabytes, ' ', "5,10,5.837,10000,10");
    const RunResult result = testing_support::run_headless(calculator::program(), "", folder.path());
    EXPECT_EQ(result.status, screen::still_running);
    EXPECT_EQ(
        (std::array<float, 5>{calculator::quay_height, calculator::quay_length, calculator::third_setting,
                              calculator::ship_mass, calculator::slope_angle}),
        (std::array<float, 5>{5, 10, 5.837f, 10000, 10}));
    EXPECT_EQ(screen_model::FrameCheck(screen_model::calculator_frame()).differences(result.pixels), "");
}

// ---------------------------------------------------------------------------
// The font files.

// Where a program draws with its font at start-up, and what lies beneath.
struct FontUse {
    const screen::Program& (*program)();
    const char* font;
    const char* module;
    std::vector<std::string> other_files;
    screen_model::Frame frame;
    std::string_view first_hint;
    // The texts drawn and their colour; the colour beneath them at (x, y).
    std::vector<std::pair<std::string_view, std::pair<int, int>>> texts;
    int ink_colour;
    int (*beneath)(int x, int y);
};

void PrintTo(const FontUse& use, std::ostream* out) { *out << use.font; }

int calculator_page(int, int) { return 3; }

// The quay is brown; the water band has a light blue line on every third row
// from 276 to 399, sky between.
int simulator_scene(int x, int y) {
    if (x >= 320) return 6;
    return (y - 276) % 3 == 0 && y >= 276 && y <= 399 ? 9 : 3;
}

FontUse calculator_use() {
    return {calculator::program,
            "courier.pfn",
            "QUOVELIN",
            {"quovelin.dat"},
            screen_model::calculator_frame(),
            "Maak uw keuze uit 1 t/m 5",
            {{"MENU", {290, 50}},
             {"1 - Berekening snelheden, verloop", {40, 82}},
             {"2 - Berekening krachten", {40, 114}},
             {"3 - Aanpassen gegevens", {40, 146}},
             {"4 - Help", {40, 178}},
             {"5 - Stoppen", {40, 210}}},
            5,
            calculator_page};
}

FontUse simulator_use() {
    return {simulator::program,
            "test.pfn",
            "DARNEPOK",
            {},
            screen_model::simulator_frame(),
            simulator_model::captions[0],
            {{"KADE + HELLING", {390, 295}}, {"WATER", {135, 350}}},
            0,
            simulator_scene};
}

// "" when every text stands exactly as the font bytes say: ink where a glyph
// record's byte is "1", what lies beneath everywhere else in its cells.
std::string texts_differ(const screen::Pixels& shown, const FontUse& use, const std::string& font) {
    for (const auto& [text, place] : use.texts) {
        const auto [x0, y0] = place;
        const screen_model::Area area{x0 + 11, y0 + 1, x0 + 10 * static_cast<int>(text.size()) + 8, y0 + 16};
        Picture expected(0, font);
        for (int y = area.top; y <= area.bottom; ++y)
            for (int x = area.left; x <= area.right; ++x) expected.set(x, y, use.beneath(x, y));
        expected.text(text, x0, y0, use.ink_colour);
        const std::string differing = screen_model::differences(shown, expected, area);
        const std::string found = differing.empty() ? "" : std::string(text) + ": " + differing;
        if (!found.empty()) return found;
    }
    return "";
}

struct FontCase {
    const char* what;
    // Makes the font file (or its absence) from the shipped bytes; gives the
    // bytes it ends up holding.
    std::function<std::string(const fs::path& file, const std::string& shipped)> prepare;
};

std::string write_font(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
    return bytes;
}

const FontCase drawn_cases[] = {
    {"missing: created empty", [](const fs::path&, const std::string&) { return std::string(); }},
    {"0 bytes", [](const fs::path& file, const std::string&) { return write_font(file, ""); }},
    {"9 bytes", [](const fs::path& file, const std::string& s) { return write_font(file, s.substr(0, 9)); }},
    {"cut inside the record of M",
     [](const fs::path& file, const std::string& s) {
         return write_font(file, s.substr(0, 9 + 128 * 'M' + 45));
     }},
    {"cut inside the record of 1",
     [](const fs::path& file, const std::string& s) {
         return write_font(file, s.substr(0, 9 + 128 * '1' + 100));
     }},
    {"a megabyte of ones past its end",
     [](const fs::path& file, const std::string& s) {
         return write_font(file, s + std::string(1 << 20, '1'));
     }},
};

class FontFaults : public testing::TestWithParam<FontUse> {};

// The program carries on: its frame stands, and its texts show exactly the
// ink the file holds.
TEST_P(FontFaults, DrawExactlyWhatTheFileHolds) {
    const FontUse& use = GetParam();
    const std::string shipped = screen_model::read_file(testing_support::data_dir() / use.font);
    ASSERT_EQ(shipped.size(), 32777u);
    for (const FontCase& c : drawn_cases) {
        TempDir folder(use.other_files);
        const fs::path file = folder.path() / use.font;
        const std::string held = c.prepare(file, shipped);
        const RunResult result = testing_support::run_headless(use.program(), "", folder.path());
        EXPECT_EQ(result.status, screen::still_running) << c.what << ": " << result.errors;
        screen_model::Frame frame = use.frame;
        frame.hint_texts = {use.first_hint};
        EXPECT_EQ(screen_model::FrameCheck(frame).differences(result.pixels), "") << c.what;
        EXPECT_EQ(texts_differ(result.pixels, use, held), "") << c.what;
        ASSERT_TRUE(fs::is_regular_file(file)) << c.what;
        EXPECT_EQ(screen_model::read_file(file), held) << c.what;
    }
}

// A font file that can be neither read nor created ends the program on the
// graphics screen with "Path/File access error".
TEST_P(FontFaults, OutOfReachIsAnAccessError) {
    const FontUse& use = GetParam();
    {
        TempDir folder(use.other_files);
        fs::create_directory(folder.path() / use.font);
        const RunResult result = testing_support::run_headless(use.program(), "x", folder.path());
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(mask_addresses(result.errors), masked_report("Path/File access error", use.module));
        EXPECT_EQ(result.text, "");
        EXPECT_TRUE(fs::is_directory(folder.path() / use.font));
    }
    TempDir folder(use.other_files);
    fs::permissions(folder.path(), fs::perms::owner_read | fs::perms::owner_exec);
    const WithoutPermissionOverride ordinary;
    const RunResult result = testing_support::run_headless(use.program(), "x", folder.path());
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(mask_addresses(result.errors), masked_report("Path/File access error", use.module));
    EXPECT_EQ(result.text, "");
    EXPECT_FALSE(fs::exists(folder.path() / use.font));
}

INSTANTIATE_TEST_SUITE_P(Programs, FontFaults, testing::Values(calculator_use(), simulator_use()),
                         [](const auto& use) { return std::string(use.param.module); });

}  // namespace
