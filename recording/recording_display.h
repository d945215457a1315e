// Recording a session as a key file: every key the program receives, with the
// time before it as wait:S, so that the replay tool runs the same session on
// the headless screen from the same time of day.
//
//   # quovelin --clock 10:15:02.31
//   wait:1.20 1
//   wait:6.05 Esc
//   wait:0.93 3
//   wait:0.40 Right "317" Enter
//
// The first line names the program and the time of day it started at. Keys that
// arrive together share a line. The file is flushed after every line, so a
// killed program loses at most the key it was writing.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "display.h"

namespace screen {

// The file that --record FILE (or --record=FILE) among a program's arguments
// names; nullopt without one. Other arguments are ignored. Throws
// std::invalid_argument for --record with no FILE after it.
std::optional<std::string> recording_path(const std::vector<std::string>& arguments);

// Passes everything through to the display the program runs on, and writes
// the keys it gives the program to out (which stays the caller's to close).
class RecordingDisplay final : public Display {
public:
    // Writes the first line at once; path only names the file in messages.
    RecordingDisplay(Display& shown, std::string_view program_name, std::FILE* out, std::string path);

    void open_graphics(std::string_view program_name) override { shown_.open_graphics(program_name); }
    void close_graphics() override { shown_.close_graphics(); }
    void drew() override { shown_.drew(); }
    void working() override;
    void collect_keys(KeyBuffer& buffer) override;
    int time_of_day_hundredths() override { return shown_.time_of_day_hundredths(); }
    void clock_change_in(double seconds) override { shown_.clock_change_in(seconds); }
    void beep() override { shown_.beep(); }
    void write_text(std::string_view text) override { shown_.write_text(text); }
    void write_error(std::string_view text) override { shown_.write_error(text); }
    void wait_for_key(KeyBuffer& buffer) override;

    // At the end of the run: a stop that the display asked for (a closed window,
    // a signal) is written as stop, after the time that went before it.
    void finish();
    // Whether every line reached the file.
    bool written() const { return !failed_; }

private:
    void note_stop();
    void record(const KeyBuffer& buffer, std::size_t first);
    void write_line(const std::string& line);

    Display& shown_;
    std::FILE* out_;
    std::string program_;
    std::string path_;
    int last_clock_;  // when the last key came, or the run started
    bool stop_asked_ = false;
    int stop_clock_ = 0;
    bool failed_ = false;
};

}  // namespace screen
