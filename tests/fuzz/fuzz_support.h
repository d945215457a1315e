// What the fuzz targets share: running a piece of the programs as a program of
// its own on the headless screen, so that the fatal error report ends it just
// as it ends a program; a scratch folder to run it in; and the way a target
// stops on a finding.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "headless/headless_display.h"
#include "screen/program.h"

// For the targets' own checking code: no coverage tracing, so that libFuzzer
// steers by the code under test alone, and runs faster.
#define FUZZ_CHECK_CODE __attribute__((no_sanitize("coverage")))

namespace fuzzing {

struct Outcome {
    int status = 0;      // 0 when the body returned, 1 after the fatal error report
    std::string errors;  // the report's line, as written to standard error
};

inline void nothing() {}

// Runs body as the program "fuzz", with no keys to give.
inline Outcome run(std::function<void()> body) {
    const screen::Program program{"fuzz", std::move(body), nothing};
    headless::HeadlessDisplay display(std::vector<headless::ScriptToken>{});
    Outcome outcome;
    outcome.status = screen::run_program(program, display);
    outcome.errors = display.error_output();
    return outcome;
}

// The message of the fatal error report ("Overflow"), "" when there was none.
inline std::string message(const Outcome& outcome) {
    const std::size_t end = outcome.errors.find(" in module FUZZ at address ");
    return end == std::string::npos ? outcome.errors : outcome.errors.substr(0, end);
}

// A number in full, for a finding's message.
inline std::string shown(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// Stops the run as a finding: libFuzzer keeps the input that led here.
[[noreturn]] inline void finding(const std::string& what) {
    std::fprintf(stderr, "finding: %s\n", what.c_str());
    std::abort();
}

// A fresh folder under the system's temporary folder becomes the current
// folder, and is removed when the target ends.
inline void enter_scratch_folder() {
    static std::filesystem::path folder;
    std::string name = (std::filesystem::temp_directory_path() / "lorpavin-fuzz-XXXXXX").string();
    if (mkdtemp(name.data()) == nullptr) finding("cannot make a scratch folder");
    folder = name;
    std::filesystem::current_path(folder);
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    });
}

// Writes a file in the current folder.
inline void write_file(const char* name, const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(name, "wb");
    if (file == nullptr || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0) {
        finding(std::string("cannot write ") + name);
    }
}

}  // namespace fuzzing
