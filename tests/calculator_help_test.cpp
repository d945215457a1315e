// The help page, through whole runs of the calculator: its text, and the way
// back to the menu on any key.
#include <gtest/gtest.h>

#include <string>

#include "calculator/calculator.h"
#include "calculator_model.h"

namespace {

using calculator_model::Folder;
using screen_model::differences;
using screen_model::Picture;

// Builds the whole expected help screen and compares it with the pixels left by key scripts that
// end on the page, reached directly or by way of other pages. The remaining tests send one more
// key and expect the menu screen, or a second Esc and expect the program to stop.
Picture help_screen() {
    Picture p = calculator_model::start_screen();
    p.text("HELP", 260, 50, 4);
    p.text("In dit programma kunt u kiezen uit twee berekeningen:", 25, 80, 15);
    p.text("1e berekening van de snelheid / tijdsduur en verloop schip", 25, 96, 14);
    p.text("2e berekening van de krachten tijdens hellingsfase", 25, 112, 14);
    p.text("Toets in het menu respectievelijk een 1 of 2 om berekening", 25, 128, 15);
    p.text("weer te geven.", 25, 144, 15);
    p.text("Het is mogelijk bepaalde omstandigheden te veranderen door", 25, 176, 15);
    p.text("3 te kiezen. En dan het nummer dat naast het gegeven staat.", 25, 192, 15);
    p.text("U kunt dan een eigen getal invoeren. Er moet wel vermeld", 25, 208, 15);
    p.text("worden dat de computer niet alles slikt: bijvoorbeeld een", 25, 224, 15);
    p.text("hellingshoek van 90 graden.", 25, 240, 15);
    p.text("EEN ONDERDEEL IS ALTIJD TE VERLATEN DOOR ESC TE DRUKKEN", 25, 272, 14);
    calculator_model::hint(p, "Help - druk ESC om naar menu te gaan");
    return p;
}

TEST(HelpPage, ShowsItsTextOnACleanPageEveryVisit) {
    Folder folder;
    // The later scripts visit other pages first, and one also edits a setting, so anything those
    // pages left behind would show up as a difference.
    for (const char* script : {"4", "4 x 4", "2 x 4", "3 1 \"7\" Enter Esc 4", "1 x 4"}) {
        auto result = folder.run(script);
        // The script has run out while the program still waits for a key, so the pixels are those
        // of the open page.
        EXPECT_EQ(result.status, screen::still_running) << script;
        EXPECT_EQ(differences(result.pixels, help_screen()), "") << script;
    }
}

TEST(HelpPage, HasNoHintRotation) {
    Folder folder;
    // Thirty seconds would turn the hint seven times on a page that changes it every 4.01 seconds.
    auto result = folder.run("4 wait:30");
    EXPECT_EQ(calculator::hint_counter, 0.0f);
    EXPECT_EQ(differences(result.pixels, help_screen()), "");
}

// The parameter is the one key pressed on the help page.
class HelpPageKey : public testing::TestWithParam<const char*> {};

// The prompt names Esc, but every key leads back, and only the menu and its
// prompt are drawn again.
TEST_P(HelpPageKey, LeadsBackToTheMenu) {
    Folder folder;
    auto result = folder.run(std::string("4 ") + GetParam());
    EXPECT_EQ(result.status, screen::still_running);
    EXPECT_EQ(differences(result.pixels, calculator_model::menu_screen()), "");
}

// 5 and 4 are menu choices too: here 5 must not stop the program and 4 must not open the help page
// again. The key names also serve as test names, so each must be a plain word.
INSTANTIATE_TEST_SUITE_P(AnyKey, HelpPageKey,
                         testing::Values("Esc", "x", "Enter", "Space", "5", "4", "Right", "Left", "Del", "F1",
                                         "PgDn"),
                         [](const testing::TestParamInfo<const char*>& c) { return std::string(c.param); });

TEST(HelpPage, TakesItsKeySoTheNextEscStops) {
    Folder folder;
    // The first Esc is used up by the help page; the second reaches the menu, which ends the run
    // with status 0 and the closing notice.
    auto result = folder.run("4 Esc Esc");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.text, std::string(calculator_model::closing_notice) + "\n");
}

}  // namespace
