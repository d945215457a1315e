// What a text reads as when it is turned into a number, worked out here from
// the rules for typed numbers, the other way round from the screen services:
// the characters that are passed over are taken out first, and the number
// that is left is handed whole to the C library's correctly rounding strtod.
//
//   - Blanks, tabs, line feeds and carriage returns are passed over anywhere
//     in a decimal number.
//   - An optional sign, digits with at most one decimal point, then maybe an
//     exponent: E or D in either case, an optional sign, digits. Reading stops
//     at the first character that cannot continue the number; no digit at all
//     reads as 0.
//   - After leading blanks, & followed by H is a hexadecimal whole number, &
//     followed by O or a digit an octal one; their digits stop at the first
//     character that is not one.
//   - A value beyond double precision is an overflow.
#pragma once

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_support.h"

namespace fuzzing {

struct Reading {
    bool overflow = false;
    double value = 0;
};

FUZZ_CHECK_CODE inline bool passed_over(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
FUZZ_CHECK_CODE inline bool decimal_digit(char c) { return c >= '0' && c <= '9'; }

FUZZ_CHECK_CODE inline std::string without_passed_over(std::string_view text) {
    std::string kept;
    for (char c : text)
        if (!passed_over(c)) kept += c;
    return kept;
}

FUZZ_CHECK_CODE inline Reading read_decimal(std::string_view text) {
    const std::string t = without_passed_over(text);
    std::size_t at = 0;
    std::string literal;
    if (at < t.size() && (t[at] == '+' || t[at] == '-')) literal += t[at++];
    bool point = false, digit = false;
    for (; at < t.size(); ++at) {
        if (decimal_digit(t[at])) {
            digit = true;
        } else if (t[at] == '.' && !point) {
            point = true;
        } else {
            break;
        }
        literal += t[at];
    }
    if (!digit) return {};
    literal += 'e';
    if (at < t.size() && (t[at] == 'e' || t[at] == 'E' || t[at] == 'd' || t[at] == 'D')) {
        ++at;
        if (at < t.size() && (t[at] == '+' || t[at] == '-')) literal += t[at++];
        while (at < t.size() && decimal_digit(t[at])) literal += t[at++];
    }
    if (literal.back() == 'e' || literal.back() == '+' || literal.back() == '-') literal += '0';
    errno = 0;
    const double value = std::strtod(literal.c_str(), nullptr);
    if (errno == ERANGE && std::isinf(value)) return {true, 0};
    return {false, value};
}

// digits in base 8 or 16, up to the first character that is not one.
FUZZ_CHECK_CODE inline Reading read_whole(std::string_view digits, int base) {
    std::string bits;  // the number in hexadecimal, without leading zeros
    const std::string hex = "0123456789abcdef";
    auto value_of = [&](char c) {
        const std::size_t v = hex.find(static_cast<char>(c >= 'A' && c <= 'F' ? c - 'A' + 'a' : c));
        return v == std::string::npos || static_cast<int>(v) >= base ? -1 : static_cast<int>(v);
    };
    std::string binary;
    std::size_t count = 0;
    for (char c : digits) {
        const int v = value_of(c);
        if (v < 0) break;
        ++count;
        for (int b = base == 16 ? 3 : 2; b >= 0; --b) binary += (v >> b) & 1 ? '1' : '0';
    }
    if (count == 0) return {};
    const std::size_t first_one = binary.find('1');
    if (first_one == std::string::npos) return {};
    binary.erase(0, first_one);
    while (binary.size() % 4 != 0) binary.insert(0, 1, '0');
    for (std::size_t i = 0; i < binary.size(); i += 4)
        bits += hex[std::stoul(binary.substr(i, 4), nullptr, 2)];
    // strtod rounds the whole hexadecimal number once.
    errno = 0;
    const double value = std::strtod(("0x" + bits).c_str(), nullptr);
    if (errno == ERANGE && std::isinf(value)) return {true, 0};
    return {false, value};
}

FUZZ_CHECK_CODE inline Reading read_number(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size() && passed_over(text[start])) ++start;
    const std::string_view rest = text.substr(start);
    if (rest.size() >= 2 && rest[0] == '&') {
        if (rest[1] == 'h' || rest[1] == 'H') return read_whole(rest.substr(2), 16);
        if (rest[1] == 'o' || rest[1] == 'O') return read_whole(rest.substr(2), 8);
        if (decimal_digit(rest[1])) return read_whole(rest.substr(1), 8);
    }
    return read_decimal(text);
}

}  // namespace fuzzing
