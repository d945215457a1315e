// Where the window's screenshots go and what they are called: the user's
// pictures folder, as xdg-user-dir PICTURES answers (the XDG_PICTURES_DIR of
// user-dirs.dirs), or ~/Pictures, made when missing; the current folder only
// when neither can be written. Names carry the program and the local time
// (quovelin-20261224-101500.png) and never replace a file: a second picture
// in the same second is quovelin-20261224-101500-2.png, then -3 and so on.
#pragma once

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "screen/screen_services.h"

namespace window {

// What the pictures folder is looked up from.
struct PicturesLookup {
    std::filesystem::path home;                 // $HOME
    std::filesystem::path config_home;          // $XDG_CONFIG_HOME, or $HOME/.config; empty for none
    std::optional<std::string> pictures_value;  // $XDG_PICTURES_DIR, when set
    std::filesystem::path current;              // the current folder
    static PicturesLookup from_environment();
};

// The XDG_PICTURES_DIR line of a user-dirs.dirs text: "$HOME/yyy" or "/yyy".
std::optional<std::filesystem::path> pictures_dir_setting(const std::string& user_dirs,
                                                          const std::filesystem::path& home);

// The folders to try, in order.
std::vector<std::filesystem::path> screenshot_folders(const PicturesLookup& lookup);

struct SavedScreenshot {
    std::optional<std::filesystem::path> path;  // where it went
    std::string error;                          // why not, when not
};

// Writes the screen as a PNG into the first folder of folders that takes it.
SavedScreenshot save_screenshot(const screen::Pixels& pixels, const std::string& program,
                                const std::tm& local_time, const std::vector<std::filesystem::path>& folders);

// The window title that says what happened: the path with the home folder as ~.
std::string screenshot_title(const std::string& program, const SavedScreenshot& saved,
                             const std::filesystem::path& home);

}  // namespace window
