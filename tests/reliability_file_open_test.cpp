// The programs' own files where opening them could block, mislead or harm: a
// pipe, a device or a folder in their place, a symbolic link that points
// nowhere, and a font file deleted and made again while the program draws.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "calculator/quovelin.h"
#include "frame_check.h"
#include "simulator/darnepok.h"

namespace {

namespace fs = std::filesystem;
using testing_support::RunResult;
using testing_support::TempDir;

using testing_support::mask_addresses;
using testing_support::masked_report;

// A program that blocks opening a pipe is let go after 5 s (a run that does
// not block takes milliseconds), so that the test fails instead of hanging:
// opening the pipe for writing too lets the waiting open finish, and closing
// it ends what the program reads.
class PipeRelease {
public:
    explicit PipeRelease(fs::path pipe) : thread_([this, pipe] { release(pipe); }) {}
    ~PipeRelease() { stop(); }
    PipeRelease(const PipeRelease&) = delete;
    PipeRelease& operator=(const PipeRelease&) = delete;
    // Whether the program had to be let go; call when its run is over.
    bool needed() {
        stop();
        return needed_;
    }

private:
    void stop() {
        done_ = true;
        if (thread_.joinable()) thread_.join();
    }
    void release(const fs::path& pipe) {
        using namespace std::chrono_literals;
        for (int waited = 0; waited < 500 && !done_; ++waited) std::this_thread::sleep_for(10ms);
        while (!done_) {
            needed_ = true;
            const int writer = ::open(pipe.c_str(), O_RDWR | O_NONBLOCK);
            std::this_thread::sleep_for(50ms);
            if (writer >= 0) ::close(writer);
        }
    }

    std::atomic<bool> done_{false};
    std::atomic<bool> needed_{false};
    std::thread thread_;
};

// Things that are no regular file, made in a file's place.
struct NotAFile {
    const char* what;
    std::function<void(const fs::path&)> make;
};

const NotAFile not_files[] = {
    {"a named pipe", [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); }},
    {"a symbolic link to a device", [](const fs::path& file) { fs::create_symlink("/dev/zero", file); }},
    {"a folder", [](const fs::path& file) { fs::create_directory(file); }},
};

RunResult collect(int status, const headless::HeadlessDisplay& display) {
    return {status, display.text_output(), display.error_output(), display.beeps(), screen::pixels()};
}

// The calculator on its data screen; change() runs there (at the script's
// snap: token, through the display's snapshot hook) before 5 reloads the file.
RunResult reload_after(const fs::path& dir, const std::function<void()>& change) {
    testing_support::InDirectory in_dir(dir);
    headless::HeadlessDisplay display("3 snap:change 5 x");
    display.set_snapshot_writer([&](const screen::Pixels&, const std::string&, std::string*) {
        change();
        return true;
    });
    return collect(screen::run_program(calculator::program(), display), display);
}

TEST(ProgramFiles, NoRegularFileAsTheSettingsFileIsAnAccessErrorAtOnce) {
    for (const NotAFile& thing : not_files) {
        TempDir folder({"courier.pfn"});
        const fs::path file = folder.path() / "quovelin.dat";
        thing.make(file);
        PipeRelease release(file);
        const RunResult result = testing_support::run_headless(calculator::program(), "x", folder.path());
        EXPECT_FALSE(release.needed()) << thing.what << ": the open waited";
        EXPECT_EQ(result.status, 1) << thing.what;
        EXPECT_EQ(mask_addresses(result.errors), masked_report("Path/File access error", "QUOVELIN"))
            << thing.what << ": " << result.errors;
        EXPECT_EQ(folder.listing(), (std::vector<std::string>{"courier.pfn", "quovelin.dat"})) << thing.what;
    }
}

TEST(ProgramFiles, NoRegularFileAtTheReloadIsAnAccessErrorAtOnce) {
    for (const NotAFile& thing : not_files) {
        TempDir folder({"courier.pfn", "quovelin.dat"});
        const fs::path file = folder.path() / "quovelin.dat";
        PipeRelease release(file);
        const RunResult result = reload_after(folder.path(), [&] {
            fs::remove(file);
            thing.make(file);
        });
        EXPECT_FALSE(release.needed()) << thing.what << ": the open waited";
        EXPECT_EQ(result.status, 1) << thing.what;
        EXPECT_EQ(mask_addresses(result.errors), masked_report("Path/File access error", "QUOVELIN"))
            << thing.what << ": " << result.errors;
        EXPECT_EQ(result.text, "") << thing.what;
    }
}

