// A program started in a folder without its files runs as designed (the
// calculator stops with "File not found", the simulator makes an empty font
// file and draws no labels); before it starts, the desktop front end adds one
// plain line on standard error that names the missing file, the folder, and
// the installed data folder when there is one.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace screen {

// The line for the first of files missing from folder, if any is.
std::optional<std::string> missing_file_notice(std::string_view program,
                                               std::span<const std::string_view> files,
                                               const std::filesystem::path& folder,
                                               const std::optional<std::filesystem::path>& installed_data);

// The installed data folder beside the executable (PREFIX/share/lorpavin for
// PREFIX/bin/PROGRAM), when it holds file.
std::optional<std::filesystem::path> installed_data_folder(const std::filesystem::path& executable,
                                                           std::string_view file);

// Writes the line, if any, for the running executable in the current folder.
void note_missing_files(std::string_view program, std::span<const std::string_view> files);

}  // namespace screen
