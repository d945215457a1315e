// lorpavin-replay: runs quovelin or darnepok on the headless screen. The
// files the program does not find in its folder are read from the installed
// data folder, as the installed programs read them.
#include <iostream>
#include <string>
#include <vector>

#include "replay/replay.h"
#include "screen/program_files.h"

int main(int argc, char** argv) {
    if (const auto data = screen::installed_data_folder()) screen::set_data_folder(*data);
    std::vector<std::string> arguments(argv + 1, argv + argc);
    return replay::run_replay(arguments, std::cout, std::cerr);
}
