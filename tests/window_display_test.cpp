// The window display without an X server: SDL's offscreen video driver gives a
// real window surface, and key and window events are put on SDL's queue as
// the desktop would put them there.
#include <SDL.h>
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "screen/fatal_error.h"
#include "screen/program.h"
#include "screen/screen_services.h"
#include "test_support.h"
#include "window/window_display.h"

namespace {

using Clock = std::chrono::steady_clock;

// An empty text is refused explicitly, as all_of alone would accept it.
bool all_digits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Whether the name is a screenshot's: testprog-20YYMMDD-HHMMSS.png, the
// second and third of a second with -2 and -3 before .png.
bool is_screenshot_name(std::string_view name) {
    if (!name.starts_with("testprog-20") || !name.ends_with(".png")) return false;
    // Takes off the 11 characters of "testprog-20" and the 4 of ".png". In
    // testprog-20240131-093015.png 28 - 15 = 13 characters remain, 240131-093015. The two checks
    // above ensure at least 15, so the length cannot fall below zero.
    std::string_view stamp = name.substr(11, name.size() - 15);
    if (stamp.size() == 15 && (stamp.ends_with("-2") || stamp.ends_with("-3"))) stamp.remove_suffix(2);
    return stamp.size() == 13 && all_digits(stamp.substr(0, 6)) && stamp[6] == '-' &&
           all_digits(stamp.substr(7));
}

// What a test's program body saw, for the test to check afterwards.
struct Seen {
    // The window's count of presents at the moments a test chose to note it.
    std::vector<long> presents;
    std::vector<std::string> keys;
    bool stopped = false;
    // Starts as true, so that a stop that never ran cannot pass for one that found the window
    // closed.
    bool window_during_stop = true;
};

// Queues the press alone, without a release. SDL copies the event into its queue, so the local one
// may go when this returns.
void push_key(SDL_Scancode scancode, SDL_Keycode keycode, Uint16 modifiers = KMOD_NONE) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = keycode;
    event.key.keysym.mod = modifiers;
    SDL_PushEvent(&event);
}

void push_text(const char* utf8) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    // The text is a fixed array inside the event; strlcpy cuts a longer one and keeps the ending
    // zero.
    SDL_strlcpy(event.text.text, utf8, sizeof event.text.text);
    SDL_PushEvent(&event);
}

void push_quit() {
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
}

// Polls until a key comes, a bounded number of times.
std::string next_key() {
    // The bound turns a lost key into a failed comparison with "(none)" instead of an endless
    // loop.
    for (int i = 0; i < 200; ++i) {
        std::string key = screen::poll_key();
        if (!key.empty()) return key;
    }
    return "(none)";
}

