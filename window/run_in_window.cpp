#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>

#include "recording_display.h"
#include "window_display.h"

namespace screen {

namespace {

// A regular file, new or emptied; opened without blocking, so that a named
// pipe in its place is refused instead of waiting for a reader.
std::FILE* open_recording(const std::string& path, std::string* error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        // A named pipe that no one reads refuses a non-blocking writer.
        *error = errno == ENXIO ? "not a regular file" : std::strerror(errno);
        return nullptr;
    }
    struct stat status {};
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        *error = "not a regular file";
        ::close(fd);
        return nullptr;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* file = fdopen(fd, "w");
    if (!file) {
        *error = std::strerror(errno);
        ::close(fd);
    }
    return file;
}

}  // namespace

int run_in_window(const Program& program, const std::vector<std::string>& arguments) {
    const std::string name(program.name);
    std::optional<std::string> path;
    try {
        path = recording_path(arguments);
    } catch (const std::invalid_argument& bad) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), bad.what());
        return 2;
    }
    if (!path) {
        WindowDisplay display;
        return run_program(program, display);
    }
    std::string error;
    std::FILE* file = open_recording(*path, &error);
    if (!file) {
        std::fprintf(stderr, "%s: cannot record to %s: %s\n", name.c_str(), path->c_str(), error.c_str());
        return 1;
    }
    int status = 0;
    bool written = false;
    {
        WindowDisplay display;
        RecordingDisplay recording(display, name, file, *path);
        status = run_program(program, recording);
        recording.finish();
        written = recording.written();
    }
    if (std::fclose(file) != 0 && written) {
        std::fprintf(stderr, "%s: cannot write the recording %s: %s\n", name.c_str(), path->c_str(),
                     std::strerror(errno));
    }
    return status;
}

}  // namespace screen
