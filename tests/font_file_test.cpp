/*
 * Checks how text is drawn from a font file, whose glyph records of 128 bytes follow nine leading
 * bytes. A test builds the file's bytes with blank_font and set_record, writes them as "font.pfn"
 * in a scratch folder, makes that folder current and draws through draw or draw_with_font. The
 * inked pixels are then compared with pixels written out by hand, or with expected_ink, which has
 * a separate model draw from the same bytes. Later tests turn to the file itself: cut short, very
 * large, absent, or impossible to open.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "screen/fatal_error.h"
#include "screen_model.h"
#include "test_support.h"
#include "textdisplay/font_file.h"
#include "textdisplay/text_drawing.h"

namespace {

namespace fs = std::filesystem;
using Pixel = std::pair<int, int>;
using testing_support::InDirectory;
using testing_support::RunResult;
using testing_support::TempDir;

// The record of "A", code 65, starts at 9 + 128 * 65 = 8329 and ends where record 66 starts, at
// 8457.
constexpr std::size_t record_offset(int code) { return 9 + 128 * static_cast<std::size_t>(code); }

// A complete font file with every record byte "0" and the leading bytes given.
std::string blank_font(std::string_view leading = "LORPAVIN\x1a") {
    std::string font(static_cast<std::size_t>(textdisplay::font_file_bytes), '0');
    // The replacement must be nine bytes long. With fewer, the string would shrink and every
    // record would move towards the front.
    font.replace(0, 9, leading.substr(0, 9));
    return font;
}

// Overwrites the start of a record without changing the file's length. Fewer than 128 bytes leave
// the rest of the record as it was; more would run into the next record.
void set_record(std::string& font, int code, std::string_view bytes) {
    font.replace(record_offset(code), bytes.size(), bytes);
}

// The pixels a font file's contents should ink for text at (x, y), worked out
// from the file bytes directly: byte 8 * (row - 1) + (col - 1) of record c, for
// rows 1 to 15, inks (x + 10 i + col, y + row) when it is the digit "1". Only
// the first 80 characters are drawn.
std::set<Pixel> expected_ink(const std::string& file, std::string_view text, int x, int y) {
    screen_model::Picture picture(0, file);
    picture.text(text.substr(0, 80), x, y, 1);
    return testing_support::inked_pixels(picture.pixels());
}

// Runs drawing code on a fresh graphics screen with "font.pfn" as the font file.
RunResult draw(const std::function<void()>& drawing, std::string_view script = "") {
    return testing_support::run_body(
        [&drawing] {
            screen::set_graphics_mode();
            // The name has no folder, so a caller must keep the scratch folder current until draw
            // returns.
            textdisplay::set_font_file("font.pfn");
            drawing();
            screen::end_program();
        },
        script);
}

RunResult draw_with_font(const std::string& font, std::string text, float x, float y) {
    TempDir dir;
    dir.write("font.pfn", font);
    InDirectory in(dir.path());
    return draw([text, x, y] { textdisplay::draw_text(text, x, y); });
}

TEST(FontFile, RecordWithOnlyItsFirstRowInkedGivesTheTopRow) {
    std::string font = blank_font();
    set_record(font, 65, "11111111");
    auto result = draw_with_font(font, "A", 100, 50);
    EXPECT_EQ(result.status, 0);
    std::set<Pixel> top_row;
    // The record's first eight bytes are row 1. The first character inks x + 10 + column, so 100 +
    // 10 + 1 to 8 gives 111 to 118, and y + row gives 51.
    for (int x = 111; x <= 118; ++x) top_row.insert({x, 51});
    EXPECT_EQ(testing_support::inked_pixels(result.pixels), top_row);
}

// The two records differ only in their last eight bytes, the sixteenth row. Equal screens show
// that this row has no effect; the check against the full block is needed because two blank
// screens would be equal too.
TEST(FontFile, BytesPastTheFifteenthRowAreNeverRead) {
    std::string ones = blank_font();
    std::string zeros = blank_font();
    set_record(ones, 65, std::string(128, '1'));
    set_record(zeros, 65, std::string(120, '1') + std::string(8, '0'));
    auto with_ones = draw_with_font(ones, "A", 200, 100);
    auto with_zeros = draw_with_font(zeros, "A", 200, 100);
    EXPECT_EQ(with_ones.pixels, with_zeros.pixels);
    std::set<Pixel> rows_1_to_15;
    for (int y = 101; y <= 115; ++y)
        for (int x = 211; x <= 218; ++x) rows_1_to_15.insert({x, y});
    EXPECT_EQ(testing_support::inked_pixels(with_ones.pixels), rows_1_to_15);
}

TEST(FontFile, OnlyTheDigitOneInks) {
    // Every byte value in turn fills the record; the file is replaced between
    // two draws, and each draw reads the file as it is then.
    std::array<int, 256> ink_counts;
    // No draw can count -1 pixels, so a byte value that was never reached fails the check below.
    ink_counts.fill(-1);
    TempDir dir;
    InDirectory in(dir.path());
    auto result = draw([&dir, &ink_counts] {
        for (int byte = 0; byte < 256; ++byte) {
            std::string font = blank_font();
            set_record(font, 65, std::string(128, static_cast<char>(byte)));
            dir.write("font.pfn", font);
            // Without this, the ink of byte 49, the digit "1", would stay on the screen and be
            // counted for the byte values after it.
            screen::clear_screen();
            textdisplay::draw_text("A", 0, 0);
            int count = 0;
            for (auto pixel : screen::pixels()) count += pixel != 0;
            ink_counts[static_cast<std::size_t>(byte)] = count;
        }
    });
    ASSERT_EQ(result.status, 0);
    for (int byte = 0; byte < 256; ++byte) {
        // 15 rows of 8 pixels make 120; the sixteenth row is filled as well but adds nothing.
        EXPECT_EQ(ink_counts[static_cast<std::size_t>(byte)], byte == '1' ? 120 : 0) << "byte " << byte;
    }
}

TEST(FontFile, LeadingBytesChangeNothing) {
    std::string font = blank_font("111111111");
    std::mt19937 random(3);
    for (int code = 0; code < 256; ++code) {
        // About a third of the first 15 rows is inked at random, so reading a record from a
        // shifted position would change the picture.
        for (std::size_t k = 0; k < 120; ++k) font[record_offset(code) + k] = random() % 3 == 0 ? '1' : '0';
    }
    std::string other = font;
    // The length 9 has to be given because the first byte is zero, where a plain C string would
    // end. The literal is split because a 1 directly after \xff would be taken as another
    // hexadecimal digit.
    other.replace(0, 9,
                  std::string("\0\xff"
                              "1 0ABC1\n",
                              9));
    std::string text = "Lengte helling: 12.5 m \xF8\xFA";
    auto first = draw_with_font(font, text, 40, 60);
    auto second = draw_with_font(other, text, 40, 60);
    EXPECT_EQ(first.pixels, second.pixels);
    EXPECT_EQ(testing_support::inked_pixels(first.pixels), expected_ink(font, text, 40, 60));
    // Two blank screens would pass the comparison of first and second, so some ink is demanded.
    EXPECT_FALSE(testing_support::inked_pixels(first.pixels).empty());
}

// The lengths around record 65 cut "A" at telling places: at its start for no ink, after 16 bytes
// for two whole rows, after 20 for half of row 3, and after 119 for all but the last pixel of row
// 15. The length in record 255 leaves the second character its first eight rows.
TEST(FontFile, ShortFilesReadAsZeroBytesPastTheirEnd) {
    // A file of "1" bytes only, cut at various lengths.
    const std::size_t lengths[] = {0,
                                   9,
                                   100,
                                   record_offset(65),
                                   record_offset(65) + 16,
                                   record_offset(65) + 20,
                                   record_offset(65) + 119,
                                   record_offset(66),
                                   record_offset(255) + 64,
                                   static_cast<std::size_t>(textdisplay::font_file_bytes)};
    for (std::size_t length : lengths) {
        std::string font(length, '1');
        auto result = draw_with_font(font, "A\xFF", 300, 200);
        EXPECT_EQ(result.status, 0) << length;
        EXPECT_EQ(testing_support::inked_pixels(result.pixels), expected_ink(font, "A\xFF", 300, 200))
            << length;
        EXPECT_TRUE(result.text.empty()) << result.text;
    }
    // A 9-byte file draws nothing, without an error.
    auto nine = draw_with_font(std::string(9, '1'), "Hoogte kade", 10, 10);
    EXPECT_EQ(nine.status, 0);
    EXPECT_TRUE(testing_support::inked_pixels(nine.pixels).empty());
}

TEST(FontFile, AnyContentDrawsExactlyItsOnes) {
    std::mt19937 random(11);
    // Three entries in ten ink. Among the others are near misses: "l" and "I" look like the digit,
    // and \xB1 is its code 0x31 with the top bit set.
    const char alphabet[] = {'1', '1', '1', '0', ' ', '\0', '2', 'l', 'I', '\xB1'};
    for (int trial = 0; trial < 12; ++trial) {
        // 256 records end at 9 + 128 * 256 = 32,777, so a length of up to 32,999 can stop inside
        // the records or run past them.
        std::size_t length = random() % 33000;
        std::string font(length, '0');
        for (char& byte : font) byte = alphabet[random() % sizeof alphabet];
        std::string text;
        for (int i = 0; i < 40; ++i) text += static_cast<char>(random() % 256);
        // At x = -5 the first character still starts at column -5 + 10 + 1 = 6, and the fortieth
        // ends at 403, so the whole text is on the screen.
        auto result = draw_with_font(font, text, -5, 200);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(testing_support::inked_pixels(result.pixels), expected_ink(font, text, -5, 200))
            << "trial " << trial;
    }
}

TEST(FontFile, LargeSparseFileReadsItsRecords) {
    TempDir dir;
    std::string font = blank_font();
    // Two rows, 10000001 and 01000010, ink four pixels for each "B", which gives the 8 expected
    // for "BB".
    set_record(font, 66, "1000000101000010");
    auto path = dir.write("font.pfn", font);
    // The file grows to 1 GiB by zero bytes added at its end, so the records keep their positions.
    fs::resize_file(path, std::uintmax_t{1} << 30);
    InDirectory in(dir.path());
    auto result = draw([] { textdisplay::draw_text("BB", 0, 0); });
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(testing_support::inked_pixels(result.pixels), expected_ink(font, "BB", 0, 0));
    EXPECT_EQ(testing_support::inked_pixels(result.pixels).size(), 8u);
}

TEST(FontFile, AbsentFileIsCreatedEmptyAndTextStaysBlank) {
    TempDir dir;
    InDirectory in(dir.path());
    // The first call meets no file and creates it; the second finds the empty one, which must draw
    // as blank as any other file that ends before its records.
    auto result = draw([] {
        textdisplay::draw_text("Valtijd", 100, 100);
        textdisplay::draw_text("", 100, 200);
        textdisplay::draw_centred("Menu", 5);  // text cells do not need the font
    });
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(result.text.empty());
    EXPECT_TRUE(result.errors.empty());
    ASSERT_TRUE(fs::is_regular_file(dir.path() / "font.pfn"));
    EXPECT_EQ(fs::file_size(dir.path() / "font.pfn"), 0u);
    for (const auto& [x, y] : testing_support::inked_pixels(result.pixels)) {
        // Cell row 5 covers y from (5 - 1) * 16 = 64 up to 79.
        EXPECT_TRUE(y >= 64 && y < 80) << "only the centred text on row 5 shows: " << x << "," << y;
    }
    EXPECT_FALSE(testing_support::inked_pixels(result.pixels).empty());
}

TEST(FontFile, EmptyTextStillOpensTheFile) {
    TempDir dir;
    InDirectory in(dir.path());
    // Empty text leaves no pixels, so the newly made file is the only trace that it was opened.
    auto result = draw([] { textdisplay::draw_text("", 0, 0); });
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(fs::exists(dir.path() / "font.pfn"));
}

// An absent file is normally created, so the error needs both ways barred: a directory has the
// name, the file may not be read, or the folder takes no new file.
TEST(FontFile, FileThatCanBeNeitherOpenedNorCreatedIsAnAccessError) {
    struct Case {
        const char* what;
        std::function<void(const TempDir&)> prepare;
        fs::path folder;  // empty: the scratch folder
    };
    const Case cases[] = {
        {"directory in its place", [](const TempDir& d) { fs::create_directory(d.path() / "font.pfn"); }, {}},
        {"absent in a folder where nothing may be created", [](const TempDir&) {}, "/proc"},
        {"unreadable file",
         [](const TempDir& d) {
             auto file = d.write("font.pfn", blank_font());
             fs::permissions(file, fs::perms::none);
         },
         {}},
        {"absent in a write-protected folder",
         [](const TempDir& d) { fs::permissions(d.path(), fs::perms::owner_read | fs::perms::owner_exec); },
         {}},
    };
    // The superuser, too, is held to the permissions.
    const testing_support::WithoutPermissionOverride ordinary;
    for (const auto& c : cases) {
        TempDir dir;
        // The folder is prepared before it becomes the current one. The write-protected case keeps
        // the execute permission, without which an ordinary user could not enter it.
        c.prepare(dir);
        InDirectory in(c.folder.empty() ? dir.path() : c.folder);
        // The /proc case rests on the file being absent there, so that premise is checked first.
        ASSERT_FALSE(c.folder == "/proc" && fs::exists("/proc/font.pfn"));
        auto result = draw([] { textdisplay::draw_text("A", 0, 0); }, "x");
        EXPECT_EQ(result.status, screen::fatal_exit_status) << c.what;
        EXPECT_EQ(testing_support::mask_addresses(result.errors),
                  testing_support::masked_report("Path/File access error", "TESTPROG"))
            << c.what;
    }
}

TEST(FontFile, NameInAMissingFolderIsAnAccessError) {
    TempDir dir;
    InDirectory in(dir.path());
    auto result = testing_support::run_body(
        [] {
            screen::set_graphics_mode();
            // The helper draw always uses "font.pfn", so this test has its own body. Creating the
            // file must not create the folder named in front of it.
            textdisplay::set_font_file("missing/font.pfn");
            textdisplay::draw_text("A", 0, 0);
            screen::end_program();
        },
        "x");
    EXPECT_EQ(result.status, screen::fatal_exit_status);
    EXPECT_EQ(testing_support::mask_addresses(result.errors),
              testing_support::masked_report("Path/File access error", "TESTPROG"));
    EXPECT_FALSE(fs::exists(dir.path() / "missing"));
}

}  // namespace
