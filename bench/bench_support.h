// What the benchmarks share.
#pragma once

#include <filesystem>

// The shipped data folder, where the programs find the font files and the
// settings file, as the working folder for the scope's duration.
class InDataFolder {
public:
    InDataFolder() : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(std::filesystem::path(LORPAVIN_SOURCE_DIR) / "data");
    }
    ~InDataFolder() { std::filesystem::current_path(previous_); }
    InDataFolder(const InDataFolder&) = delete;
    InDataFolder& operator=(const InDataFolder&) = delete;

private:
    std::filesystem::path previous_;
};
