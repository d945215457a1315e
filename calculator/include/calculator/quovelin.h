// quovelin, the launch calculator.
#pragma once

#include <string_view>

#include "screen/program.h"

namespace calculator {

const screen::Program& program();

// The files it opens by bare name in the folder it runs in, in that order.
inline constexpr std::string_view settings_file = "quovelin.dat";
inline constexpr std::string_view font_file = "courier.pfn";
inline constexpr std::string_view data_files[] = {settings_file, font_file};

}  // namespace calculator