// Runs a small program on a real WindowDisplay. A test hands its body to run(); the body and
// stop() record what they see in `seen`, which is checked once run() has returned. `display`
// points at the window display just while the program runs.
class WindowDisplayTest : public testing::Test {
protected:
    void SetUp() override {
        // Set before the display is made, and anew for each test, because one test below unsets
        // the video driver.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    // A test that must control time passes its own clock; the others run on the real one.
    int run(std::function<void()> body, window::PresentPacing::Now now = Clock::now) {
        window::WindowDisplay window_display(std::move(now));
        display = &window_display;
        const int status =
            screen::run_program({"testprog", std::move(body), [this] { stop(); }}, window_display);
        // The display is a local of this function and dies on return, so the pointer must not
        // outlive it.
        display = nullptr;
        return status;
    }
    void note_presents() { seen.presents.push_back(display->presents()); }
    // Given to run_program as the program's own stop. The text mode comes before the look at the
    // window: the tests expect the window to be closed by that call. end_program then ends the
    // run, which is how loops without an exit come to an end.
    void stop() {
        seen.stopped = true;
        screen::set_text_mode();
        seen.window_during_stop = display->window_open();
        screen::print_text("stopped", true);
        screen::end_program();
    }

    Seen seen;
    window::WindowDisplay* display = nullptr;
};

// A poll right after drawing is a busy program's; the next poll, with nothing
// drawn between, is the program back to waiting for a key: the change is shown
// there, once.
TEST_F(WindowDisplayTest, DrawingReachesTheWindowWhenTheProgramWaitsAndNothingUnchangedIsPresented) {
    const int status = run([this] {
        screen::set_graphics_mode();
        screen::poll_key();
        note_presents();
        screen::poll_key();
        note_presents();  // the black screen of the new mode
        screen::set_colour(14);
        screen::plot_point(5, 5);
        screen::poll_key();
        note_presents();
        screen::poll_key();
        note_presents();
        // Further idle polls must add nothing to the count.
        for (int i = 0; i < 5; ++i) screen::poll_key();
        note_presents();
        screen::end_program();
    });
    EXPECT_EQ(status, 0);
    // Step by step: 0 at the poll right after the mode change, 1 at the next; still 1 at the poll
    // right after the point, 2 at the next, and 2 after five idle ones.
    EXPECT_EQ(seen.presents, (std::vector<long>{0, 1, 1, 2, 2}));
}

// Drawing on a clock the test moves: points drawn `apart` microseconds after
// one another, never polling, then the program waits for a key.
struct PacedDrawing {
    int points;
    int apart_us;
    long presents_while_drawing;  // at most one a frame time (16.667 ms), none at the first point
};

// Takes the drivers' settings and the `display` pointer from the fixture, but makes its own
// display on the test's clock.
class WindowPacingTest : public WindowDisplayTest, public testing::WithParamInterface<PacedDrawing> {};

TEST_P(WindowPacingTest, PresentsAtMostOnceAFrameFromTheFirstChangeAndOnceWhenDone) {
    const PacedDrawing drawing = GetParam();
    // Stands still except where the drawing loop moves it, so the number of presents does not
    // depend on the machine's speed.
    Clock::time_point now{};
    long before = -1, during = -1, after = -1, after_first_point = -1;
    window::WindowDisplay window_display([&now] { return now; });
    display = &window_display;
    screen::run_program({"testprog",
                         [&] {
                             screen::set_graphics_mode();
                             // Two polls bring the new mode's black screen to the window, so that
                             // the counting below starts from a settled 1.
                             screen::poll_key();
                             screen::poll_key();
                             before = display->presents();
                             for (int i = 0; i < drawing.points; ++i) {
                                 now += std::chrono::microseconds(drawing.apart_us);
                                 // Gives 1 to 15, never the black 0. With at most 100,000 points
                                 // on 307,200 pixels no place is used twice, so each point really
                                 // changes the screen.
                                 screen::set_colour(1 + i % 15);
                                 screen::plot_point(
                                     static_cast<float>(i % screen::screen_width),
                                     static_cast<float>(i / screen::screen_width % screen::screen_height));
                                 // The first change merely starts the frame time; it is not
                                 // presented at once.
                                 if (i == 0) after_first_point = display->presents();
                             }
                             during = display->presents();
                             // The first poll still counts as a busy program's, the second as
                             // waiting, which shows what is left over.
                             screen::poll_key();
                             screen::poll_key();
                             after = display->presents();
                             screen::end_program();
                         },
                         [] {}},
                        window_display);
    display = nullptr;
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after_first_point, before);
    // For 50,000 points the last comes 49,999 us after the first, just short of three frame times
    // of 16,667 us, so 2 presents are expected.
    EXPECT_EQ(during - before, drawing.presents_while_drawing);
    EXPECT_EQ(after - during, 1);
}

