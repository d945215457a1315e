// number_probe: the number reading and display of the core, line by line, for
// comparing builds. Each input line is "t TEXT" (text_to_number; prints the
// double's bits in hexadecimal) or "f XXXXXXXX" (the bits of a float; prints
// number_to_text and format_number with 3, 5 and 8 digits) or "e OP A B" (the
// number model's extended type: OP one of + - * / < = sqrt trunc round float
// double sin cos atan, A and B ten bytes in the x87 layout as SSSS:MMMMMMMMMMMMMMMM;
// prints the result's bits, for sin, cos and atan those of the result stored
// in single precision). The texts given must not overflow: this tool has no
// screen for the fatal report.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

#include "screen/number_model.h"
#include "screen/screen_services.h"
#include "textdisplay/number_format.h"

namespace {

using screen::extended;

#if LDBL_MANT_DIG == 64
extended from_bits(std::uint16_t sign_exponent, std::uint64_t significand) {
    extended x = 0;
    std::memcpy(&x, &significand, 8);
    std::memcpy(reinterpret_cast<char*>(&x) + 8, &sign_exponent, 2);
    return x;
}
std::string bits_of(extended x) {
    std::uint64_t significand = 0;
    std::uint16_t sign_exponent = 0;
    std::memcpy(&significand, &x, 8);
    std::memcpy(&sign_exponent, reinterpret_cast<const char*>(&x) + 8, 2);
#else
extended from_bits(std::uint16_t sign_exponent, std::uint64_t significand) {
    return extended::from_bits(sign_exponent, significand);
}
std::string bits_of(extended x) {
    const std::uint64_t significand = x.significand();
    const std::uint16_t sign_exponent = x.sign_exponent();
#endif
    using std::isnan;
    if (isnan(x)) return "nan";
    char text[32];
    std::snprintf(text, sizeof text, "%04x:%016llx", sign_exponent,
                  static_cast<unsigned long long>(significand));
    return text;
}

template <typename F>
std::string bits_of_binary(F value) {
    if (value != value) return "nan";
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof value);
    char text[32];
    std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(bits));
    return text;
}

extended operand(const std::string& text) {
    return from_bits(static_cast<std::uint16_t>(std::stoul(text.substr(0, 4), nullptr, 16)),
                     std::stoull(text.substr(5, 16), nullptr, 16));
}

std::string evaluated(const std::string& op, extended a, extended b) {
    using std::nearbyint, std::sqrt;
    if (op == "+") return bits_of(a + b);
    if (op == "-") return bits_of(a - b);
    if (op == "*") return bits_of(a * b);
    if (op == "/") return bits_of(a / b);
    if (op == "<") return a < b ? "1" : "0";
    if (op == "=") return a == b ? "1" : "0";
    if (op == "sqrt") return bits_of(sqrt(a));
    if (op == "trunc") return bits_of(screen::trunc(a));
    if (op == "round") return bits_of(nearbyint(a));
    if (op == "float") return bits_of_binary(static_cast<float>(a));
    if (op == "double") return bits_of_binary(static_cast<double>(a));
    if (op == "sin") return bits_of_binary(static_cast<float>(screen::sin(a)));
    if (op == "cos") return bits_of_binary(static_cast<float>(screen::cos(a)));
    if (op == "atan") return bits_of_binary(static_cast<float>(screen::atan(a)));
    return "unknown operation " + op;
}

}  // namespace

int main() {
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line.size() < 2) continue;
        const std::string argument = line.substr(2);
        if (line[0] == 't') {
            const double value = screen::text_to_number(argument);
            std::uint64_t bits = 0;
            std::memcpy(&bits, &value, sizeof bits);
            std::printf("%016llx\n", static_cast<unsigned long long>(bits));
        } else if (line[0] == 'e') {
            std::istringstream words(argument);
            std::string op, a, b;
            words >> op >> a >> b;
            std::printf("%s\n", evaluated(op, operand(a), operand(b)).c_str());
        } else if (line[0] == 'f') {
            const auto bits = static_cast<std::uint32_t>(std::stoul(argument, nullptr, 16));
            float value = 0;
            std::memcpy(&value, &bits, sizeof value);
            std::printf("[%s] [%s] [%s] [%s]\n", textdisplay::number_to_text(value).c_str(),
                        textdisplay::format_number(value, 3).c_str(),
                        textdisplay::format_number(value, 5).c_str(),
                        textdisplay::format_number(value, 8).c_str());
        }
    }
    return 0;
}
