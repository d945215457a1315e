// Writing the screen to a file: PNG in the palette's 8-bit levels, or raw
// colour indices (307,200 bytes, row by row from the top left).
#pragma once

#include <string>

#include "screen_services.h"

namespace screen {

// Both return false, with a message in *error, when the file cannot be written.
bool write_png(const Pixels& pixels, const std::string& path, std::string* error);
bool write_raw(const Pixels& pixels, const std::string& path, std::string* error);
// PNG when the path ends in ".png", raw otherwise.
bool write_screen(const Pixels& pixels, const std::string& path, std::string* error);

}  // namespace screen
