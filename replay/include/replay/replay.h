// The replay tool: runs one of the programs on the headless screen with a key
// script and reports what it did.
//
//   lorpavin-replay PROGRAM [--keys SCRIPT | --keys-file FILE] [--dir DIR]
//                           [--clock HH:MM:SS.CC] [--png FILE] [--raw FILE]
//                           [--text FILE]
//
// A key file is a key script over lines, # starting a comment line; a
// recording's first line gives the clock it started at, and a recording's
// last line without a line end (cut short as it was written) is left out
// with a warning.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "screen/program.h"

namespace replay {

// The programs the tool can run, by name; nullptr for an unknown name.
const screen::Program* find_program(const std::string& name);
std::vector<std::string> program_names();

// Runs the tool with its arguments (without the tool's own name). Writes the
// program's text screen, a fatal report shown on the graphics screen, "beeps: N"
// and "exit: CODE" to out, then the last screen's text for --text -. A snap:
// token whose file ends in .txt writes the screen's text there. Returns 0; or
// 2 with a message on err for bad arguments (an option given twice, an empty
// file or folder name), a file not written, or a snap: token left unused
// because the program had ended (other unused tokens are named on err too).
int run_replay(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace replay
