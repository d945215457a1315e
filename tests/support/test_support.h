// Helpers shared by the tests: running code on the headless screen, and
// scratch folders to run it in.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "headless/headless_display.h"
#include "screen/program.h"
#include "screen/screen_services.h"

namespace testing_support {

struct RunResult {
    int status = 0;      // exit status, or screen::still_running
    std::string text;    // text screen output (code page 437)
    std::string errors;  // standard error output
    int beeps = 0;
    screen::Pixels pixels{};
};

// Runs a whole program on the headless screen with a key script, in dir.
RunResult run_headless(const screen::Program& program, std::string_view script,
                       const std::filesystem::path& dir = std::filesystem::current_path(),
                       int start_hundredths = headless::HeadlessDisplay::noon_hundredths);
// Runs a piece of code as a program named "testprog" (stop does nothing).
RunResult run_body(std::function<void()> body, std::string_view script = "",
                   int start_hundredths = headless::HeadlessDisplay::noon_hundredths);

// A fresh scratch folder, holding copies of the named files from the project's
// data/ folder; removed with everything in it at the end of its scope.
class TempDir {
public:
    explicit TempDir(const std::vector<std::string>& data_files = {});
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    // Writes a file in the folder and returns its path.
    std::filesystem::path write(const std::string& name, std::string_view content) const;
    // Copies a file from the project's data/ folder into the folder.
    void copy_data(const std::string& name) const;
    // The bytes of a file in the folder.
    std::string read(const std::string& name) const;
    // The names of the files in the folder, sorted.
    std::vector<std::string> listing() const;

private:
    std::filesystem::path path_;
};

// Changes the working folder for the scope's duration.
class InDirectory {
public:
    explicit InDirectory(const std::filesystem::path& dir);
    ~InDirectory();
    InDirectory(const InDirectory&) = delete;
    InDirectory& operator=(const InDirectory&) = delete;

private:
    std::filesystem::path previous_;
};

// The data folder the programs read missing files from, for the scope's
// duration (see program_files.h).
class WithDataFolder {
public:
    explicit WithDataFolder(const std::filesystem::path& folder);
    ~WithDataFolder();
    WithDataFolder(const WithDataFolder&) = delete;
    WithDataFolder& operator=(const WithDataFolder&) = delete;
};

// The text with the address of every fatal report ("at address 1000:0006")
// masked as "at address ####:####", for comparing reports whatever the address.
std::string mask_addresses(std::string text);
// The line of a fatal report with its address masked:
// "Overflow in module QUOVELIN at address ####:####\n".
std::string masked_report(std::string_view message, std::string_view module);

// While it lives, the calling thread does without the superuser's right to
// pass over file permissions, so that a protected file or folder is one for
// the superuser too. For anyone else there is nothing to give up. Fails the
// test when the right cannot be given up.
class WithoutPermissionOverride {
public:
    WithoutPermissionOverride();
    ~WithoutPermissionOverride();
    WithoutPermissionOverride(const WithoutPermissionOverride&) = delete;
    WithoutPermissionOverride& operator=(const WithoutPermissionOverride&) = delete;

private:
    struct Saved;
    std::unique_ptr<Saved> saved_;
};

// A memory file system of a few pages, mounted on a fresh scratch folder for
// the scope's duration: a full disk. Only the superuser can mount one;
// mounted() is false otherwise, and why() says why.
class SmallFileSystem {
public:
    explicit SmallFileSystem(const std::string& size = "4k");
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;
    bool mounted() const { return mounted_; }
    const std::string& why() const { return why_; }
    const std::filesystem::path& path() const { return dir_.path(); }

private:
    TempDir dir_;
    bool mounted_ = false;
    std::string why_;
};

// The (x, y) of every pixel that is not colour 0.
std::set<std::pair<int, int>> inked_pixels(const screen::Pixels& pixels);

// The project's data/ folder in the source tree.
std::filesystem::path data_dir();

}  // namespace testing_support
