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
// arrive together share a line. Every line is written whole as it comes, so a
// killed program loses at most the key it was writing, and a line that cannot
// be written whole is taken back. The recording takes the place of the file
// it is to replace with its first key, or at the end of a session without
// keys; a session whose screen never opened replaces nothing.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "recording/recording_file.h"
#include "screen/display.h"

namespace recording {

// The file that --record FILE (or --record=FILE) among a program's arguments
// names; nullopt without one. Other arguments are ignored. Throws
// std::invalid_argument for --record with no FILE after it.
std::optional<std::string> recording_path(const std::vector<std::string>& arguments);

// Passes everything through to the display the program runs on, and writes
// the keys it gives the program to out.
class RecordingDisplay final : public screen::Display {
public:
    // Told why, once, when the recording stops short.
    using FailureNotice = std::function<void(const std::string& reason)>;

    // Writes the first line at once (see written()). A failure is reported on
    // standard error and to notice.
    RecordingDisplay(screen::Display& shown, std::string_view program_name, RecordingFile& out,
                     FailureNotice notice = {});

    void open_graphics(std::string_view program_name) override;
    void close_graphics() override { shown_.close_graphics(); }
    void drew() override { shown_.drew(); }
    void working() override;
    void collect_keys(screen::KeyBuffer& buffer) override;
    int time_of_day_hundredths() override { return shown_.time_of_day_hundredths(); }
    void clock_change_in(double seconds) override { shown_.clock_change_in(seconds); }
    void beep() override { shown_.beep(); }
    void write_text(std::string_view text) override { shown_.write_text(text); }
    void write_error(std::string_view text) override { shown_.write_error(text); }
    void wait_for_key(screen::KeyBuffer& buffer) override;

    // At the end of the run: a stop that the display asked for (a closed window,
    // a signal) is written as stop, after the time that went before it; a
    // recording of a session that had its screen open is put in place.
    void finish();
    // Whether every line reached the file.
    bool written() const { return !failed_; }

private:
    void note_stop();
    void record(const screen::KeyBuffer& buffer, std::size_t first);
    void write_line(const std::string& line);
    void put_in_place();
    void fail();

    screen::Display& shown_;
    RecordingFile& out_;
    FailureNotice notice_;
    std::string program_;
    int last_clock_;  // when the last key came, or the run started
    bool stop_asked_ = false;
    int stop_clock_ = 0;
    bool failed_ = false;
    bool opened_ = false;  // the screen the session runs on was opened
};

}  // namespace recording
