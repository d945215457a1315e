#include "test_support.h"

#include <gtest/gtest.h>
#ifndef __EMSCRIPTEN__
#include <linux/capability.h>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <stdexcept>

#include "screen/program_files.h"
#include "screen_model.h"
#include "screenshot/screenshot.h"

namespace testing_support {

namespace {

void nothing() {}

RunResult collect(int status, const headless::HeadlessDisplay& display) {
    RunResult result;
    result.status = status;
    result.text = display.text_output();
    result.errors = display.error_output();
    result.beeps = display.beeps();
    result.pixels = screen::pixels();
    return result;
}

}  // namespace

RunResult run_headless(const screen::Program& program, std::string_view script,
                       const std::filesystem::path& dir, int start_hundredths) {
    InDirectory in_dir(dir);
    headless::HeadlessDisplay display(script, start_hundredths);
    display.set_snapshot_writer(screenshot::write_screen);
    int status = screen::run_program(program, display);
    return collect(status, display);
}

RunResult run_body(std::function<void()> body, std::string_view script, int start_hundredths) {
    screen::Program program{"testprog", std::move(body), nothing};
    headless::HeadlessDisplay display(script, start_hundredths);
    display.set_snapshot_writer(screenshot::write_screen);
    int status = screen::run_program(program, display);
    return collect(status, display);
}

TempDir::TempDir(const std::vector<std::string>& data_files) {
    std::random_device seed;
    std::mt19937_64 random(seed());
    auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = base / ("lorpavin-test-" + std::to_string(random()));
        if (std::filesystem::create_directory(candidate)) {
            path_ = candidate;
            for (const auto& file : data_files) copy_data(file);
            return;
        }
    }
    throw std::runtime_error("cannot make a scratch folder");
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TempDir::write(const std::string& name, std::string_view content) const {
    auto file = path_ / name;
    std::ofstream out(file, std::ios::binary);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out) throw std::runtime_error("cannot write " + file.string());
    return file;
}

void TempDir::copy_data(const std::string& name) const {
    std::filesystem::copy_file(data_dir() / name, path_ / name);
}

std::string TempDir::read(const std::string& name) const { return screen_model::read_file(path_ / name); }

std::vector<std::string> TempDir::listing() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

InDirectory::InDirectory(const std::filesystem::path& dir) : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
}

InDirectory::~InDirectory() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
}

WithDataFolder::WithDataFolder(const std::filesystem::path& folder) {
    screen::set_data_folder(folder.string());
}

WithDataFolder::~WithDataFolder() { screen::set_data_folder(""); }

std::string mask_addresses(std::string text) {
    const std::string marker = "at address ";
    auto hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); };
    for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1)) {
        const std::size_t start = at + marker.size();
        if (start + 9 > text.size()) break;
        bool address = text[start + 4] == ':';
        for (std::size_t i = 0; i < 9; ++i) address = address && (i == 4 || hex(text[start + i]));
        if (address) text.replace(start, 9, "####:####");
    }
    return text;
}

std::string masked_report(std::string_view message, std::string_view module) {
    return std::string(message) + " in module " + std::string(module) + " at address ####:####\n";
}

#ifdef __EMSCRIPTEN__
// The WebAssembly build runs on the file system of the Node process, whose
// capabilities it cannot change.
struct WithoutPermissionOverride::Saved {};
WithoutPermissionOverride::WithoutPermissionOverride() {
    ADD_FAILURE() << "the WebAssembly build cannot give up the right to pass over file permissions";
}
WithoutPermissionOverride::~WithoutPermissionOverride() = default;

SmallFileSystem::SmallFileSystem(const std::string&) : why_("the WebAssembly build mounts nothing") {}
SmallFileSystem::~SmallFileSystem() = default;
#else
struct WithoutPermissionOverride::Saved {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    std::array<__user_cap_data_struct, 2> data{};
};

WithoutPermissionOverride::WithoutPermissionOverride() {
    if (::geteuid() != 0) return;
    auto saved = std::make_unique<Saved>();
    if (::syscall(SYS_capget, &saved->header, saved->data.data()) != 0) {
        ADD_FAILURE() << "cannot read the thread's capabilities";
        return;
    }
    Saved reduced = *saved;
    for (int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {
        reduced.data[capability / 32].effective &= ~(1u << (capability % 32));
    }
    if (::syscall(SYS_capset, &reduced.header, reduced.data.data()) != 0) {
        ADD_FAILURE() << "cannot give up the right to pass over file permissions";
        return;
    }
    saved_ = std::move(saved);
}

WithoutPermissionOverride::~WithoutPermissionOverride() {
    if (saved_) ::syscall(SYS_capset, &saved_->header, saved_->data.data());
}

SmallFileSystem::SmallFileSystem(const std::string& size) {
    if (geteuid() != 0) {
        why_ = "mounting a small file system needs the superuser";
        return;
    }
    mounted_ =
        mount("tmpfs", dir_.path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, ("size=" + size).c_str()) == 0;
    if (!mounted_) why_ = std::string("cannot mount a small file system: ") + std::strerror(errno);
}

SmallFileSystem::~SmallFileSystem() {
    if (mounted_) umount2(dir_.path().c_str(), MNT_DETACH);
}
#endif

std::set<std::pair<int, int>> inked_pixels(const screen::Pixels& pixels) {
    std::set<std::pair<int, int>> ink;
    for (int y = 0; y < screen::screen_height; ++y)
        for (int x = 0; x < screen::screen_width; ++x)
            if (pixels[static_cast<std::size_t>(y * screen::screen_width + x)] != 0) ink.insert({x, y});
    return ink;
}

std::filesystem::path data_dir() { return std::filesystem::path(LORPAVIN_SOURCE_DIR) / "data"; }

}  // namespace testing_support
