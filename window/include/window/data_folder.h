// A program started in a folder without its files reads them from the
// installed data folder; before it starts, the desktop front end says so in
// one plain line on standard error. A file that neither folder holds is as
// designed: the calculator stops with "File not found", the simulator makes
// an empty font file in the folder it was started in and draws no labels;
// the line then names the file and the folders.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace window {

// The line for the files missing from folder (nothing of their name there),
// if any are: the first that data (the data folder, if any) does not hold
// either, or else those it is to read from data.
std::optional<std::string> missing_file_notice(std::string_view program,
                                               std::span<const std::string_view> files,
                                               const std::string& folder,
                                               const std::optional<std::string>& data);

// Makes the installed data folder, if there is one, the folder the files
// missing from the current folder are read from, and writes the line, if any.
void use_installed_data_folder(std::string_view program, std::span<const std::string_view> files);

}  // namespace window
