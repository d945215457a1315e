/*
 * Registers the installed data folder, if there is one, and writes at most one line to standard
 * error about program files absent from the folder the program was started in.
 */
#include "window/data_folder.h"

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "screen/program_files.h"

namespace window {

namespace {

std::string names(const std::vector<std::string_view>& files) {
    std::string text;
    for (std::size_t i = 0; i < files.size(); ++i) {
        // The separator goes before each name but the first: two names give "a and b", three give
        // "a, b and c".
        if (i > 0) text += i + 1 == files.size() ? " and " : ", ";
        text += files[i];
    }
    return text;
}

}  // namespace

// Nothing is returned when every file is in the start folder. The first file found in neither
// place ends the search, and its message replaces any list gathered so far.
std::optional<std::string> missing_file_notice(std::string_view program,
                                               std::span<const std::string_view> files,
                                               const std::string& folder,
                                               const std::optional<std::string>& data) {
    const std::string name(program);
    std::vector<std::string_view> from_data;
    for (std::string_view file : files) {
        if (!screen::nothing_named(folder + "/" + std::string(file))) continue;
        if (!data) {
            return name + ": " + std::string(file) + " is not in " + folder + ", the folder " + name +
                   " was started in; start it in the folder that holds its files";
        }
        if (screen::nothing_named(*data + "/" + std::string(file))) {
            return name + ": " + std::string(file) + " is neither in " + folder + ", the folder " + name +
                   " was started in, nor in its data folder " + *data;
        }
        // Only files absent from the start folder but present in the data folder get here, so data
        // holds a value whenever from_data is not empty.
        from_data.push_back(file);
    }
    if (from_data.empty()) return std::nullopt;
    return name + ": reads " + names(from_data) + " from its data folder " + *data + " (not in " + folder +
           ", the folder it was started in)";
}

void use_installed_data_folder(std::string_view program, std::span<const std::string_view> files) {
    const std::optional<std::string> data = screen::installed_data_folder();
    if (data) screen::set_data_folder(*data);
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    // The data folder is already set by now, so an unreadable current folder costs only the
    // notice.
    if (error) return;
    if (const auto line = missing_file_notice(program, files, folder.string(), data))
        std::fprintf(stderr, "%s\n", line->c_str());
}

}  // namespace window
