// The fatal error report: the message, " in module NAME at address SSSS:OOOO",
// "Hit any key to return to system", a wait for one key, and the end of the
// program, with exit status 1. It is also written to standard error.
#pragma once

#include <string_view>

namespace screen {

enum class Failure {
    illegal_function_call,
    overflow,
    division_by_zero,
    file_not_found,
    input_past_end_of_file,
    path_file_access_error,
};

std::string_view failure_message(Failure failure);

// The exit status of a program ended by the fatal error report.
inline constexpr int fatal_exit_status = 1;

[[noreturn]] void fatal_error(Failure failure);

}  // namespace screen
