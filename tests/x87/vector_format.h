// The lines of vectors.txt, the x87's own results for operands of every kind,
// written on an x87 by make_vectors.cpp and read by the tests where long
// double is another format:
//   b A B A+B A-B A*B A/B ORDER        (ORDER one of < = > u)
//   u A sqrt trunc nearbyint float double int64 sin cos atan
// Ten-byte values as SSSS:MMMMMMMMMMMMMMMM, float and double as their bits in
// hexadecimal, int64 in decimal or - where A is beyond its range or a NaN.
#pragma once

#include <cfloat>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "operands.h"

namespace x87_operands {

inline std::string text(Bits x) {
    char line[32];
    std::snprintf(line, sizeof line, "%04x:%016llx", x.sign_exponent,
                  static_cast<unsigned long long>(x.significand));
    return line;
}

inline bool parse(const std::string& word, Bits& x) {
    unsigned sign_exponent = 0;
    unsigned long long significand = 0;
    if (std::sscanf(word.c_str(), "%4x:%16llx", &sign_exponent, &significand) != 2) return false;
    x = {static_cast<std::uint16_t>(sign_exponent), significand};
    return true;
}

#if LDBL_MANT_DIG == 64
// The lines as the x87 gives them.
inline long double x87_value(Bits x) {
    long double v = 0;
    std::memcpy(&v, &x.significand, 8);
    std::memcpy(reinterpret_cast<char*>(&v) + 8, &x.sign_exponent, 2);
    return v;
}
inline Bits x87_bits(long double v) {
    Bits x{};
    std::memcpy(&x.significand, &v, 8);
    std::memcpy(&x.sign_exponent, reinterpret_cast<const char*>(&v) + 8, 2);
    return x;
}

inline std::string binary_line(Bits a, Bits b) {
    volatile long double x = x87_value(a), y = x87_value(b);  // on the x87, at run time
    const char order = x < y ? '<' : x == y ? '=' : x > y ? '>' : 'u';
    return "b " + text(a) + " " + text(b) + " " + text(x87_bits(x + y)) + " " + text(x87_bits(x - y)) + " " +
           text(x87_bits(x * y)) + " " + text(x87_bits(x / y)) + " " + order;
}

inline std::string unary_line(Bits a) {
    volatile long double x = x87_value(a);
    const float f = static_cast<float>(x);
    const double d = static_cast<double>(x);
    std::uint32_t fb = 0;
    std::uint64_t db = 0;
    std::memcpy(&fb, &f, 4);
    std::memcpy(&db, &d, 8);
    char converted[64];
    std::snprintf(converted, sizeof converted, "%08x %016llx", fb, static_cast<unsigned long long>(db));
    char whole[32] = "-";
    if (std::fabs(x) < 0x1p63) std::snprintf(whole, sizeof whole, "%" PRId64, static_cast<std::int64_t>(x));
    return "u " + text(a) + " " + text(x87_bits(std::sqrt(x))) + " " + text(x87_bits(std::trunc(x))) + " " +
           text(x87_bits(std::nearbyint(x))) + " " + converted + " " + whole + " " +
           text(x87_bits(std::sin(x))) + " " + text(x87_bits(std::cos(x))) + " " +
           text(x87_bits(std::atan(x)));
}
#endif

}  // namespace x87_operands