// 100 ms of drawing at a point a microsecond holds five whole frame times
// counted from each first change, 50 ms two, 16 ms none; so do 2,000 points
// 50 us apart (100 ms).
INSTANTIATE_TEST_SUITE_P(Drawing, WindowPacingTest,
                         testing::Values(PacedDrawing{1, 1, 0}, PacedDrawing{16'000, 1, 0},
                                         PacedDrawing{50'000, 1, 2}, PacedDrawing{100'000, 1, 5},
                                         PacedDrawing{2'000, 50, 5}),
                         [](const testing::TestParamInfo<PacedDrawing>& c) {
                             // Googletest wants unique names of letters, digits and underscores,
                             // such as 2000Points50MicrosecondsApart.
                             return std::to_string(c.param.points) + "Points" +
                                    std::to_string(c.param.apart_us) + "MicrosecondsApart";
                         });

TEST_F(WindowDisplayTest, KeyEventsAndTypedTextBecomeKeysInOrder) {
    run([this] {
        screen::set_graphics_mode();
        screen::poll_key();
        push_key(SDL_SCANCODE_RIGHT, SDLK_RIGHT);
        // Were the key press itself turned into a character too, "a" would come twice.
        push_key(SDL_SCANCODE_A, SDLK_a);  // its character comes as text
        push_text("a");
        push_text("\xc3\xa9");  // e acute
        // Control with C arrives as the plain key 03 and does not stop the program.
        push_key(SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL);
        push_key(SDL_SCANCODE_RETURN, SDLK_RETURN);
        push_key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
        push_text("\xe2\x82\xac");  // the euro sign: not in the code page
        push_key(SDL_SCANCODE_F11, SDLK_F11);
        // Nine events give seven keys: the press of A and the euro sign yield none.
        for (int i = 0; i < 7; ++i) seen.keys.push_back(next_key());
        // One more poll shows that nothing is left over; it must return an empty string.
        seen.keys.push_back(screen::poll_key());
        screen::end_program();
    });
    // The lengths are given because these strings begin with a zero byte, at which a plain literal
    // would end.
    const std::vector<std::string> expected{std::string("\0M", 2),    "a", "\x82", "\x03", "\r", "\x1b",
                                            std::string("\0\x85", 2), ""};
    EXPECT_EQ(seen.keys, expected);
}

TEST_F(WindowDisplayTest, ClosingTheWindowRunsTheProgramsStop) {
    const int status = run([] {
        screen::set_graphics_mode();
        push_quit();
        // The loop has no exit: the run can end only through the stop that the closed window sets
        // off.
        for (;;) screen::poll_key();
    });
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(seen.stopped);
    EXPECT_FALSE(seen.window_during_stop);
}

TEST_F(WindowDisplayTest, SigintAndSigtermRunTheProgramsStop) {
    for (int signal : {SIGINT, SIGTERM}) {
        // Cleared so that the second signal is not judged by what the first one left.
        seen = Seen{};
        const int status = run([signal] {
            screen::set_graphics_mode();
            // Under the signal's default action this would end the whole test process, so getting
            // past it already shows that the signal is caught.
            std::raise(signal);
            for (;;) screen::poll_key();
        });
        EXPECT_EQ(status, 0) << "signal " << signal;
        EXPECT_TRUE(seen.stopped) << "signal " << signal;
    }
}

// The report waits for a key typed after it: keys typed before are dropped.
TEST_F(WindowDisplayTest, TheFatalReportWaitsForANewKeyInTheWindow) {
    // The test holds SDL's timer subsystem itself and gives it back after the run, so the timer
    // does not depend on what the display starts.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_TIMER), 0);
    const auto start = Clock::now();
    const int status = run([] {
        screen::set_graphics_mode();
        // Queued before the error. If it ended the wait, `waited` would be near zero.
        push_text("x");
        // Presses Escape 600 ms later, while the report is waiting. SDL calls this from another
        // thread, which may push events; the 0 it returns keeps the timer from repeating.
        SDL_AddTimer(
            600,
            [](Uint32, void*) -> Uint32 {
                push_key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
                return 0;
            },
            nullptr);
        // Colours run from 0 to 15, so 16 is the fatal error that brings up the report.
        screen::set_colour(16);
    });
    const double waited = std::chrono::duration<double>(Clock::now() - start).count();
    SDL_QuitSubSystem(SDL_INIT_TIMER);
    EXPECT_EQ(status, screen::fatal_exit_status);
    // A fatal error ends the program without its stop.
    EXPECT_FALSE(seen.stopped);
    // The bound lies 50 ms under the timer's 600 ms to allow for its inaccuracy.
    EXPECT_GE(waited, 0.55);
}

TEST_F(WindowDisplayTest, ClosingTheWindowEndsTheFatalReportsWaitWithItsStatus) {
    const int status = run([] {
        screen::set_graphics_mode();
        // Already queued when the error comes, yet, unlike an earlier key, it is not dropped. No
        // key follows, so a lost event would leave the report waiting for good.
        push_quit();
        screen::set_colour(16);
    });
    EXPECT_EQ(status, screen::fatal_exit_status);
    EXPECT_FALSE(seen.stopped);
}

// Decodes a PNG as 8-bit red, green, blue.
std::vector<png_byte> read_rgb(const std::filesystem::path& path, int* width, int* height) {
    // Gives an empty vector on failure and then leaves width and height as the caller set them.
    // libpng refuses an image whose version is not filled in.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
    image.format = PNG_FORMAT_RGB;
    // PNG_IMAGE_SIZE depends on the format, which must therefore be set first.
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return {};
    *width = static_cast<int>(image.width);
    *height = static_cast<int>(image.height);
    return rgb;
}

// Print Screen and F12 save the screen in ~/Pictures, made for it, under names
// that never meet; the title says where for title_message_time by the
// display's clock, which the test moves on. Neither is a key.
TEST_F(WindowDisplayTest, PrintScreenAndF12SaveTheScreenInThePicturesFolderAndAreNoKeys) {
    testing_support::TempDir dir;
    // The current folder is one of its own, so that a picture saved there by mistake would be
    // noticed.
    std::filesystem::create_directory(dir.path() / "here");
    testing_support::InDirectory in_dir(dir.path() / "here");
    // This home does not exist yet: saving has to make it along with Pictures.
    setenv("HOME", (dir.path() / "home").c_str(), 1);
    // Keeps a pictures folder from the desktop settings of whoever runs the test out of it.
    setenv("XDG_CONFIG_HOME", (dir.path() / "config").c_str(), 1);
    unsetenv("XDG_PICTURES_DIR");
    std::string title_after_shots, title_at_the_end, title_later;
    Clock::time_point shown_at = Clock::now();
    run(
        [&] {
            screen::set_graphics_mode();
            screen::set_colour(14);
            // A line from a point to itself sets the one pixel that is checked at the end.
            screen::draw_line(10, 20, 10, 20);
            push_key(SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN);
            push_key(SDL_SCANCODE_F12, SDLK_F12);
            // F12 with Control held saves a picture as well. Three shots so close together usually
            // share a second, so their names need the added number.
            push_key(SDL_SCANCODE_F12, SDLK_F12, KMOD_LCTRL);
            // Queued behind the three presses: when "k" comes back they have been dealt with, and
            // its being first shows that they gave no keys.
            push_text("k");
            seen.keys.push_back(next_key());
            title_after_shots = display->window_title();
            // One millisecond short of the time the message stays; the step below reaches it
            // exactly, and the title must then be plain again.
            shown_at += window::WindowDisplay::title_message_time - std::chrono::milliseconds(1);
            push_text("l");
            seen.keys.push_back(next_key());
            title_at_the_end = display->window_title();
            shown_at += std::chrono::milliseconds(1);
            push_text("m");
            seen.keys.push_back(next_key());
            title_later = display->window_title();
            screen::end_program();
        },
        [&shown_at] { return shown_at; });
    EXPECT_EQ(seen.keys, (std::vector<std::string>{"k", "l", "m"}));
    EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "here"));
    std::vector<std::filesystem::path> shots;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path() / "home" / "Pictures"))
        shots.push_back(entry.path());
    // A folder is listed in no fixed order. The sorted order is not that of the shots, since
    // "-2.png" sorts before ".png", but all three show the same picture.
    std::sort(shots.begin(), shots.end());
    ASSERT_EQ(shots.size(), 3u);
    for (const auto& shot : shots) EXPECT_TRUE(is_screenshot_name(shot.filename().string())) << shot;
    // rfind from position 0 asks whether the title begins with this text.
    EXPECT_EQ(title_after_shots.rfind("testprog: screenshot saved as ~/Pictures/testprog-", 0), 0u)
        << title_after_shots;
    EXPECT_EQ(title_at_the_end, title_after_shots);
    EXPECT_EQ(title_later, "testprog");
    int width = 0, height = 0;
    const auto rgb = read_rgb(shots[0], &width, &height);
    ASSERT_EQ(width, screen::screen_width);
    ASSERT_EQ(height, screen::screen_height);
    auto at = [&](int x, int y) {
        // Three bytes a pixel, row after row from the top.
        const std::size_t i = static_cast<std::size_t>(3 * (y * screen::screen_width + x));
        return std::vector<int>{rgb[i], rgb[i + 1], rgb[i + 2]};
    };
    // Colour 14 is yellow; the pixel beside it must have stayed black.
    EXPECT_EQ(at(10, 20), (std::vector<int>{255, 255, 85}));
    EXPECT_EQ(at(11, 20), (std::vector<int>{0, 0, 0}));
}

