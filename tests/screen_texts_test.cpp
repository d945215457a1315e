// The screen's texts: how long text cells and labels count as shown, and the
// screen's text in reading order.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "screen/screen_services.h"
#include "screen/screen_texts.h"
#include "test_support.h"
#include "textdisplay/font_file.h"
#include "textdisplay/text_drawing.h"

namespace {

using testing_support::InDirectory;
using testing_support::TempDir;
using textdisplay::draw_text;

// Runs drawing on a fresh graphics screen and returns the screen's text.
std::string text_after(const std::function<void()>& drawing) {
    // Declared before the InDirectory object and so destroyed after it, which means the directory
    // is left before its TempDir goes away.
    TempDir dir;
    // The font file only needs the right length here: the tests look at which texts count as
    // shown, not at the shapes of their glyphs.
    dir.write("font.pfn", std::string(static_cast<std::size_t>(textdisplay::font_file_bytes), '0'));
    InDirectory in(dir.path());
    const auto result = testing_support::run_body([&drawing] {
        screen::set_graphics_mode();
        textdisplay::set_font_file("font.pfn");
        drawing();
        screen::end_program();
    });
    EXPECT_EQ(result.status, 0);
    // The texts are read after the program has ended, so they must outlast end_program.
    return screen::screen_text();
}

// Paints rows y1 to y2, both included, in the current colour. Even lines in the text's own colour
// can cover it, since what counts is the pixels painted and not how they look.
void horizontal_lines(int x1, int x2, int y1, int y2) {
    for (int y = y1; y <= y2; ++y)
        screen::draw_line(static_cast<float>(x1), static_cast<float>(y), static_cast<float>(x2),
                          static_cast<float>(y));
}

// No new line follows, so printing on the window's bottom row does not scroll.
void print_at(int row, int column, const std::string& text) {
    screen::locate(row, column);
    screen::print_text(text, false);
}

// Characters count from i = 1, so W, E and G have columns 11 to 18, 21 to 28 and 31 to 38. Rows
// without text give no line in the result.
TEST(ScreenTexts, LabelsAndCellsCountUntilClearedFilledOverOrOverwritten) {
    struct Case {
        const char* what;
        std::function<void()> drawing;
        std::string text;
    };
    // A label at (0, 80) has its character i's box at columns 10i + 1 to
    // 10i + 8 and rows 81 to 96; it reads from column 1 of row 6.
    const std::vector<Case> cases = {
        {"a label", [] { draw_text("WEG", 0, 80); }, " WEG\n"},
        {"every row of its box painted by lines",
         [] {
             draw_text("WEG", 0, 80);
             horizontal_lines(0, 639, 81, 96);
         },
         ""},
        {"its box painted in two goes",
         [] {
             // Coverage adds up over separate lines: rows 81 to 88 go first, then 89 to 96.
             draw_text("WEG", 0, 80);
             horizontal_lines(0, 639, 70, 88);
             horizontal_lines(5, 600, 89, 100);
         },
         ""},
        {"all rows but one painted",
         [] {
             // Row 96 is left unpainted, and that is enough to keep all three characters.
             draw_text("WEG", 0, 80);
             horizontal_lines(0, 639, 81, 95);
         },
         " WEG\n"},
        {"the lines cover the boxes of its first two characters only",
         [] {
             draw_text("WEG", 0, 80);
             // W and E go. The remaining G is placed by its own box, 31 / 8 = 3, and reads from
             // column 4 after rounding.
             horizontal_lines(11, 28, 81, 96);
         },
         "    G\n"},
        {"a line one pixel short of a character's box",
         [] {
             draw_text("WEG", 0, 80);
             // Column 11 of W and column 38 of G stay unpainted, so only E goes; its place stays
             // blank within the same text.
             horizontal_lines(12, 37, 81, 96);
         },
         " W G\n"},
        {"filled over",
         [] {
             draw_text("WEG", 0, 80);
             screen::flood_fill(0, 0, 3);
         },
         ""},
        {"a fill that does not reach it",
         [] {
             // The fill is shut inside a frame of its own colour, away from the label.
             draw_text("WEG", 0, 80);
             screen::set_colour(3);
             horizontal_lines(300, 400, 300, 300);
             horizontal_lines(300, 400, 320, 320);
             screen::draw_line(300, 300, 300, 320);
             screen::draw_line(400, 300, 400, 320);
             screen::flood_fill(350, 310, 3);
         },
         " WEG\n"},
        {"the screen cleared",
         [] {
             draw_text("WEG", 0, 80);
             screen::clear_screen();
         },
         ""},
        {"a value drawn into the blanks of its line",
         [] {
             draw_text("Weg :       m", 0, 80);
             // The value's first box is at column 71, the line's seventh place, so the digits
             // merge into the blanks there.
             draw_text("15.7", 60, 80);
         },
         " Weg : 15.7  m\n"},
        {"a value two pixels off the line's places",
         [] {
             draw_text("Weg :       m", 0, 80);
             draw_text("15.7", 62, 80);
         },
         " Weg : 15.7  m\n"},
        {"a later label over the line's characters",
         [] {
             draw_text("ABCDE", 0, 80);
             // The x and y replace B and D, while the blank between them leaves C alone.
             draw_text("x y", 10, 80);
         },
         " AxCyE\n"},
        {"a later label over the end of the line widens it",
         [] {
             draw_text("ABC", 0, 80);
             draw_text("  xyz", 0, 80);
         },
         " ABxyz\n"},
        {"a later label a few rows lower only grazes it",
         [] {
             draw_text("ABC", 0, 80);
             // The boxes share rows 92 to 96, 5 of 16, and both labels stay.
             draw_text("xyz", 0, 91);
         },
         " ABC\n xyz\n"},
        {"a later label half a character lower takes its place",
         [] {
             draw_text("ABC", 0, 80);
             // Here they share rows 88 to 96, 9 of 16, so y removes the B under it.
             draw_text(" y", 0, 87);
         },
         " A C\n   y\n"},
        {"a blank label changes nothing",
         [] {
             draw_text("ABC", 0, 80);
             draw_text("   ", 0, 80);
         },
         " ABC\n"},
        {"a text cell", [] { print_at(3, 5, "Menu"); }, "    Menu\n"},
        {"a text cell overwritten",
         [] {
             print_at(3, 5, "Menu");
             // Unlike a label's blanks, printed blanks rewrite their cells and so remove the M and
             // e.
             print_at(3, 5, "  ");
         },
         "      nu\n"},
        {"text cells cleared by lines",
         [] {
             print_at(3, 5, "Menu");
             horizontal_lines(0, 639, 32, 47);
         },
         ""},
        {"text cells half covered by lines",
         [] {
             print_at(3, 5, "Menu");
             horizontal_lines(0, 639, 32, 40);
         },
         "    Menu\n"},
        {"text cells printed over a label's whole box",
         [] {
             draw_text("WEG", 0, 80);
             print_at(6, 1, std::string(5, ' '));
             // Row 96 of the label's box belongs to text row 7, so printing row 6 alone would not
             // cover it.
             print_at(7, 1, std::string(5, ' '));
         },
         ""},
        {"text cells printed over half of a label's box",
         [] {
             draw_text("WEG", 0, 80);
             print_at(6, 1, std::string(4, ' '));
         },
         " WEG\n"},
        {"text cells filled over",
         [] {
             print_at(3, 5, "Menu");
             screen::flood_fill(0, 0, 3);
         },
         ""},
        {"rows scrolled up with the text window",
         [] {
             screen::set_text_window(2, 4);
             print_at(3, 1, "twee");
             draw_text("WEG", 0, 47);
             print_at(4, 10, "vier");
             // The cursor is on the window's bottom row, so the empty text's new line scrolls
             // everything up 16 pixels. The label's box, rows 48 to 63, moves from row 4 to 3
             // along with "vier".
             screen::print_text("", true);
         },
         "twee\n WEG     vier\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(text_after(c.drawing), c.text) << c.what;
}

TEST(ScreenTexts, ReadInRowsWithColumnsKeptAndTheDegreeSignInUnicode) {
    const std::string text = text_after([] {
        draw_text("Hoek : 59.5 \xF8", 20, 240);
        draw_text("Tijd : 4.43 s", 20, 272);
        print_at(16, 40, "cel");
        draw_text("rechts", 400, 240);
        print_at(1, 1, " titel ");
        print_at(1, 60, "\xFA\xFA");
    });
    // Text keeps its starting column: "cel" begins after 39 characters, and "rechts" after 51,
    // from its first box at x = 411. A label's characters take one column each although they are
    // 10 pixels apart.
    EXPECT_EQ(text, " titel" + std::string(53, ' ') +
                        "\xC2\xB7\xC2\xB7\n"
                        "    Hoek : 59.5 \xC2\xB0" +
                        std::string(22, ' ') + "cel" + std::string(9, ' ') +
                        "rechts\n"
                        "    Tijd : 4.43 s\n");
}

TEST(ScreenTexts, ShownTextsGiveEachTextsBoxes) {
    std::vector<screen::ShownText> shown;
    text_after([&shown] {
        screen::set_colour(5);
        draw_text("  Weg  ", 20, 240);
        screen::set_colour(14);
        print_at(28, 3, "  Druk een  toets ");
        shown = screen::shown_texts();
    });
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].text, "Weg");
    // Outer blanks are trimmed and the box starts at the first visible character: W is the third,
    // at 10 * 3 + 1 from x = 20.
    EXPECT_EQ(shown[0].left, 20 + 30 + 1);
    EXPECT_EQ(shown[0].top, 241);
    EXPECT_EQ(shown[0].advance, 10);
    EXPECT_EQ(shown[0].width, 8);
    EXPECT_EQ(shown[0].height, 16);
    EXPECT_EQ(shown[0].colour, 5);
    // A single blank stays inside a text, but two in a row split it, so one print gives two
    // entries.
    EXPECT_EQ(shown[1].text, "Druk een");
    EXPECT_EQ(shown[1].left, 4 * 8);
    EXPECT_EQ(shown[1].top, 27 * 16);
    EXPECT_EQ(shown[1].advance, 8);
    EXPECT_EQ(shown[1].colour, 14);
    EXPECT_EQ(shown[2].text, "toets");
    // Two blanks, "Druk een" and two more blanks precede it from column 3, which puts it in column
    // 15.
    EXPECT_EQ(shown[2].left, 14 * 8);
}

// Painting where no text is shown must leave the version as it was. Only a difference is checked
// after the label, not by how much or in which direction.
TEST(ScreenTexts, TheVersionChangesWithTheTextsOnly) {
    std::vector<std::uint64_t> versions;
    text_after([&versions] {
        versions.push_back(screen::shown_texts_version());
        screen::plot_point(5, 5);
        screen::draw_line(0, 0, 100, 50);
        versions.push_back(screen::shown_texts_version());
        draw_text("A", 0, 0);
        versions.push_back(screen::shown_texts_version());
    });
    ASSERT_EQ(versions.size(), 3u);
    EXPECT_EQ(versions[0], versions[1]);
    EXPECT_NE(versions[1], versions[2]);
}

}  // namespace
