#include "window/screenshot_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <system_error>

#include "screenshot/screenshot.h"

namespace window {

namespace fs = std::filesystem;

namespace {

std::optional<std::string> variable_if_set(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) return std::nullopt;
    return std::string(value);
}

// The text of a plain file of a sensible size; nothing for anything else: a
// named pipe would keep the window waiting for a writer, a device such as
// /dev/zero would never end.
std::string read_text(const fs::path& path) {
    constexpr off_t largest = 1 << 16;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return "";
    std::string text;
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size <= largest) {
        char block[4096];
        ssize_t got = 0;
        while (text.size() <= static_cast<std::size_t>(largest) &&
               (got = ::read(fd, block, sizeof block)) > 0)
            text.append(block, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return text;
}

// "$HOME/yyy" or "/yyy", quoted or not.
std::optional<fs::path> dir_value(std::string value, const fs::path& home) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    // Without a home folder, a folder named from it is none.
    if (value == "$HOME") return home.empty() ? std::nullopt : std::optional(home);
    if (value.rfind("$HOME/", 0) == 0)
        return home.empty() ? std::nullopt : std::optional(home / value.substr(6));
    if (!value.empty() && value.front() == '/') return fs::path(value);
    return std::nullopt;
}

std::string stamp(const std::tm& local_time) {
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local_time);
    return text;
}

// A new empty file at the first free name; its path, or nullopt with the
// reason in *error.
std::optional<fs::path> claim_name(const fs::path& folder, const std::string& base, std::string* error) {
    for (int n = 1; n <= 999; ++n) {
        const fs::path path = folder / (base + (n == 1 ? "" : "-" + std::to_string(n)) + ".png");
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        if (errno != EEXIST) {
            *error = "cannot write in " + folder.string() + ": " + std::strerror(errno);
            return std::nullopt;
        }
    }
    *error = "no free name for " + base + ".png in " + folder.string();
    return std::nullopt;
}

}  // namespace

PicturesLookup PicturesLookup::from_environment() {
    PicturesLookup lookup;
    lookup.home = variable_if_set("HOME").value_or("");
    // A relative setting is none, and without HOME there is no ~/.config.
    const std::optional<std::string> config = variable_if_set("XDG_CONFIG_HOME");
    if (config && !config->empty() && config->front() == '/') {
        lookup.config_home = *config;
    } else if (!lookup.home.empty()) {
        lookup.config_home = lookup.home / ".config";
    }
    lookup.pictures_value = variable_if_set("XDG_PICTURES_DIR");
    std::error_code ignored;
    lookup.current = fs::current_path(ignored);
    return lookup;
}

std::optional<fs::path> pictures_dir_setting(const std::string& user_dirs, const fs::path& home) {
    std::istringstream lines(user_dirs);
    std::optional<fs::path> found;
    for (std::string line; std::getline(lines, line);) {
        const std::string key = "XDG_PICTURES_DIR=";
        const std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
        std::string value = line.substr(start + key.size());
        value.erase(value.find_last_not_of(" \t\r") + 1);
        // A later line wins, as in the shell that reads the file.
        if (auto dir = dir_value(value, home)) found = dir;
    }
    return found;
}

std::vector<fs::path> screenshot_folders(const PicturesLookup& lookup) {
    std::optional<fs::path> pictures;
    if (!lookup.config_home.empty())
        pictures = pictures_dir_setting(read_text(lookup.config_home / "user-dirs.dirs"), lookup.home);
    if (!pictures && lookup.pictures_value) pictures = dir_value(*lookup.pictures_value, lookup.home);
    if (!pictures && !lookup.home.empty()) pictures = lookup.home / "Pictures";
    std::vector<fs::path> folders;
    if (pictures) folders.push_back(*pictures);
    if (!lookup.current.empty() && (!pictures || lookup.current != *pictures))
        folders.push_back(lookup.current);
    return folders;
}

SavedScreenshot save_screenshot(const screen::Pixels& pixels, const std::string& program,
                                const std::tm& local_time, const std::vector<fs::path>& folders) {
    SavedScreenshot saved;
    const std::string base = program + "-" + stamp(local_time);
    for (const fs::path& folder : folders) {
        // A folder whose status cannot be read (a symbolic-link loop, a name
        // too long, a folder closed to the user on the way) is one that
        // cannot be made.
        std::error_code made, unreadable;
        fs::create_directories(folder, made);
        std::string error;
        std::optional<fs::path> path;
        if (made && !fs::is_directory(folder, unreadable)) {
            error = "cannot make the folder " + folder.string() + ": " + made.message();
        } else {
            path = claim_name(folder, base, &error);
        }
        if (path && !screenshot::write_png(pixels, path->string(), &error)) {
            std::error_code ignored;
            fs::remove(*path, ignored);
            path.reset();
        }
        if (path) return {path, ""};
        // The first folder's trouble is the one worth telling.
        if (saved.error.empty()) saved.error = error;
    }
    if (saved.error.empty()) saved.error = "no folder to save it in";
    return saved;
}

std::string screenshot_title(const std::string& program, const SavedScreenshot& saved, const fs::path& home) {
    if (!saved.path) return program + ": screenshot not saved: " + saved.error;
    std::string shown = saved.path->string();
    const std::string home_text = home.string();
    if (!home_text.empty() && home_text != "/" && shown.rfind(home_text + "/", 0) == 0)
        shown = "~" + shown.substr(home_text.size());
    return program + ": screenshot saved as " + shown;
}

}  // namespace window
