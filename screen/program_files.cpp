#include "program_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace screen {

namespace {

// Non-blocking, so that opening a pipe or a device cannot wait for a writer
// or a line; never taken as the controlling terminal.
constexpr int open_flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// The stream for an open descriptor when it is a regular file; otherwise the
// descriptor is closed.
std::FILE* regular_stream(int descriptor) {
    struct stat status {};
    const int flags = fcntl(descriptor, F_GETFL);
    std::FILE* stream = nullptr;
    if (fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && flags != -1 &&
        fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) == 0) {
        stream = fdopen(descriptor, "rb");
    }
    if (!stream) close(descriptor);
    return stream;
}

// A name that is gone, then present, then gone again, this often in a row is
// taken to be a symbolic link that points nowhere.
constexpr int attempts_to_open_or_create = 16;

}  // namespace

std::FILE* open_regular_file(const std::string& name, bool* absent) {
    const int descriptor = open(name.c_str(), open_flags);
    if (absent) *absent = descriptor < 0 && errno == ENOENT;
    return descriptor < 0 ? nullptr : regular_stream(descriptor);
}

// Open; when absent, make it exclusively (which fails on any name that exists,
// a dangling symbolic link included); when that finds it present, open again.
std::FILE* open_or_create_regular_file(const std::string& name) {
    for (int attempt = 0; attempt < attempts_to_open_or_create; ++attempt) {
        bool absent = false;
        if (std::FILE* stream = open_regular_file(name, &absent); stream || !absent) return stream;
        const int made = open(name.c_str(), open_flags | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
        if (made >= 0) return regular_stream(made);
        if (errno != EEXIST) return nullptr;
    }
    return nullptr;
}

}  // namespace screen
