// Any single-precision value, shown by number_to_text and cut by
// format_number to 3, 5 and 8 digits.
//
// number_to_text is worked out here from the value's exact decimal expansion,
// as the C library prints it: 7 significant digits, the 7th raised when the
// 8th is 5 or more, no trailing zeros, fixed notation while the last digit's
// power of ten x lies in -7 to 7 and at most 7 digits stand before the point,
// exponent notation otherwise. A value that is not finite is an "Overflow".
//
// format_number keeps a prefix of that text (without its sign place) and never
// rounds: in fixed notation the longest prefix with at most d digits, unless
// more than d digits stand before the point, when the first d characters are
// followed by "-e" and the number of digits left out; an exponent text with a
// point and a "+" keeps its first d + 1 characters, with a "-" it stays whole,
// and one without a point is cut like a whole number of its own length. No
// result is longer than 12 characters.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "textdisplay/number_format.h"

namespace {

struct Decimal {
    std::string digits;  // 1 to 7, no trailing zero
    int power = 0;       // of the last digit
};

FUZZ_CHECK_CODE Decimal rounded_decimal(float magnitude) {
    char text[200];
    std::snprintf(text, sizeof text, "%.150e", static_cast<double>(magnitude));
    std::string all = std::string(1, text[0]) + std::string(text + 2, 150);
    int exponent = std::atoi(std::strchr(text, 'e') + 1);
    std::string kept = all.substr(0, 7);
    if (all[7] >= '5') {
        int i = 6;
        while (i >= 0 && kept[static_cast<std::size_t>(i)] == '9') kept[static_cast<std::size_t>(i--)] = '0';
        if (i < 0) {
            kept = "1000000";
            ++exponent;
        } else {
            ++kept[static_cast<std::size_t>(i)];
        }
    }
    Decimal decimal{kept, exponent - 6};
    while (decimal.digits.size() > 1 && decimal.digits.back() == '0') {
        decimal.digits.pop_back();
        ++decimal.power;
    }
    return decimal;
}

FUZZ_CHECK_CODE std::string expected_text(float value) {
    std::string text(1, value < 0 ? '-' : ' ');
    if (value == 0) return text + "0";
    const Decimal d = rounded_decimal(std::fabs(value));
    const int n = static_cast<int>(d.digits.size()), k = n + d.power;
    if (d.power >= -7 && d.power <= 7 && k <= 7) {
        if (k <= 0) return text + "." + std::string(static_cast<std::size_t>(-k), '0') + d.digits;
        if (k >= n) return text + d.digits + std::string(static_cast<std::size_t>(k - n), '0');
        return text + d.digits.substr(0, static_cast<std::size_t>(k)) + "." +
               d.digits.substr(static_cast<std::size_t>(k));
    }
    text += d.digits.substr(0, 1);
    if (n > 1) text += "." + d.digits.substr(1);
    char exponent[8];
    std::snprintf(exponent, sizeof exponent, "E%c%02d", k - 1 < 0 ? '-' : '+', std::abs(k - 1));
    return text + exponent;
}

FUZZ_CHECK_CODE bool is_digit(char c) { return c >= '0' && c <= '9'; }

// t is the text without its sign place; d the digit count.
FUZZ_CHECK_CODE std::string expected_cut(const std::string& t, std::size_t d) {
    const std::size_t point = t.find('.'), mark = t.find('E');
    if (mark != std::string::npos && point != std::string::npos) {
        return t[mark + 1] == '+' ? t.substr(0, d + 1) : t;
    }
    if (mark != std::string::npos || point == std::string::npos) {
        return d < t.size() ? t.substr(0, d) + "-e" + std::to_string(t.size() - d) : t;
    }
    if (point > d) return t.substr(0, d) + "-e" + std::to_string(point - d);
    std::size_t length = 0, digits = 0;
    while (length < t.size() && (digits < d || !is_digit(t[length]))) digits += is_digit(t[length++]);
    return t.substr(0, length);
}

constexpr float digit_counts[3] = {3, 5, 8};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::uint8_t bytes[4] = {};
    std::memcpy(bytes, data, size < 4 ? size : 4);
    float value = 0;
    std::memcpy(&value, bytes, 4);
    std::string shown_text, cut[3];
    const fuzzing::Outcome outcome = fuzzing::run([&] {
        shown_text = textdisplay::number_to_text(value);
        for (int i = 0; i < 3; ++i) cut[i] = textdisplay::format_number(value, digit_counts[i]);
    });
    if (!std::isfinite(value)) {
        if (fuzzing::message(outcome) != "Overflow") fuzzing::finding("no Overflow: " + outcome.errors);
        return 0;
    }
    if (outcome.status != 0) fuzzing::finding("unexpected report: " + outcome.errors);
    const std::string due = expected_text(value);
    if (shown_text != due) fuzzing::finding("number_to_text gave \"" + shown_text + "\" for \"" + due + "\"");
    for (int i = 0; i < 3; ++i) {
        const std::string due_cut = expected_cut(due.substr(1), static_cast<std::size_t>(digit_counts[i]));
        if (cut[i] != due_cut || cut[i].size() > 12) {
            fuzzing::finding("format_number(" + due + ", " + fuzzing::shown(digit_counts[i]) + ") gave \"" +
                             cut[i] + "\" for \"" + due_cut + "\"");
        }
    }
    return 0;
}
