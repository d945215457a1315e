#include "data_folder.h"

#include <cstdio>
#include <system_error>

namespace screen {

namespace fs = std::filesystem;

std::optional<std::string> missing_file_notice(std::string_view program,
                                               std::span<const std::string_view> files,
                                               const fs::path& folder,
                                               const std::optional<fs::path>& installed_data) {
    for (std::string_view file : files) {
        std::error_code error;
        if (fs::exists(folder / file, error) || error) continue;
        const std::string name(program);
        return name + ": " + std::string(file) + " is not in " + folder.string() + ", the folder " + name +
               " was started in; " +
               (installed_data ? "start it in its data folder, " + installed_data->string()
                               : std::string("start it in the folder that holds its files"));
    }
    return std::nullopt;
}

std::optional<fs::path> installed_data_folder(const fs::path& executable, std::string_view file) {
    std::error_code error;
    const fs::path folder = fs::weakly_canonical(executable.parent_path() / LORPAVIN_DATA_FROM_BIN, error);
    if (error || !fs::is_regular_file(folder / file, error)) return std::nullopt;
    return folder;
}

void note_missing_files(std::string_view program, std::span<const std::string_view> files) {
    std::error_code error;
    const fs::path folder = fs::current_path(error);
    if (error) return;
    for (std::string_view file : files) {
        const fs::path executable = fs::read_symlink("/proc/self/exe", error);
        const auto installed = error ? std::nullopt : installed_data_folder(executable, file);
        if (auto line = missing_file_notice(program, {&file, 1}, folder, installed)) {
            std::fprintf(stderr, "%s\n", line->c_str());
            return;
        }
    }
}

}  // namespace screen
