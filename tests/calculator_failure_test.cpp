// Every way the calculator ends with the fatal error report: its message, the
// screen it appears on and the exit status.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "calculator_model.h"

namespace {

using calculator_model::Folder;
using screen_model::Picture;

// Runs the calculator with a missing, short or unusable settings file and checks the message, exit
// status 1 and the screen that carries the report. Errors are masked before they are compared with
// the expected report, but the picture check uses the unmasked first line, as that is what was
// drawn. Failures at start-up must leave the pixels black and write to the text output; later ones
// must leave the text output empty and draw the report. The second test changes the settings file
// under a running program by way of ChangingDisplay.
std::string report(const std::string& message) { return testing_support::masked_report(message, "QUOVELIN"); }

bool all_black(const screen::Pixels& pixels) {
    for (auto pixel : pixels)
        if (pixel != 0) return false;
    return true;
}

// The report's two lines at the foot of the text window, white on black: the
// message line and the closing line, scrolled up by the new lines after each.
bool report_on_graphics_screen(const screen::Pixels& pixels, const std::string& errors) {
    // Without a newline in errors, find returns npos and substr takes the whole string.
    const std::string line = errors.substr(0, errors.find('\n'));
    const std::string closing = "Hit any key to return to system";
    Picture expected;
    expected.cells(line, 27, 1, 15);
    expected.cells(closing, 28, 1, 15);
    // Text row 27 covers pixel rows 26 * 16 = 416 to 431. The area is only as wide as the message,
    // so whatever the page had drawn to the right of it is not compared.
    const screen_model::Area message_row{0, 26 * 16, static_cast<int>(line.size()) * 8 - 1, 26 * 16 + 15};
    const screen_model::Area closing_row{0, 27 * 16, static_cast<int>(closing.size()) * 8 - 1, 27 * 16 + 15};
    return screen_model::differences(pixels, expected, message_row).empty() &&
           screen_model::differences(pixels, expected, closing_row).empty();
}

// One run and its expected end. An absent settings value differs from an empty string: the first
// leaves no file and expects File not found, the second writes an empty file and expects Input
// past end of file.
struct FailureCase {
    const char* what;
    std::optional<std::string> settings;  // none: no settings file
    const char* keys;
    const char* message;
    bool at_start_up;
};

TEST(CalculatorFailures, EachEndsWithItsReport) {
    // A full file holds five values, one to a line. Most rows change one value of the set 5, 10,
    // 5.837, 10000, 10. 1e39 lies above the single-precision limit of about 3.4e38, so it already
    // fails at start-up, while a zero or negative value is read without complaint and fails only
    // when a page calculates with it.
    const FailureCase cases[] = {
        {"no settings file", std::nullopt, "1", "File not found", true},
        {"an empty settings file", "", "1", "Input past end of file", true},
        {"four values", "5\r\n10\r\n5.837\r\n10000\r\n", "1", "Input past end of file", true},
        {"a value beyond single precision", "5\r\n10\r\n5.837\r\n1e39\r\n10\r\n", "1", "Overflow", true},
        {"zero height", "0\r\n10\r\n5.837\r\n10000\r\n10\r\n", "1", "Division by zero", false},
        {"zero length", "5\r\n0\r\n5.837\r\n10000\r\n10\r\n", "1", "Division by zero", false},
        {"zero third setting", "5\r\n10\r\n0\r\n10000\r\n10\r\n", "1", "Division by zero", false},
        {"zero mass, motion", "5\r\n10\r\n5.837\r\n0\r\n10\r\n", "1", "Overflow", false},
        {"zero mass, forces", "5\r\n10\r\n5.837\r\n0\r\n10\r\n", "2", "Overflow", false},
        {"zero angle, motion", "5\r\n10\r\n5.837\r\n10000\r\n0\r\n", "1", "Overflow", false},
        {"negative height", "-5\r\n10\r\n5.837\r\n10000\r\n10\r\n", "1", "Illegal function call", false},
        {"negative length", "5\r\n-10\r\n5.837\r\n10000\r\n10\r\n", "1", "Illegal function call", false},
        {"negative angle", "5\r\n10\r\n5.837\r\n10000\r\n-10\r\n", "1", "Illegal function call", false},
        {"a page visited before the failing one", "0\r\n10\r\n5.837\r\n10000\r\n10\r\n", "2 x 4 x 1",
         "Division by zero", false},
    };
    for (const FailureCase& c : cases) {
        // A new folder for each case keeps one case's settings from reaching the next.
        Folder folder;
        if (c.settings) {
            folder.write_settings(*c.settings);
        } else {
            // The folder comes with a settings file, so the case without one has to delete it.
            std::filesystem::remove(folder.path() / "quovelin.dat");
        }
        auto result = folder.run(c.keys);
        EXPECT_EQ(result.status, 1) << c.what;
        EXPECT_EQ(testing_support::mask_addresses(result.errors), report(c.message)) << c.what;
        if (c.at_start_up) {
            // On the text screen, before the graphics screen was ever set up.
            EXPECT_EQ(testing_support::mask_addresses(result.text),
                      "\n" + report(c.message) + "Hit any key to return to system\n")
                << c.what;
            EXPECT_TRUE(all_black(result.pixels)) << c.what;
        } else {
            EXPECT_EQ(result.text, "") << c.what;
            // Takes the errors unmasked, since the screen shows them that way.
            EXPECT_TRUE(report_on_graphics_screen(result.pixels, result.errors)) << c.what;
        }
    }
}

// A display that changes the folder's files once the program first waits for a
// key, after start-up has read the settings file.
class ChangingDisplay final : public headless::HeadlessDisplay {
public:
    ChangingDisplay(std::string_view script, std::function<void()> change)
        : HeadlessDisplay(script), change_(std::move(change)) {}
    void collect_keys(screen::KeyBuffer& buffer) override {
        // The exchange empties change_ before the call, so the change runs once and later polls
        // skip it. It runs before the base class collects keys, so the files have changed before
        // the first scripted key arrives.
        if (change_) std::exchange(change_, nullptr)();
        HeadlessDisplay::collect_keys(buffer);
    }

private:
    // Null once the change has run.
    std::function<void()> change_;
};

TEST(CalculatorFailures, ReloadOnTheDataScreenReportsOnTheGraphicsScreen) {
    struct ReloadCase {
        const char* what;
        std::optional<std::string> settings;  // what the file becomes; none: removed
        const char* message;
    } cases[] = {
        {"the settings file removed", std::nullopt, "File not found"},
        {"the settings file cut to three values", "5\r\n10\r\n5.837\r\n", "Input past end of file"},
    };
    for (const auto& c : cases) {
        Folder folder;
        const auto file = folder.path() / "quovelin.dat";
        // Key 3 opens the data screen and 5 reloads the settings there. The lambda refers to c,
        // folder and file, which are declared earlier and so outlive the display.
        ChangingDisplay display("3 5", [&] {
            if (c.settings) {
                folder.write_settings(*c.settings);
            } else {
                std::filesystem::remove(file);
            }
        });
        int status = 0;
        {
            // The run takes place inside the folder, so the program finds the changed file there.
            testing_support::InDirectory in(folder.path());
            status = screen::run_program(calculator::program(), display);
        }
        EXPECT_EQ(status, 1) << c.what;
        const std::string& errors = display.error_output();
        EXPECT_EQ(testing_support::mask_addresses(errors), report(c.message)) << c.what;
        EXPECT_EQ(display.text_output(), "") << c.what;
        // run_program returns only a status, so the picture is read from the screen itself, before
        // the next case draws over it.
        EXPECT_TRUE(report_on_graphics_screen(screen::pixels(), errors)) << c.what;
    }
}

}  // namespace
