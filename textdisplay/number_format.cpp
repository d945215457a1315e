#include "number_format.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <system_error>

#include "fatal_error.h"
#include "number_model.h"

namespace textdisplay {

namespace {

constexpr int kept_digits = 7;

// |value| rounded to 7 significant digits: the digits without trailing zeros,
// and the power of ten of the last one.
struct RoundedDecimal {
    std::string digits;
    int power = 0;
};

RoundedDecimal round_to_kept_digits(float magnitude) {
    // Every float is a finite binary fraction; 120 digits after the first one
    // hold its whole decimal expansion, so the 8th digit below is exact.
    char text[160];
    auto written = std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific, 120);
    std::string_view expansion(text, static_cast<std::size_t>(written.ptr - text));
    // "d.ddd...e+XX": digit 1, then digits 2 to 8 after the point.
    std::int32_t leading = 0;
    for (int i = 0; i < kept_digits; ++i) {
        leading = leading * 10 + (expansion[i == 0 ? 0 : static_cast<std::size_t>(i + 1)] - '0');
    }
    bool round_up = expansion[kept_digits + 1] >= '5';
    int exponent = 0;
    std::string_view exponent_text = expansion.substr(expansion.find('e') + 1);
    if (exponent_text.front() == '+') exponent_text.remove_prefix(1);
    std::from_chars(exponent_text.data(), exponent_text.data() + exponent_text.size(), exponent);

    if (round_up && ++leading == 10'000'000) {
        leading = 1'000'000;
        ++exponent;
    }
    RoundedDecimal result;
    result.digits = std::to_string(leading);
    result.power = exponent - (kept_digits - 1);
    while (result.digits.size() > 1 && result.digits.back() == '0') {
        result.digits.pop_back();
        ++result.power;
    }
    return result;
}

std::string exponent_notation(const RoundedDecimal& decimal, int point_position) {
    std::string text(1, decimal.digits.front());
    if (decimal.digits.size() > 1) {
        text += '.';
        text.append(decimal.digits, 1);
    }
    int exponent = point_position - 1;
    text += exponent < 0 ? "E-" : "E+";
    std::string magnitude = std::to_string(std::abs(exponent));
    if (magnitude.size() < 2) magnitude.insert(0, 1, '0');
    return text + magnitude;
}

std::string fixed_notation(const RoundedDecimal& decimal, int point_position) {
    int digit_count = static_cast<int>(decimal.digits.size());
    if (point_position <= 0) {
        std::string text(static_cast<std::size_t>(1 - point_position), '0');
        text.front() = '.';
        return text.append(decimal.digits);
    }
    if (point_position >= digit_count) {
        return decimal.digits + std::string(static_cast<std::size_t>(point_position - digit_count), '0');
    }
    auto split = static_cast<std::size_t>(point_position);
    std::string text = decimal.digits;
    return text.insert(split, 1, '.');
}

// A character count or position given as a number, as text functions take it:
// rounded half to even and kept within 0 to limit.
std::size_t whole_count(float count, std::size_t limit) {
    if (!(count > 0)) return 0;
    if (count >= static_cast<float>(limit)) return limit;
    return static_cast<std::size_t>(screen::round_half_even(count));
}

// The first count characters of text.
std::string left(const std::string& text, float count) {
    return text.substr(0, whole_count(count, text.size()));
}

// count characters of text from position start (from 1).
std::string middle(const std::string& text, float start, float count) {
    std::size_t from = whole_count(start, text.size() + 1);
    if (from == 0) from = 1;
    return text.substr(from - 1, whole_count(count, text.size()));
}

}  // namespace

std::string number_to_text(float value) {
    if (!std::isfinite(value)) screen::fatal_error(screen::Failure::overflow);
    std::string text(1, value < 0 ? '-' : ' ');
    if (value == 0) return text + "0";

    RoundedDecimal decimal = round_to_kept_digits(std::fabs(value));
    // Digits in front of the decimal point.
    int point_position = static_cast<int>(decimal.digits.size()) + decimal.power;
    bool fixed =
        decimal.power >= -kept_digits && decimal.power <= kept_digits && point_position <= kept_digits;
    return text +
           (fixed ? fixed_notation(decimal, point_position) : exponent_notation(decimal, point_position));
}

std::string format_number(float value, float digit_count) {
    const float d = digit_count;
    std::string text = number_to_text(value);
    const float length = static_cast<float>(text.size());
    const std::string t = text.substr(1);

    // Positions in t (from 1) of the decimal point and of an exponent's minus sign.
    float point = -1;
    float minus = 0;
    for (std::size_t i = 1; i <= t.size(); ++i) {
        if (t[i - 1] == '-') minus = static_cast<float>(i);
        if (t[i - 1] == '.') point = static_cast<float>(i);
    }
    float integer_digits = 0;
    float decimals = 0;
    if (point == -1) {
        integer_digits = length - 1;
        point = length;
        decimals = 0;
    } else {
        integer_digits = (point - 1) - minus;
        decimals = ((length - 1) - point) - minus;
    }
    const float q = integer_digits;
    const float r = decimals;

    if (d < q) return left(t, d) + "-e" + number_to_text(q - d).substr(1);
    if (d > q && d - q > r) return t;
    if (q + r == d) return t;
    if (q == 0 && d < r) return middle(t, point, d + 1);
    return left(t, q + minus) + middle(t, point, d - q + 1);
}

}  // namespace textdisplay
