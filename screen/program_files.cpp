#include "screen/program_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace screen {

namespace {

// Non-blocking, so that opening a pipe or a device cannot wait for a writer
// or a line; never taken as the controlling terminal.
constexpr int open_flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// The open descriptor when it is a regular file, back in blocking mode (no
// other status flag was set when it was opened); otherwise it is closed and
// the result is -1.
int regular_descriptor(int descriptor) {
    struct stat status {};
    if (fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && fcntl(descriptor, F_SETFL, 0) == 0) {
        return descriptor;
    }
    close(descriptor);
    return -1;
}

std::FILE* stream_for(int descriptor) {
    if (descriptor < 0) return nullptr;
    std::FILE* stream = fdopen(descriptor, "rb");
    if (!stream) close(descriptor);
    return stream;
}

// A name that is gone, then present, then gone again, this often in a row is
// taken to be a symbolic link that points nowhere.
constexpr int attempts_to_open_or_create = 16;

std::string data_folder_name;

int open_here(const std::string& name, bool* absent) {
    const int descriptor = open(name.c_str(), open_flags);
    *absent = descriptor < 0 && errno == ENOENT;
    return descriptor < 0 ? -1 : regular_descriptor(descriptor);
}

bool is_bare(const std::string& name) { return !name.empty() && name.find('/') == std::string::npos; }

}  // namespace

void set_data_folder(std::string folder) { data_folder_name = std::move(folder); }

const std::string& data_folder() { return data_folder_name; }

std::optional<std::string> installed_data_folder(const std::string& executable) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path folder =
        fs::weakly_canonical(fs::path(executable).parent_path() / LORPAVIN_DATA_FROM_BIN, error);
    if (error || !fs::is_directory(folder, error)) return std::nullopt;
    return folder.string();
}

std::optional<std::string> installed_data_folder() {
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return std::nullopt;
    return installed_data_folder(executable.string());
}

bool nothing_named(const std::string& name) {
    struct stat status {};
    return lstat(name.c_str(), &status) != 0 && errno == ENOENT;
}

int open_regular_descriptor(const std::string& name, bool* absent) {
    bool absent_here = false;
    const int descriptor = open_here(name, &absent_here);
    if (!absent_here || data_folder_name.empty() || !is_bare(name) || !nothing_named(name)) {
        if (absent) *absent = absent_here;
        return descriptor;
    }
    bool absent_there = false;
    const int there = open_here(data_folder_name + "/" + name, &absent_there);
    if (absent) *absent = absent_there;
    return there;
}

// Open; when absent, make it exclusively (which fails on any name that exists,
// a dangling symbolic link included); when that finds it present, open again.
int open_or_create_regular_descriptor(const std::string& name) {
    for (int attempt = 0; attempt < attempts_to_open_or_create; ++attempt) {
        bool absent = false;
        if (const int descriptor = open_regular_descriptor(name, &absent); descriptor >= 0 || !absent)
            return descriptor;
        const int made = open(name.c_str(), open_flags | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
        if (made >= 0) return regular_descriptor(made);
        if (errno != EEXIST) return -1;
    }
    return -1;
}

std::FILE* open_regular_file(const std::string& name, bool* absent) {
    return stream_for(open_regular_descriptor(name, absent));
}

}  // namespace screen
