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

}  // namespace

int open_regular_descriptor(const std::string& name, bool* absent) {
    const int descriptor = open(name.c_str(), open_flags);
    if (absent) *absent = descriptor < 0 && errno == ENOENT;
    return descriptor < 0 ? -1 : regular_descriptor(descriptor);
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

std::FILE* open_or_create_regular_file(const std::string& name) {
    return stream_for(open_or_create_regular_descriptor(name));
}

}  // namespace screen