// Without HOME, with no pictures folder yet, with a plain file where it
// should be and a current folder where nothing can be written: the title and
// standard error say where the picture went or why it went nowhere, and the
// program goes on.
TEST_F(WindowDisplayTest, AScreenshotSaysWhereItWentOrWhyNotAndTheProgramGoesOn) {
    struct Case {
        const char* name;
        bool home;
        bool pictures_file;
        bool writable_here;
        // The starts of the title and of standard error's line, with H for
        // the home folder and C for the current one.
        std::string title, err;
    };
    const Case cases[] = {
        {"no HOME", false, false, true, "testprog: screenshot saved as C/testprog-",
         "testprog: screenshot saved as C/testprog-"},
        {"no pictures folder yet", true, false, true, "testprog: screenshot saved as ~/Pictures/testprog-",
         "testprog: screenshot saved as H/Pictures/testprog-"},
        {"a plain file and no folder to write in", true, true, false,
         "testprog: screenshot not saved: cannot make the folder H/Pictures: Not a directory",
         "testprog: screenshot not saved: cannot make the folder H/Pictures: Not a directory"},
    };
    const char* user_home = std::getenv("HOME");
    // Copied, because the setenv calls below may invalidate the pointer getenv gave; that pointer
    // is later just tested for null.
    const std::string saved_home = user_home ? user_home : "";
    for (const Case& c : cases) {
        testing_support::TempDir dir;
        std::filesystem::create_directories(dir.path() / "home");
        std::filesystem::create_directory(dir.path() / "here");
        // A plain file takes the name, so the folder cannot be made.
        if (c.pictures_file) dir.write("home/Pictures", "not a folder");
        // Nothing can be created in /proc, not even by root, so the current folder is no way out
        // either.
        testing_support::InDirectory in_dir(c.writable_here ? dir.path() / "here" : "/proc");
        if (c.home) {
            setenv("HOME", (dir.path() / "home").c_str(), 1);
        } else {
            unsetenv("HOME");
        }
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("XDG_PICTURES_DIR");
        std::string title;
        testing::internal::CaptureStderr();
        const int status = run([&] {
            screen::set_graphics_mode();
            push_key(SDL_SCANCODE_F12, SDLK_F12);
            push_text("k");
            seen.keys.push_back(next_key());
            title = display->window_title();
            screen::end_program();
        });
        const std::string err = testing::internal::GetCapturedStderr();
        // Puts the real folders in place of the marks: " H/Pictures" becomes the temporary home's
        // path. The blank before and the slash after keep other letters H and C from being taken
        // for marks.
        auto placed = [&](std::string text) {
            for (auto [mark, folder] :
                 {std::pair{'H', dir.path() / "home"}, std::pair{'C', dir.path() / "here"}}) {
                const std::size_t at = text.find(std::string(" ") + mark + "/");
                if (at != std::string::npos) text.replace(at + 1, 1, folder.string());
            }
            return text;
        };
        EXPECT_EQ(status, 0) << c.name;
        EXPECT_EQ(seen.keys, std::vector<std::string>{"k"}) << c.name;
        // The next case expects exactly one key again.
        seen.keys.clear();
        EXPECT_EQ(title.rfind(placed(c.title), 0), 0u) << c.name << ": " << title;
        EXPECT_EQ(err.rfind(placed(c.err), 0), 0u) << c.name << ": " << err;
        // Standard error must hold one line and no more.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.name << ": " << err;
    }
    if (user_home) setenv("HOME", saved_home.c_str(), 1);
}

