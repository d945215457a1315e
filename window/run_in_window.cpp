#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>

#include "recording/recording_display.h"
#include "recording/recording_file.h"
#include "window/window_display.h"

namespace window {

int run_in_window(const screen::Program& program, const std::vector<std::string>& arguments,
                  std::span<const std::string_view> program_files) {
    std::optional<std::string> path;
    try {
        path = recording::recording_path(arguments);
    } catch (const std::invalid_argument& bad) {
        std::fprintf(stderr, "%s: %s\n", std::string(program.name).c_str(), bad.what());
        return 2;
    }
    WindowDisplay display;
    return path ? run_recorded_in_window(program, display, *path, program_files)
                : run_program(program, display);
}

// The display is made first, so that a stop signal from here on ends the
// session through the program's own stop and the new file is removed.
int run_recorded_in_window(const screen::Program& program, WindowDisplay& display, const std::string& path,
                           std::span<const std::string_view> program_files) {
    const std::string name(program.name);
    std::string error;
    const std::unique_ptr<recording::RecordingFile> file =
        recording::RecordingFile::create(path, program_files, &error);
    if (!file) {
        std::fprintf(stderr, "%s: cannot record to %s: %s\n", name.c_str(), path.c_str(), error.c_str());
        return 1;
    }
    recording::RecordingDisplay recording(display, name, *file, [&](const std::string& reason) {
        display.show_title_notice(name + ": recording stopped: " + reason);
    });
    // The first line, written, shows that the file takes writes.
    if (!recording.written()) return 1;
    int status = run_program(program, recording);
    recording.finish();
    if (!recording.written() && status == 0) status = 1;
    return status;
}

}  // namespace window
