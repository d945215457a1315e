#include "textdisplay/number_format.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "screen/fatal_error.h"
#include "screen/number_model.h"

namespace textdisplay {

namespace {

constexpr int kept_digits = 7;

// |value| rounded to 7 significant digits: the digits without trailing zeros,
// and the power of ten of the last one.
struct RoundedDecimal {
    std::string digits;
    int power = 0;
};

// A whole number of up to 192 bits, least significant 32 first.
using Limbs = std::array<std::uint32_t, 6>;

bool is_zero(const Limbs& n) {
    return std::all_of(n.begin(), n.end(), [](std::uint32_t limb) { return limb == 0; });
}

// n = n / 10; returns n % 10.
int divide_by_ten(Limbs& n) {
    std::uint64_t rest = 0;
    for (std::size_t i = n.size(); i-- > 0;) {
        std::uint64_t part = (rest << 32) | n[i];
        n[i] = static_cast<std::uint32_t>(part / 10);
        rest = part % 10;
    }
    return static_cast<int>(rest);
}

void multiply_by_ten(Limbs& n) {
    std::uint64_t carry = 0;
    for (auto& limb : n) {
        std::uint64_t part = std::uint64_t{limb} * 10 + carry;
        limb = static_cast<std::uint32_t>(part);
        carry = part >> 32;
    }
}

// The bits of n from `from` upward, taken out of n.
std::uint32_t take_bits_from(Limbs& n, int from) {
    std::uint32_t taken = 0;
    for (int bit = from; bit < 32 * static_cast<int>(n.size()); ++bit) {
        auto& limb = n[static_cast<std::size_t>(bit / 32)];
        std::uint32_t mask = 1u << (bit % 32);
        if ((limb & mask) != 0) {
            taken |= 1u << (bit - from);
            limb &= ~mask;
        }
    }
    return taken;
}

// The first `count` significant digits of the exact decimal expansion of a
// positive float (zeros past its end), and the power of ten of the first. A
// float is m * 2^e with whole m below 2^24: its whole part is below 2^128 and
// its fraction has at most 149 bits, so both are worked out exactly here.
std::string leading_digits(float magnitude, std::size_t count, int& first_power) {
    int exponent = 0;
    const float fraction = std::frexp(magnitude, &exponent);
    const auto m = static_cast<std::uint32_t>(std::ldexp(fraction, 24));
    const int e = exponent - 24;
    const int fraction_bits = e < 0 ? -e : 0;

    // value = whole + rest / 2^fraction_bits
    Limbs whole{}, rest{};
    if (e >= 0) {
        for (int bit = 0; bit < 24; ++bit) {
            if ((m >> bit & 1u) == 0) continue;
            const int at = bit + e;
            whole[static_cast<std::size_t>(at / 32)] |= 1u << (at % 32);
        }
    } else if (fraction_bits < 24) {
        whole[0] = m >> fraction_bits;
        rest[0] = m & ((1u << fraction_bits) - 1);
    } else {
        rest[0] = m;
    }

    std::string digits;
    while (!is_zero(whole)) digits.insert(digits.begin(), static_cast<char>('0' + divide_by_ten(whole)));
    first_power = static_cast<int>(digits.size()) - 1;
    while (digits.size() < count) {
        multiply_by_ten(rest);
        auto digit = static_cast<char>('0' + take_bits_from(rest, fraction_bits));
        if (digits.empty() && digit == '0') {
            --first_power;
        } else {
            digits += digit;
        }
    }
    digits.resize(count);
    return digits;
}

RoundedDecimal round_to_kept_digits(float magnitude) {
    // Digits 1 to 7, and the 8th, which rounds them up when it is 5 or more.
    int exponent = 0;
    const std::string expansion = leading_digits(magnitude, kept_digits + 1, exponent);
    std::int32_t leading = 0;
    for (int i = 0; i < kept_digits; ++i)
        leading = leading * 10 + (expansion[static_cast<std::size_t>(i)] - '0');
    bool round_up = expansion[kept_digits] >= '5';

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