TEST_F(WindowDisplayTest, TheWindowOpensWithTheGraphicsScreenAndClosesWithTheTextScreen) {
    std::vector<bool> open;
    run([this, &open] {
        // Making the display does not open a window; the graphics mode does.
        open.push_back(display->window_open());
        screen::set_graphics_mode();
        open.push_back(display->window_open());
        screen::set_text_mode();
        open.push_back(display->window_open());
        screen::end_program();
    });
    EXPECT_EQ(open, (std::vector<bool>{false, true, false}));
}

TEST_F(WindowDisplayTest, WithNoDisplayTheProgramSaysWhatIsMissingAndEnds) {
    // Undoes the fixture's setting, so that SDL looks for a real desktop and finds neither kind.
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    testing::internal::CaptureStderr();
    const int status = run([] {
        screen::set_graphics_mode();
        // An endless loop again: just the missing display can end this program, with status 1 and
        // without its stop.
        for (;;) screen::poll_key();
    });
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1);
    EXPECT_FALSE(seen.stopped);
    EXPECT_EQ(errors,
              "testprog: cannot open a window: no X11 or Wayland display "
              "(DISPLAY and WAYLAND_DISPLAY are not set)\n");
}

TEST_F(WindowDisplayTest, TheClockIsTheTimeOfDayInHundredths) {
    window::WindowDisplay window_display;
    // Taken before the display's reading, so the reading is the later of the two by a little.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const int seconds = (local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec;
    const int reading = window_display.time_of_day_hundredths();
    constexpr int day = 24 * 60 * 60 * 100;
    // Adding a day and taking the remainder covers midnight: from second 86,399 to a reading of 50
    // it is 50 - 8,639,900 + 8,640,000 = 150 hundredths. Up to two seconds are allowed, as
    // `seconds` drops the fraction.
    EXPECT_LT((reading - seconds * 100 + day) % day, 200) << reading << " at second " << seconds;
    EXPECT_LT(reading, day);
}

}  // namespace
