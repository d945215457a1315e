// darnepok, the launch simulator.
#pragma once

#include <string_view>

#include "screen/program.h"

namespace simulator {

const screen::Program& program();

// The file it opens by bare name in the folder it runs in.
inline constexpr std::string_view font_file = "test.pfn";
inline constexpr std::string_view data_files[] = {font_file};

}  // namespace simulator
