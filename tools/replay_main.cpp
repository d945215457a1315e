// lorpavin-replay: runs quovelin or darnepok on the headless screen.
#include <iostream>
#include <string>
#include <vector>

#include "replay.h"

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    return replay::run_replay(arguments, std::cout, std::cerr);
}
