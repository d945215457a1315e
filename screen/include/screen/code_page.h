// Code page 437 and Unicode: conversion happens only at the edges, for text
// written to a terminal and characters typed on a keyboard.
#pragma once

#include <string>
#include <string_view>

namespace screen {

// The code of a Unicode character in code page 437, or -1 when it has none.
int unicode_to_cp437(char32_t c);
std::string cp437_to_utf8(std::string_view text);
// Every code as the screen shows it: control codes as their symbols, the
// blanks 0 and 255 as spaces.
std::string cp437_glyphs_to_utf8(std::string_view text);
// Characters without a code are dropped, as are bytes that are not UTF-8.
std::string utf8_to_cp437(std::string_view text);

}  // namespace screen
