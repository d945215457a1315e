// Recording a session in the window (SDL's offscreen video driver): the
// recording replaces an earlier file of its name only once the session has
// its first key, or at the end of a session whose window opened; a session
// that never opens its window leaves it as it was. A recording that can no
// longer be written says so in the title and ends the program with status 1.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "screen/program.h"
#include "screen/screen_services.h"
#include "screen_model.h"
#include "test_support.h"
#include "window/window_display.h"

namespace {

bool all_digits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Whether the key file's last line, after a line break, is the key "a" alone
// or after a wait of seconds and two digits of hundredths ("wait:1.25 a").
bool ends_with_key_a(const std::string& keys) {
    if (keys.size() < 3 || !keys.ends_with("a\n")) return false;
    const std::size_t start = keys.rfind('\n', keys.size() - 2);
    if (start == std::string::npos) return false;
    const std::string_view line = std::string_view(keys).substr(start + 1, keys.size() - start - 2);
    if (line == "a") return true;
    if (!line.starts_with("wait:") || !line.ends_with(" a")) return false;
    const std::string_view wait = line.substr(5, line.size() - 7);
    const std::size_t point = wait.find('.');
    return point != std::string_view::npos && all_digits(wait.substr(0, point)) && wait.size() - point == 3 &&
           all_digits(wait.substr(point + 1));
}

std::vector<std::string> names_in(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

void push_text(const char* utf8) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    SDL_strlcpy(event.text.text, utf8, sizeof event.text.text);
    SDL_PushEvent(&event);
}

std::string next_key() {
    for (int i = 0; i < 200; ++i) {
        std::string key = screen::poll_key();
        if (!key.empty()) return key;
    }
    return "(none)";
}

constexpr const char* earlier = "# testprog --clock 10:00:00.00\nwait:1.00 Esc\n";

class WindowRecordTest : public testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        dir_.write("session.keys", earlier);
    }
    int run(std::function<void()> body, const std::filesystem::path& path) {
        window::WindowDisplay window_display;
        display = &window_display;
        const int status = window::run_recorded_in_window(
            {"testprog", std::move(body), [] { screen::end_program(); }}, window_display, path.string(), {});
        display = nullptr;
        return status;
    }
    std::filesystem::path path() const { return dir_.path() / "session.keys"; }

    testing_support::TempDir dir_;
    window::WindowDisplay* display = nullptr;
};

// No display, or a stop before the window opens: the earlier recording is
// left as it was, with nothing beside it.
TEST_F(WindowRecordTest, ASessionThatNeverOpensItsWindowReplacesNothing) {
    const struct {
        const char* how;
        std::function<void()> body;
    } cases[] = {
        {"no display",
         [] {
             unsetenv("SDL_VIDEODRIVER");
             unsetenv("DISPLAY");
             unsetenv("WAYLAND_DISPLAY");
             screen::set_graphics_mode();
         }},
        {"a stop signal on the text screen",
         [] {
             std::raise(SIGTERM);
             for (;;) screen::poll_key();
         }},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        const int status = run(c.body, path());
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, std::string(c.how) == "no display" ? 1 : 0) << c.how << ": " << errors;
        EXPECT_EQ(dir_.read("session.keys"), earlier) << c.how;
        EXPECT_EQ(names_in(dir_.path()), std::vector<std::string>{"session.keys"}) << c.how;
    }
}

// Until the first key the earlier recording stays; with it, the new one is in
// its place. A session stopped with no key ends as a recording of its own.
TEST_F(WindowRecordTest, TheRecordingTakesTheEarlierOnesPlaceWithItsFirstKey) {
    std::string before_key, after_key;
    std::vector<std::string> names_before_key;
    const int status = run(
        [&] {
            screen::set_graphics_mode();
            screen::poll_key();
            before_key = dir_.read("session.keys");
            names_before_key = names_in(dir_.path());
            push_text("a");
            EXPECT_EQ(next_key(), "a");
            after_key = dir_.read("session.keys");
            screen::end_program();
        },
        path());
    EXPECT_EQ(status, 0);
    EXPECT_EQ(before_key, earlier);
    ASSERT_EQ(names_before_key.size(), 2u);
    EXPECT_EQ(names_before_key[0].rfind(".session.keys.", 0), 0u) << names_before_key[0];
    EXPECT_EQ(after_key.rfind("# testprog --clock ", 0), 0u) << after_key;
    EXPECT_TRUE(ends_with_key_a(after_key)) << after_key;
    EXPECT_EQ(names_in(dir_.path()), std::vector<std::string>{"session.keys"});

    const int stopped = run(
        [] {
            screen::set_graphics_mode();
            std::raise(SIGTERM);
            for (;;) screen::poll_key();
        },
        path());
    EXPECT_EQ(stopped, 0);
    const std::string file = dir_.read("session.keys");
    EXPECT_EQ(file.rfind("# testprog --clock ", 0), 0u) << file;
    EXPECT_EQ(file.substr(file.size() - 5), "stop\n") << file;
    EXPECT_EQ(names_in(dir_.path()), std::vector<std::string>{"session.keys"});
}

// A full disk: the title says that the recording stopped, standard error says
// why, the file ends on a whole line, and the program that ended normally
// ends with status 1.
TEST_F(WindowRecordTest, ARecordingThatStopsShortShowsInTheTitleAndTheStatus) {
    testing_support::SmallFileSystem disk;
    if (!disk.mounted()) GTEST_SKIP() << disk.why();
    const auto full = disk.path() / "full.keys";
    std::string title;
    testing::internal::CaptureStderr();
    const int status = run(
        [&] {
            screen::set_graphics_mode();
            for (int i = 0; i < 2000 && title.empty(); ++i) {
                push_text("xxxxxxxxxx");
                for (int k = 0; k < 10; ++k) next_key();
                if (display->window_title() != "testprog") title = display->window_title();
            }
            screen::end_program();
        },
        full);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1);
    EXPECT_EQ(title, "testprog: recording stopped: No space left on device");
    EXPECT_EQ(errors,
              "testprog: cannot write the recording " + full.string() + ": No space left on device\n");
    const std::string file = screen_model::read_file(full);
    ASSERT_GT(file.size(), 3000u);
    EXPECT_EQ(file.back(), '\n');
    EXPECT_EQ(names_in(disk.path()), std::vector<std::string>{"full.keys"});
}

}  // namespace
