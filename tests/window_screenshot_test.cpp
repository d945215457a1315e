// Where the window's screenshots go and what they are called, without a window.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <future>
#include <sstream>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "screen_model.h"
#include "test_support.h"
#include "window/screenshot_file.h"

namespace {

namespace fs = std::filesystem;
using window::PicturesLookup;

// One row of the table for reading a user-dirs.dirs text: its contents and the folder expected
// from them when the home folder is /home/u. No folder (nullopt) means the text gives no usable
// setting.
struct SettingCase {
    const char* name;
    const char* user_dirs;
    std::optional<fs::path> pictures;
};

// The carriage return after the closing quote in AmongOthers must not end up in the folder's name,
// and the desktop and music lines around it must not be taken for the pictures line.
const SettingCase setting_cases[] = {
    {"UnderHome", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", fs::path("/home/u/Bilder")},
    {"Absolute", "XDG_PICTURES_DIR=\"/data/pics\"\n", fs::path("/data/pics")},
    {"HomeItself", "XDG_PICTURES_DIR=\"$HOME\"\n", fs::path("/home/u")},
    {"AmongOthers",
     "# This file is written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
     "XDG_PICTURES_DIR=\"$HOME/Afbeeldingen\"\r\nXDG_MUSIC_DIR=\"$HOME/Music\"\n",
     fs::path("/home/u/Afbeeldingen")},
    {"TheLastLineWins", "XDG_PICTURES_DIR=\"$HOME/A\"\nXDG_PICTURES_DIR=\"$HOME/B\"\n",
     fs::path("/home/u/B")},
    {"CommentedOut", "# XDG_PICTURES_DIR=\"$HOME/A\"\n", std::nullopt},
    {"RelativeIsNoFolder", "XDG_PICTURES_DIR=\"Pictures\"\n", std::nullopt},
    {"Empty", "", std::nullopt},
};

class PicturesSetting : public testing::TestWithParam<SettingCase> {};

TEST_P(PicturesSetting, IsReadAsXdgUserDirReadsIt) {
    EXPECT_EQ(window::pictures_dir_setting(GetParam().user_dirs, "/home/u"), GetParam().pictures);
}

// The row's name becomes part of the test's name, so a new row needs a unique one made of letters,
// digits or underscores, or GoogleTest refuses it.
INSTANTIATE_TEST_SUITE_P(UserDirs, PicturesSetting, testing::ValuesIn(setting_cases),
                         [](const testing::TestParamInfo<SettingCase>& p) { return p.param.name; });

// One lookup is changed from step to step, so the order matters. The value from the environment is
// still set when the file is written, which is what shows that the file outranks it.
TEST(ScreenshotFolders, ThePicturesFolderFirstThenTheCurrentFolder) {
    testing_support::TempDir dir;
    PicturesLookup lookup{dir.path() / "home", dir.path() / "config", std::nullopt, dir.path() / "here"};
    // No user-dirs.dirs: ~/Pictures.
    EXPECT_EQ(window::screenshot_folders(lookup),
              (std::vector<fs::path>{dir.path() / "home" / "Pictures", dir.path() / "here"}));
    // XDG_PICTURES_DIR in the environment, when the file says nothing.
    lookup.pictures_value = "$HOME/Shots";
    // Nothing has made home/Shots, or even home: the folders are listed whether or not they exist,
    // and making them is left to save_screenshot.
    EXPECT_EQ(window::screenshot_folders(lookup),
              (std::vector<fs::path>{dir.path() / "home" / "Shots", dir.path() / "here"}));
    // The file first.
    fs::create_directories(dir.path() / "config");
    dir.write("config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
    EXPECT_EQ(window::screenshot_folders(lookup),
              (std::vector<fs::path>{dir.path() / "home" / "Bilder", dir.path() / "here"}));
    // Started in the pictures folder: tried once.
    lookup.current = dir.path() / "home" / "Bilder";
    EXPECT_EQ(window::screenshot_folders(lookup), (std::vector<fs::path>{dir.path() / "home" / "Bilder"}));
}

// Without HOME there is no home folder to find the pictures folder from: no
// ~/.config/user-dirs.dirs (not one in the current folder's .config), no
// $HOME/... setting; the current folder takes the picture.
TEST(ScreenshotFolders, WithoutAHomeOnlyTheCurrentFolder) {
    testing_support::TempDir dir;
    fs::create_directories(dir.path() / "here" / ".config");
    // The setting is an absolute path, so it needs no home to be valid. If .config were looked up
    // relative to the current folder, the shots folder would appear in the result.
    dir.write("here/.config/user-dirs.dirs",
              "XDG_PICTURES_DIR=\"" + (dir.path() / "shots").string() + "\"\n");
    testing_support::InDirectory in_dir(dir.path() / "here");
    const char* saved_home = std::getenv("HOME");
    // The text is copied because the pointer from getenv may no longer be valid once the
    // environment is changed.
    const std::string home = saved_home ? saved_home : "";
    unsetenv("HOME");
    // Either of these two variables could name a folder without any help from HOME, so both must
    // be gone before the lookup is built.
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_PICTURES_DIR");
    const PicturesLookup lookup = PicturesLookup::from_environment();
    // HOME is back before any folder is worked out, so the checks below depend on the lookup
    // itself carrying the fact that there was no home.
    if (saved_home) setenv("HOME", home.c_str(), 1);
    EXPECT_EQ(window::screenshot_folders(lookup), std::vector<fs::path>{dir.path() / "here"});
    // With an empty home put in blindly, "$HOME/Shots" would turn into "/Shots" at the root of the
    // file system. Both values must count as no setting instead.
    for (const char* value : {"$HOME/Shots", "$HOME"}) {
        PicturesLookup with_value = lookup;
        with_value.pictures_value = value;
        EXPECT_EQ(window::screenshot_folders(with_value), std::vector<fs::path>{dir.path() / "here"})
            << value;
        EXPECT_EQ(window::pictures_dir_setting("XDG_PICTURES_DIR=\"" + std::string(value) + "\"\n", ""),
                  std::nullopt)
            << value;
    }
}

// A user-dirs.dirs that is no plain file (a named pipe nobody writes to, an
// endless device, a folder) says nothing, at once.
TEST(ScreenshotFolders, AUserDirsFileThatIsNoPlainFileSaysNothing) {
    testing_support::TempDir dir;
    const PicturesLookup lookup{dir.path() / "home", dir.path() / "config", std::nullopt,
                                dir.path() / "here"};
    const std::vector<fs::path> standard{dir.path() / "home" / "Pictures", dir.path() / "here"};
    const fs::path file = dir.path() / "config" / "user-dirs.dirs";
    fs::create_directories(dir.path() / "config");
    // Opening a named pipe for reading normally blocks until somebody opens it for writing, so a
    // plain open of this file would hang.
    ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
    // The lookup runs in a thread of its own so that a hang can be noticed. Without launch::async
    // it might be deferred until get(), and wait_for would then never report it ready.
    auto looked_up = std::async(std::launch::async, [&] { return window::screenshot_folders(lookup); });
    if (looked_up.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        // Opening the write end releases a blocked reader, and closing it gives that reader the
        // end of the file, so that get() below can return. O_NONBLOCK makes the open fail at once
        // if no reader is there.
        ADD_FAILURE() << "still waiting for a writer to the named pipe after 10 s";
        ::close(::open(file.c_str(), O_WRONLY | O_NONBLOCK));  // let it go
    }
    EXPECT_EQ(looked_up.get(), standard);
    fs::remove(file);
    // This one opens without waiting but never reaches an end, so reading it whole would never
    // finish.
    fs::create_symlink("/dev/zero", file);
    EXPECT_EQ(window::screenshot_folders(lookup), standard);
    fs::remove(file);
    // A folder can be opened for reading, but reading from it fails, so a successful open is not
    // enough to go by.
    fs::create_directory(file);
    EXPECT_EQ(window::screenshot_folders(lookup), standard);
}

// The fixed time behind the expected file names: tm_year counts from 1900 and tm_mon from 0, so
// 126 and 11 mean December 2026. The seconds stay 0, which gives "20261224-101500".
std::tm christmas_eve() {
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 11;
    t.tm_mday = 24;
    t.tm_hour = 10;
    t.tm_min = 15;
    return t;
}

// Compares only the eight signature bytes that open every PNG file; the picture itself is not
// decoded. With position 0, rfind looks at the start of the text and nowhere else.
bool is_png(const fs::path& path) { return screen_model::read_file(path).rfind("\x89PNG\r\n\x1a\n", 0) == 0; }

// The time is the same for each save, so the names collide on purpose: the first has no number,
// the next ones get -2 and -3. Neither home nor Pictures exists beforehand, so the first save has
// to make both.
TEST(SaveScreenshot, MakesTheFolderAndNeverReplacesAFile) {
    testing_support::TempDir dir;
    const fs::path pictures = dir.path() / "home" / "Pictures";
    const screen::Pixels pixels{};
    std::vector<fs::path> saved;
    for (int i = 0; i < 3; ++i) {
        const auto shot =
            window::save_screenshot(pixels, "quovelin", christmas_eve(), {pictures, dir.path()});
        ASSERT_TRUE(shot.path) << shot.error;
        saved.push_back(*shot.path);
    }
    EXPECT_EQ(saved, (std::vector<fs::path>{pictures / "quovelin-20261224-101500.png",
                                            pictures / "quovelin-20261224-101500-2.png",
                                            pictures / "quovelin-20261224-101500-3.png"}));
    for (const fs::path& path : saved) EXPECT_TRUE(is_png(path)) << path;
    // A file of someone else's in the way of the next name stays as it was.
    std::ofstream(pictures / "quovelin-20261224-101500-4.png") << "mine";
    // The plain name, -2 and -3 are taken by the loop and -4 by the file just written, so the
    // first free number is 5.
    const auto shot = window::save_screenshot(pixels, "quovelin", christmas_eve(), {pictures});
    EXPECT_EQ(shot.path, pictures / "quovelin-20261224-101500-5.png");
    EXPECT_EQ(screen_model::read_file(pictures / "quovelin-20261224-101500-4.png"), "mine");
}

TEST(SaveScreenshot, AFolderThatCannotBeMadeGivesWayToTheNext) {
    testing_support::TempDir dir;
    const fs::path blocked = dir.write("Pictures", "a file where the folder should be");
    const auto shot =
        window::save_screenshot(screen::Pixels{}, "darnepok", christmas_eve(), {blocked, dir.path()});
    EXPECT_EQ(shot.path, dir.path() / "darnepok-20261224-101500.png");
    EXPECT_EQ(screen_model::read_file(blocked), "a file where the folder should be");
}

// Both folders are plain files and fail alike; the error must name the first, the one the user
// would expect the picture in.
TEST(SaveScreenshot, WhenNoFolderTakesItTheFirstReasonIsGiven) {
    testing_support::TempDir dir;
    const fs::path blocked = dir.write("Pictures", "");
    const fs::path also = dir.write("here", "");
    const auto shot = window::save_screenshot(screen::Pixels{}, "darnepok", christmas_eve(), {blocked, also});
    EXPECT_FALSE(shot.path);
    EXPECT_EQ(shot.error, "cannot make the folder " + blocked.string() + ": Not a directory");
}

// Where the test runs as root, who is let into any folder, a normal user's
// screenshot is saved by the user nobody in a child process.
window::SavedScreenshot save_as_normal_user(const std::vector<fs::path>& folders) {
    // Shared by both ways: called directly when the test is not root, and in the child otherwise.
    auto save = [&] {
        return window::save_screenshot(screen::Pixels{}, "quovelin", christmas_eve(), folders);
    };
    if (geteuid() != 0) return save();
    // The child's memory is its own after the fork, so its result comes back through this pipe.
    int ends[2];
    if (pipe(ends) != 0) return {std::nullopt, "no pipe for the child"};
    const pid_t child = fork();
    if (child == 0) {
        ::close(ends[0]);
        constexpr uid_t nobody = 65534;
        // The order matters: setuid gives up the rights that setgroups and setgid need, so it
        // comes last. _exit skips the exit handlers and the stdio buffers copied from the parent.
        if (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0) _exit(1);
        // The child ends here whatever happens: it never goes on with the tests.
        window::SavedScreenshot shot;
        // An exception that left this block would unwind into the test framework's code in the
        // child, so it is turned into an ordinary error.
        try {
            shot = save();
        } catch (const std::exception& e) {
            shot = {std::nullopt, std::string("the user nobody's screenshot threw: ") + e.what()};
        }
        // The message is the path, a null character and the error. A path cannot contain a null
        // character, so the first one always marks where the path ends.
        const std::string text = (shot.path ? shot.path->string() : "") + '\0' + shot.error;
        _exit(::write(ends[1], text.data(), text.size()) == static_cast<ssize_t>(text.size()) ? 0 : 1);
    }
    ::close(ends[1]);
    // The parent's own write end had to be closed first: while it is open, the loop below would
    // never see the end of the pipe.
    std::string text;
    char block[4096];
    for (ssize_t got; (got = ::read(ends[0], block, sizeof block)) > 0;)
        text.append(block, static_cast<std::size_t>(got));
    ::close(ends[0]);
    // The pipe is read to its end before the wait, so the child cannot be stuck on a full pipe
    // while the parent waits for it.
    int status = 0;
    waitpid(child, &status, 0);
    const std::size_t end = text.find('\0');
    // A failed fork is checked for by itself, since status would still be 0 and look like a normal
    // exit.
    if (child < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || end == std::string::npos)
        return {std::nullopt, "the screenshot as the user nobody did not come back"};
    // Undoes the child's packing: a null character at position 0 means no path, so "\0Permission
    // denied" becomes no path and the error "Permission denied".
    return {end == 0 ? std::nullopt : std::optional<fs::path>(text.substr(0, end)), text.substr(end + 1)};
}

// Pictures folders that cannot be used, each made in a scratch folder: the
// picture goes into the next folder, and the reason is the one given when no
// folder takes it. A folder that only a normal user is kept out of is tried
// as one.
struct UnusableCase {
    const char* name;
    // Builds the obstacle inside scratch and returns the folder to try. As a plain function
    // pointer it takes only lambdas without captures.
    fs::path (*make)(const fs::path& scratch);
    // The system's wording for the error, looked for as a part of the message and not as the whole
    // of it.
    const char* reason;
    bool normal_user = false;  // root is let in
};

// In NameTooLong, 300 letters are more than the 255 bytes that Linux file systems usually allow
// for one name.
const UnusableCase unusable_cases[] = {
    {"UnderASymbolicLinkLoop",
     [](const fs::path& scratch) {
         // The link's target is the relative name "loop", which is the link itself, so following
         // it never arrives anywhere.
         fs::create_directory_symlink("loop", scratch / "loop");
         return scratch / "loop" / "Pictures";
     },
     "Too many levels of symbolic links"},
    {"NameTooLong", [](const fs::path& scratch) { return scratch / std::string(300, 'p') / "Pictures"; },
     "File name too long"},
    {"APlainFile",
     [](const fs::path& scratch) {
         std::ofstream(scratch / "Pictures") << "a file where the folder should be";
         return scratch / "Pictures";
     },
     "Not a directory"},
    {"UnderAPlainFile",
     [](const fs::path& scratch) {
         // Here the obstacle is the parent: home is a file, so Pictures cannot be made below it.
         std::ofstream(scratch / "home") << "a file where the folder should be";
         return scratch / "home" / "Pictures";
     },
     "Not a directory"},
    {"UnderAFolderClosedToTheUser",
     [](const fs::path& scratch) {
         // The inner folder is made first, because once theirs is closed a normal user could no
         // longer make it.
         fs::create_directories(scratch / "theirs" / "Pictures");
         fs::permissions(scratch / "theirs", fs::perms::none);
         return scratch / "theirs" / "Pictures";
     },
     "Permission denied", true},
    {"ReadOnly",
     [](const fs::path& scratch) {
         fs::create_directories(scratch / "Pictures");
         // The folder can be listed and entered by its owner, but nobody has write permission, so
         // it exists and still takes no new file.
         fs::permissions(scratch / "Pictures", fs::perms::owner_read | fs::perms::owner_exec);
         return scratch / "Pictures";
     },
     "Permission denied", true},
};

class UnusablePicturesFolder : public testing::TestWithParam<UnusableCase> {};

TEST_P(UnusablePicturesFolder, GivesWayToTheNextAndIsTheReasonWhenNoneTakesIt) {
    const UnusableCase& c = GetParam();
    testing_support::TempDir dir;
    fs::create_directories(dir.path() / "scratch");
    const fs::path folder = c.make(dir.path() / "scratch");
    fs::create_directories(dir.path() / "here");
    // Open to the user nobody where root asks.
    fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    // The user nobody counts as "others" here and needs the execute permission on each folder
    // along the path. Without it the failure would come from the scratch folder and not from the
    // case's own obstacle.
    fs::permissions(dir.path() / "scratch",
                    fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    // Unlike the folders above it, this one must also be writable for others, since the picture is
    // saved here.
    fs::permissions(dir.path() / "here", fs::perms::all);
    auto save = [&](const std::vector<fs::path>& folders) {
        return c.normal_user
                   ? save_as_normal_user(folders)
                   : window::save_screenshot(screen::Pixels{}, "quovelin", christmas_eve(), folders);
    };
    const auto shot = save({folder, dir.path() / "here"});
    EXPECT_EQ(shot.path, dir.path() / "here" / "quovelin-20261224-101500.png") << shot.error;
    // The same folder without a fallback: now the reason that was passed over in the first save
    // has to come out.
    const auto none = save({folder});
    EXPECT_FALSE(none.path);
    EXPECT_NE(none.error.find(folder.string()), std::string::npos) << none.error;
    EXPECT_NE(none.error.find(c.reason), std::string::npos) << none.error;
    std::error_code ignored;
    // Gives the closed folder its permissions back, since a normal user could not remove what is
    // inside otherwise. In the other cases theirs does not exist, and the error for that is
    // ignored.
    fs::permissions(dir.path() / "scratch" / "theirs", fs::perms::owner_all, ignored);
}

INSTANTIATE_TEST_SUITE_P(Folders, UnusablePicturesFolder, testing::ValuesIn(unusable_cases),
                         [](const testing::TestParamInfo<UnusableCase>& p) { return p.param.name; });

// A folder in which nothing can be made whoever asks, as a read-only one.
TEST(SaveScreenshot, AFolderInWhichNoFileCanBeMadeGivesWayToTheNext) {
    // /proc is the kernel's own file system and refuses new files even from root, so this case
    // needs no child process.
    testing_support::TempDir dir;
    const auto shot =
        window::save_screenshot(screen::Pixels{}, "darnepok", christmas_eve(), {"/proc", dir.path()});
    EXPECT_EQ(shot.path, dir.path() / "darnepok-20261224-101500.png") << shot.error;
    const auto none = window::save_screenshot(screen::Pixels{}, "darnepok", christmas_eve(), {"/proc"});
    EXPECT_FALSE(none.path);
    // Only the start of the message is compared, so the test does not depend on which error the
    // system gives for /proc.
    EXPECT_EQ(none.error.rfind("cannot write in /proc: ", 0), 0u) << none.error;
}

TEST(ScreenshotTitle, SaysWhereThePictureWentOrWhyNot) {
    EXPECT_EQ(window::screenshot_title("quovelin", {fs::path("/home/u/Pictures/q.png"), ""}, "/home/u"),
              "quovelin: screenshot saved as ~/Pictures/q.png");
    // "/home/user" begins with the same letters as the home "/home/u" but is not inside it, so the
    // home must be matched by whole folder names; otherwise this would be shortened to
    // "~ser/q.png".
    EXPECT_EQ(window::screenshot_title("quovelin", {fs::path("/home/user/q.png"), ""}, "/home/u"),
              "quovelin: screenshot saved as /home/user/q.png");
    EXPECT_EQ(window::screenshot_title(
                  "quovelin", {std::nullopt, "cannot write in /x: Read-only file system"}, "/home/u"),
              "quovelin: screenshot not saved: cannot write in /x: Read-only file system");
}

}  // namespace
