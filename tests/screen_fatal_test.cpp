// The fatal error report and the end of a program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "headless/headless_display.h"
#include "screen/fatal_error.h"
#include "screen/program.h"
#include "screen_model.h"
#include "test_support.h"

namespace {

using testing_support::run_body;

TEST(FatalReport, OnTheTextScreenItIsPlainTerminalText) {
    auto result = run_body([] {
        screen::print_text("before", false);
        screen::fatal_error(screen::Failure::file_not_found);
    });
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.text,
              "before\nFile not found in module TESTPROG at address 1000:0035\n"
              "Hit any key to return to system\n");
    EXPECT_EQ(result.errors, "File not found in module TESTPROG at address 1000:0035\n");
}

TEST(FatalReport, MessagesOfEveryFailure) {
    const struct {
        screen::Failure failure;
        const char* message;
    } cases[] = {
        {screen::Failure::illegal_function_call, "Illegal function call"},
        {screen::Failure::overflow, "Overflow"},
        {screen::Failure::division_by_zero, "Division by zero"},
        {screen::Failure::file_not_found, "File not found"},
        {screen::Failure::input_past_end_of_file, "Input past end of file"},
        {screen::Failure::path_file_access_error, "Path/File access error"},
    };
    for (const auto& c : cases) EXPECT_EQ(screen::failure_message(c.failure), c.message);
}

// The report discards keys typed before it, then waits for one new key; the
// program ends there, so keys after that one are never read.
TEST(FatalReport, DiscardsWaitingKeysAndWaitsForOne) {
    std::vector<std::string> after_report;
    auto result = run_body(
        [&after_report] {
            screen::set_graphics_mode();
            after_report.push_back(screen::poll_key());  // "a"; "b" stays waiting
            screen::fatal_error(screen::Failure::overflow);
        },
        "a b snap:/dev/null wait:0.05 c");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(after_report, std::vector<std::string>{"a"});
}

// All the keys of a long text typed at once were waiting when the report
// came: its wait is for the key after them.
TEST(FatalReport, DiscardsEveryKeyOfALongTextTypedAtOnce) {
    const std::string script = "\"" + std::string(10'000, 'a') + "\" wait:0.05 c wait:1 d";
    headless::HeadlessDisplay display(script);
    const screen::Program program{"testprog",
                                  [] {
                                      screen::set_graphics_mode();
                                      screen::poll_key();
                                      screen::fatal_error(screen::Failure::overflow);
                                  },
                                  [] {}};
    EXPECT_EQ(screen::run_program(program, display), 1);
    EXPECT_EQ(display.tokens_used(), 10'000u + 2);  // the text, the wait and c, which ends the wait
}

TEST(FatalReport, OnTheGraphicsScreenItIsPrintedBelowTheCursor) {
    auto result = run_body([] {
        screen::set_graphics_mode();
        screen::locate(3, 10);
        screen::fatal_error(screen::Failure::division_by_zero);
    });
    EXPECT_EQ(result.status, 1);
    const std::string line = "Division by zero in module TESTPROG at address 1000:000B";
    for (std::size_t i = 0; i < line.size(); ++i) {
        EXPECT_TRUE(screen_model::cell_shows(result.pixels, 4, static_cast<int>(i) + 1,
                                             static_cast<unsigned char>(line[i]), 15))
            << "column " << i + 1;
    }
    const std::string hit = "Hit any key to return to system";
    for (std::size_t i = 0; i < hit.size(); ++i) {
        EXPECT_TRUE(screen_model::cell_shows(result.pixels, 5, static_cast<int>(i) + 1,
                                             static_cast<unsigned char>(hit[i]), 15));
    }
    EXPECT_EQ(result.text, "");
    EXPECT_EQ(result.errors, line + "\n");
}

TEST(ProgramEnd, EndProgramExitsWithZeroAndTheTextScreenGetsTheText) {
    auto result = run_body([] {
        screen::set_graphics_mode();
        screen::set_text_mode();
        EXPECT_EQ(screen::current_colour(), 7);
        EXPECT_FALSE(screen::in_graphics_mode());
        screen::clear_screen();
        screen::set_colour(7);
        screen::print_text("tot ziens \xF8", true);
        screen::print_text("", true);
        screen::end_program();
        screen::print_text("never", true);
    });
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.text, "tot ziens \xF8\n\n");
}

}  // namespace
