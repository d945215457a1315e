// The window display's normal stop where something else could end the program
// first: the terminal closed (SIGHUP), standard output gone (a closed pipe),
// and a close or stop signal while the program reads a huge settings file.
// SDL's offscreen video driver gives a real window without an X server.
#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "calculator/quovelin.h"
#include "screen/program.h"
#include "screen/screen_services.h"
#include "test_support.h"
#include "window/window_display.h"

namespace {

namespace fs = std::filesystem;

const std::string closing_notice = "Einde van quovelin, de berekening van de tewaterlating - LORPAVIN team\n";

class WindowStopTest : public testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        for (const char* file : {"quovelin.dat", "courier.pfn"})
            fs::copy_file(testing_support::data_dir() / file, dir.path() / file);
    }
    // A settings file of size bytes that are all holes: reading it to its
    // end (where "Input past end of file" waits) takes a long while.
    void make_huge_settings_file(off_t size) const {
        const fs::path file = dir.path() / "quovelin.dat";
        fs::remove(file);
        const int descriptor = ::open(file.c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(descriptor, 0);
        ASSERT_EQ(::ftruncate(descriptor, size), 0);
        ::close(descriptor);
    }

    testing_support::TempDir dir;
};

// How a child process ended, and what it wrote to standard output.
struct ChildEnd {
    bool exited = false;
    int status = -1;
    int signal = 0;
    std::string out;
};

// Runs the calculator in a child process on the window display, after
// before_run (given the display); standard input is empty, standard output
// a pipe that is read, or whose reader is gone when reader_gone.
ChildEnd run_calculator_in_child(const fs::path& dir, bool reader_gone,
                                 const std::function<void()>& before_run) {
    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0) return {};
    if (reader_gone) ::close(pipe_ends[0]);
    const pid_t child = ::fork();
    if (child == 0) {
        const int nothing = ::open("/dev/null", O_RDONLY);
        ::dup2(nothing, STDIN_FILENO);
        ::dup2(pipe_ends[1], STDOUT_FILENO);
        if (!reader_gone) ::close(pipe_ends[0]);
        if (::chdir(dir.c_str()) != 0) ::_exit(100);
        int status = 101;
        {
            window::WindowDisplay display;
            before_run();
            status = screen::run_program(calculator::program(), display);
        }
        std::fflush(stdout);
        ::_exit(status);
    }
    ::close(pipe_ends[1]);
    ChildEnd end;
    if (!reader_gone) {
        char block[4096];
        for (ssize_t got; (got = ::read(pipe_ends[0], block, sizeof block)) > 0;)
            end.out.append(block, static_cast<std::size_t>(got));
        ::close(pipe_ends[0]);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    end.exited = WIFEXITED(status);
    end.status = end.exited ? WEXITSTATUS(status) : -1;
    end.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return end;
}

TEST_F(WindowStopTest, SighupIsANormalStopAsSigintAndSigtermAre) {
    for (int signal : {SIGHUP, SIGINT, SIGTERM}) {
        const ChildEnd end = run_calculator_in_child(dir.path(), false, [signal] { std::raise(signal); });
        EXPECT_TRUE(end.exited) << "signal " << signal << " ended it by signal " << end.signal;
        EXPECT_EQ(end.status, 0) << "signal " << signal;
        EXPECT_EQ(end.out, closing_notice) << "signal " << signal;
    }
}

// The closing notice goes to a pipe whose reader has gone: the stop is still
// normal, with status 0.
TEST_F(WindowStopTest, AClosedStandardOutputLeavesANormalStopNormal) {
    const ChildEnd end = run_calculator_in_child(dir.path(), true, [] { std::raise(SIGTERM); });
    EXPECT_TRUE(end.exited) << "ended by signal " << end.signal;
    EXPECT_EQ(end.status, 0);
}

// A stop signal that comes while the settings file is read stops the
// program there, at once, instead of after the whole file.
TEST_F(WindowStopTest, AStopSignalDuringAHugeReadStopsTheProgram) {
    make_huge_settings_file(off_t{1} << 28);
    const ChildEnd end = run_calculator_in_child(dir.path(), false, [] { std::raise(SIGTERM); });
    EXPECT_TRUE(end.exited) << "ended by signal " << end.signal;
    EXPECT_EQ(end.status, 0);
    EXPECT_EQ(end.out, closing_notice);
}

// During long work that draws nothing, the window's close is answered: the
// program stops as its own way out does. Keys typed meanwhile are kept for
// the next poll.
TEST_F(WindowStopTest, LongWorkAnswersTheWindowsCloseAndKeepsTheKeys) {
    window::WindowDisplay display;
    std::vector<std::string> keys;
    bool stopped = false;
    const int status = screen::run_program(
        {"testprog",
         [&keys] {
             screen::set_graphics_mode();
             SDL_Event text{};
             text.type = SDL_TEXTINPUT;
             SDL_strlcpy(text.text.text, "k", sizeof text.text.text);
             SDL_PushEvent(&text);
             screen::keep_responsive();
             keys.push_back(screen::poll_key());
             SDL_Event quit{};
             quit.type = SDL_QUIT;
             SDL_PushEvent(&quit);
             SDL_Delay(20);  // past the interval at which long work looks at the window's events
             for (int block = 0; block < 1000; ++block) screen::keep_responsive();
             keys.push_back("not stopped");
         },
         [&stopped] {
             stopped = true;
             screen::end_program();
         }},
        display);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(stopped);
    EXPECT_EQ(keys, std::vector<std::string>{"k"});
}

}  // namespace