struct FontUser {
    const screen::Program& (*program)();
    const char* font;
    const char* module;
    std::vector<std::string> other_files;
};

const FontUser font_users[] = {
    {calculator::program, "courier.pfn", "QUOVELIN", {"quovelin.dat"}},
    {simulator::program, "test.pfn", "DARNEPOK", {}},
};

TEST(ProgramFiles, NoRegularFileAsTheFontIsAnAccessError) {
    for (const FontUser& user : font_users) {
        for (const NotAFile& thing : not_files) {
            TempDir folder(user.other_files);
            const fs::path file = folder.path() / user.font;
            thing.make(file);
            PipeRelease release(file);
            const RunResult result = testing_support::run_headless(user.program(), "x", folder.path());
            EXPECT_FALSE(release.needed()) << user.font << ", " << thing.what << ": the open waited";
            EXPECT_EQ(result.status, 1) << user.font << ", " << thing.what;
            EXPECT_EQ(mask_addresses(result.errors), masked_report("Path/File access error", user.module))
                << user.font << ", " << thing.what << ": " << result.errors;
        }
    }
}

// A font name that is a symbolic link to nowhere is a file that cannot be
// made: its target, which could be anywhere, is never created.
TEST(ProgramFiles, ADanglingLinkAsTheFontIsAnAccessErrorAndMakesNothing) {
    for (const FontUser& user : font_users) {
        TempDir folder(user.other_files);
        fs::create_directory(folder.path() / "elsewhere");
        const fs::path target = folder.path() / "elsewhere" / "made.pfn";
        fs::create_symlink(target, folder.path() / user.font);
        const RunResult result = testing_support::run_headless(user.program(), "x", folder.path());
        EXPECT_EQ(result.status, 1) << user.font;
        EXPECT_EQ(mask_addresses(result.errors), masked_report("Path/File access error", user.module))
            << user.font << ": " << result.errors;
        EXPECT_FALSE(fs::exists(fs::symlink_status(target))) << user.font;
        EXPECT_TRUE(fs::is_empty(folder.path() / "elsewhere")) << user.font;
    }
}

// A settings name that points nowhere has nothing to read: "File not found".
TEST(ProgramFiles, ADanglingLinkAsTheSettingsFileIsNotFound) {
    TempDir folder({"courier.pfn"});
    fs::create_symlink(folder.path() / "gone.dat", folder.path() / "quovelin.dat");
    const RunResult result = testing_support::run_headless(calculator::program(), "x", folder.path());
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(mask_addresses(result.errors), masked_report("File not found", "QUOVELIN")) << result.errors;
    EXPECT_FALSE(fs::exists(folder.path() / "gone.dat"));
}

// Symbolic links to regular files are read as the files themselves.
TEST(ProgramFiles, LinksToRegularFilesAreRead) {
    TempDir shipped({"quovelin.dat", "courier.pfn"});
    TempDir folder;
    for (const char* name : {"quovelin.dat", "courier.pfn"})
        fs::create_symlink(shipped.path() / name, folder.path() / name);
    const RunResult linked = testing_support::run_headless(calculator::program(), "1 Esc", folder.path());
    const RunResult plain = testing_support::run_headless(calculator::program(), "1 Esc", shipped.path());
    EXPECT_EQ(linked.status, screen::still_running) << linked.errors;
    EXPECT_TRUE(linked.pixels == plain.pixels);
}

// The font file deleted and written again, over and over, while the help
// page (which draws 20 texts, each opening the font anew) is opened 300
// times: whenever the file is absent at the moment of opening it is made
// empty and drawing goes on; the program never fails.
TEST(ProgramFiles, AFontDeletedAndRemadeWhileDrawingNeverEndsTheProgram) {
    TempDir folder({"quovelin.dat"});
    const fs::path font = folder.path() / "courier.pfn";
    const std::string shipped = screen_model::read_file(testing_support::data_dir() / "courier.pfn");
    std::atomic<bool> done{false};
    std::atomic<long> remakes{0};
    std::thread remaking([&] {
        while (!done) {
            std::error_code ignored;
            fs::remove(font, ignored);
            std::ofstream(font, std::ios::binary) << shipped;
            ++remakes;
        }
    });
    std::string keys;
    for (int visit = 0; visit < 300; ++visit) keys += "4 x ";
    const RunResult result = testing_support::run_headless(calculator::program(), keys, folder.path());
    done = true;
    remaking.join();
    EXPECT_EQ(result.status, screen::still_running) << result.errors;
    EXPECT_EQ(result.errors, "");
    EXPECT_GT(remakes.load(), 300);
}

}  // namespace
