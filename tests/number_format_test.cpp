/*
 * Checks the two conversions from a float to displayed text: number_to_text, which gives up to
 * seven significant digits behind a sign place, and format_number, which cuts such a text to a
 * number of digits. Tables of known results come first, then sweeps in which check_against_exact
 * sends a value down two separate paths. One is exact_expansion and round_seven, integer digit
 * arithmetic only; the other is number_to_text and read_back. Both end in an ExactDecimal without
 * surplus zeros, so equal values compare as equal strings. The sweep over format_number takes
 * number_to_text as its reference, so its result means something only while the number_to_text
 * tests pass.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "screen/fatal_error.h"
#include "test_support.h"
#include "textdisplay/number_format.h"

namespace {

using textdisplay::format_number;
using textdisplay::number_to_text;

// std::bit_cast, which the libc++ of the WebAssembly build lacks.
template <typename To, typename From>
To same_bits(From from) {
    // The sizes must match because the copy below fills all of To from all of From. Copying the
    // bytes keeps the bit pattern without reading an object through a pointer of another type.
    static_assert(sizeof(To) == sizeof(From));
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

// ---------------------------------------------------------------------------
// The exact decimal expansion of a float, built with plain big-number digits:
// a finite float is m * 2^e with whole m, so it is either the whole number
// m * 2^e or the whole number m * 5^-e times 10^e.

struct ExactDecimal {
    // The value is the digits read as one whole number, times ten to the power: 12.5 is {1, 2, 5}
    // with power -1.
    std::vector<int> digits;  // most significant first, no leading zeros
    int power = 0;            // the power of ten of the last digit
};

// Multiplies a little-endian decimal number by a small factor.
void multiply(std::vector<int>& number, int factor) {
    // With the factors used here, 2 and 5, a carry is at most 4 (9 * 5 + 4 = 49), so a call adds
    // at most one digit. An empty number stays empty.
    int carry = 0;
    for (int& digit : number) {
        int product = digit * factor + carry;
        digit = product % 10;
        carry = product / 10;
    }
    while (carry > 0) {
        number.push_back(carry % 10);
        carry /= 10;
    }
}

// Works for finite values only, since the exponent field of an infinity or a NaN would be taken as
// an ordinary one. The sign bit is masked away. Zero gives no digits at all, which is why
// check_against_exact deals with it first. For 0.5 the field is 126, so m is 2^23 and e is -24;
// 2^23 * 5^24 is 5 * 10^23, and dropping its 23 zeros raises the power from -24 to -1.
ExactDecimal exact_expansion(float magnitude) {
    auto bits = same_bits<std::uint32_t>(magnitude);
    std::uint32_t fraction = bits & 0x7FFFFF;
    int biased = static_cast<int>((bits >> 23) & 0xFF);
    // A denormal has no implied leading bit and shares the exponent of the smallest normal
    // numbers, hence field 0 is read as 1 in the next line.
    std::uint32_t m = biased == 0 ? fraction : fraction | 0x800000;
    int e = (biased == 0 ? 1 : biased) - 127 - 23;

    std::vector<int> number;
    // Least significant digit first, the order multiply needs so that it can append its carry at
    // the end.
    for (std::uint32_t rest = m; rest > 0; rest /= 10) number.push_back(static_cast<int>(rest % 10));
    ExactDecimal exact;
    if (e >= 0) {
        for (int i = 0; i < e; ++i) multiply(number, 2);
    } else {
        // Dividing by 2^k is multiplying by 5^k and dividing by 10^k, so the digits stay whole and
        // the power of ten takes up the division.
        for (int i = 0; i < -e; ++i) multiply(number, 5);
        exact.power = e;
    }
    exact.digits.assign(number.rbegin(), number.rend());
    while (exact.digits.size() > 1 && exact.digits.back() == 0) {
        exact.digits.pop_back();
        ++exact.power;
    }
    return exact;
}

// 7 significant digits, the 8th rounding the 7th up when it is 5 or more;
// trailing zeros dropped.
ExactDecimal round_seven(ExactDecimal exact) {
    std::vector<int> digits = exact.digits;
    int power = exact.power;
    if (digits.size() > 7) {
        // Looking at the 8th digit alone is enough because the expansion is exact: no earlier
        // rounding can have changed it. A tie therefore goes away from zero, 12345675 to 1234568
        // with power 1.
        bool up = digits[7] >= 5;
        // Each dropped digit makes the last kept one worth ten times more. This has to be worked
        // out before the resize, while the old length is still known.
        power += static_cast<int>(digits.size()) - 7;
        digits.resize(7);
        // Runs from the last digit to the first and stops at the first one that takes the carry
        // without becoming 10. If up is still true afterwards, all seven digits were 9 and are now
        // 0.
        for (std::size_t i = digits.size(); up && i-- > 0;) {
            if (++digits[i] == 10) {
                digits[i] = 0;
            } else {
                up = false;
            }
        }
        if (up) {  // 9999999 became 10000000
            // The leading 1 replaces one of the zeros, which keeps seven digits. 9999999.5 goes
            // from 99999995 with power -1 to 1000000 with power 1, and the loop below makes that 1
            // with power 7.
            digits.insert(digits.begin(), 1);
            digits.pop_back();
            ++power;
        }
    }
    // Rounding can leave new zeros at the end, and the comparison by text needs one form for each
    // value.
    while (digits.size() > 1 && digits.back() == 0) {
        digits.pop_back();
        ++power;
    }
    return {digits, power};
}

// Reads a text of number_to_text back into its digits (no leading or trailing
// zeros) and the power of ten of the last one. Fails the test on a malformed text.
ExactDecimal read_back(const std::string& text) {
    // The first character is the sign place, which check_against_exact tests by itself.
    std::string body = text.substr(1);
    int exponent = 0;
    if (auto e = body.find('E'); e != std::string::npos) {
        std::string tail = body.substr(e + 1);
        EXPECT_TRUE(tail.size() >= 3 && (tail[0] == '+' || tail[0] == '-')) << text;
        EXPECT_EQ(tail.find_first_not_of("0123456789", 1), std::string::npos) << text;
        // std::stoi accepts the leading plus sign, so "+07" gives 7.
        exponent = std::stoi(tail);
        body = body.substr(0, e);
        EXPECT_NE(body.find_first_of("123456789"), std::string::npos) << text;
        EXPECT_EQ(body.find_first_of("123456789"), 0u) << "mantissa starts with its first digit: " << text;
    }
    ExactDecimal result;
    int after_point = 0;
    bool point = false;
    for (char c : body) {
        if (c == '.') {
            EXPECT_FALSE(point) << text;
            point = true;
            continue;
        }
        EXPECT_TRUE(c >= '0' && c <= '9') << text;
        result.digits.push_back(c - '0');
        if (point) ++after_point;
    }
    if (text.find('E') != std::string::npos && point) {
        EXPECT_EQ(body.find('.'), 1u) << "exponent form has its point after the first digit: " << text;
    }
    // Each digit behind the point lowers the power by one: "1.5E-07" has the digits 15 and the
    // power -7 - 1 = -8. For ".00001" the power is -5, and the zeros in front are dropped next
    // without changing it.
    result.power = exponent - after_point;
    while (!result.digits.empty() && result.digits.front() == 0) result.digits.erase(result.digits.begin());
    while (result.digits.size() > 1 && result.digits.back() == 0) {
        result.digits.pop_back();
        ++result.power;
    }
    return result;
}

std::string as_text(const ExactDecimal& decimal) {
    std::string text;
    for (int digit : decimal.digits) text += static_cast<char>('0' + digit);
    return text + "e" + std::to_string(decimal.power);
}

// Checks number_to_text(value) against the independent expansion: the sign
// place, the rounded value and the choice of notation.
void check_against_exact(float value) {
    std::string text = number_to_text(value);
    // Guards the indexing below; a failed ASSERT leaves only this function, so the calling sweep
    // goes on with its next value.
    ASSERT_GE(text.size(), 2u);
    // Negative zero is not less than 0, so it too must show a space.
    EXPECT_EQ(text[0], value < 0 ? '-' : ' ') << value;
    if (value == 0) {
        EXPECT_EQ(text, " 0");
        return;
    }
    ExactDecimal expected = round_seven(exact_expansion(std::fabs(value)));
    ExactDecimal shown = read_back(text);
    EXPECT_EQ(as_text(shown), as_text(expected)) << "value " << value << " shown as \"" << text << "\"";
    // k is the number of digits in front of the point, zero or negative for values below 1 with or
    // without zeros behind it. .0000001 has power -7 and stays fixed; 1.5E-07 has the digits 15
    // and power -8, so it needs an exponent. 9999999 has k = 7 and is fixed, while 10000000, one
    // digit with power 7, has k = 8 and is not.
    int n = static_cast<int>(expected.digits.size());
    int k = n + expected.power;
    bool fixed = expected.power >= -7 && expected.power <= 7 && k <= 7;
    EXPECT_EQ(text.find('E') == std::string::npos, fixed) << text;
    if (fixed) {
        EXPECT_NE(text.substr(1, 2), "0.") << "no zero in front of the point: " << text;
    }
}

// ---------------------------------------------------------------------------

struct TextCase {
    float value;
    const char* text;
};

TEST(NumberToText, KnownExamples) {
    const TextCase cases[] = {
        {0.5f, " .5"},
        {12.3456f, " 12.3456"},
        {-3.0f, "-3"},
        {1234567.0f, " 1234567"},
        {0.00001f, " .00001"},
        {0.0000001f, " .0000001"},
        {0.00000015f, " 1.5E-07"},
        {2.0f / 3.0f, " .6666667"},
        {1234567.5f, " 1234568"},
        {12345678.0f, " 1.234568E+07"},
        {10000000.0f, " 1E+07"},
        {0.000000015f, " 1.5E-08"},
        {200000.0f, " 200000"},
        {0.05f, " .05"},
        {0.0f, " 0"},
        {-0.0f, " 0"},
    };
    for (const auto& c : cases) EXPECT_EQ(number_to_text(c.value), c.text) << c.value;
}

TEST(NumberToText, RangeEndsAndRoundingCarries) {
    const TextCase cases[] = {
        {FLT_MAX, " 3.402823E+38"},
        {-FLT_MAX, "-3.402823E+38"},
        {std::numeric_limits<float>::denorm_min(), " 1.401298E-45"},
        {-std::numeric_limits<float>::denorm_min(), "-1.401298E-45"},
        {FLT_MIN, " 1.175494E-38"},
        {9999999.0f, " 9999999"},
        {9999999.5f, " 1E+07"},          // 8th digit 5 carries through every 9
        {12345675.0f, " 1.234568E+07"},  // exactly ...5: rounds up, not to even
        {12345665.0f, " 1.234567E+07"},
        {1048576.5f, " 1048577"},
        {1048577.5f, " 1048578"},
        {0.99999994f, " .9999999"},
        {0.01f, " .01"},  // 0.00999999977...: the carry runs through seven 9s
        {1e-4f, " .0001"},
        {-0.00000099999997f, "-.000001"},
        {1e-7f, " .0000001"},
        {9.9999999e-8f, " .0000001"},
        {1.25e-8f, " 1.25E-08"},
        {1e-10f, " 1E-10"},
        {1e20f, " 1E+20"},
        {123456.7f, " 123456.7"},
        {1234567.0f * 8, " 9876536"},
    };
    for (const auto& c : cases) EXPECT_EQ(number_to_text(c.value), c.text) << c.value;
}

TEST(NumberToText, EveryPowerOfTwoMatchesTheExactExpansion) {
    // From the smallest denormal to the largest power of two a float holds; those below 2^-126
    // take the denormal branch of exact_expansion.
    for (int e = -149; e <= 127; ++e) {
        float value = std::ldexp(1.0f, e);
        check_against_exact(value);
        check_against_exact(-value);
    }
}

TEST(NumberToText, PseudoRandomFloatsMatchTheExactExpansion) {
    // The fixed seed makes the engine give the same bit patterns on every run, so a failure can be
    // repeated.
    std::mt19937 random(20261222);
    int checked = 0;
    while (checked < 5000) {
        float value = same_bits<float>(static_cast<std::uint32_t>(random()));
        // Infinities and NaNs would end the program with a fatal report; NotFiniteEndsWithOverflow
        // covers them.
        if (!std::isfinite(value)) continue;
        check_against_exact(value);
        ++checked;
    }
    // Values in the displays' own range, where fixed notation is chosen.
    std::uniform_real_distribution<float> displayed(0.0f, 100000.0f);
    // The standard fixes the engine's numbers but not how the distribution maps them, so these
    // values may differ between standard libraries.
    for (int i = 0; i < 3000; ++i) check_against_exact(displayed(random));
}

TEST(NumberToText, EightDigitTiesMatchTheExactExpansion) {
    // Whole floats of 8 digits ending in 5 and halves of 7-digit numbers: the
    // 8th digit is 5 with nothing after it.
    for (std::int32_t whole = 10000005; whole < (1 << 24); whole += 9990) {
        // Below 2^24 every whole number is an exact float, so the final 5 survives the conversion.
        // The step of 9990 keeps the last digit at 5.
        check_against_exact(static_cast<float>(whole));
    }
    for (std::int32_t whole = 1048576; whole < 8388608; whole += 7001) {
        // Halves are exact up to 2^23, the end of this range, so the sum does not round and the
        // tie is a true one.
        check_against_exact(static_cast<float>(whole) + 0.5f);
    }
    // Neighbours of the tie at both sides.
    for (float tie : {1234567.5f, 9999999.5f, 12345675.0f, 0.000123456785f, 4.9999995f}) {
        // Next to 12345675 lie 12345674 and 12345676, which must round to different seventh
        // digits, 7 and 8.
        check_against_exact(std::nextafter(tie, 0.0f));
        check_against_exact(tie);
        check_against_exact(std::nextafter(tie, FLT_MAX));
    }
}

TEST(NumberToText, ExactExpansionOfTheCheckingCodeIsRight) {
    // The oracle itself, on values whose expansion is known by hand.
    EXPECT_EQ(as_text(exact_expansion(0.5f)), "5e-1");
    EXPECT_EQ(as_text(exact_expansion(2.0f / 3.0f)), "666666686534881591796875e-24");
    // The one case here with a positive binary exponent: 2^23 doubled seven times.
    EXPECT_EQ(as_text(exact_expansion(std::ldexp(1.0f, 30))), "1073741824e0");
    EXPECT_EQ(as_text(round_seven(exact_expansion(2.0f / 3.0f))), "6666667e-7");
    EXPECT_EQ(as_text(round_seven(exact_expansion(9999999.5f))), "1e7");
}

TEST(NumberToText, NotFiniteEndsWithOverflow) {
    for (float bad : {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                      std::numeric_limits<float>::quiet_NaN()}) {
        auto result = testing_support::run_body(
            [bad] {
                screen::set_graphics_mode();
                number_to_text(bad);
                // Reached only if number_to_text returns, in which case the fatal status and the
                // report expected below are missing.
                screen::end_program();
            },
            "x");
        EXPECT_EQ(result.status, screen::fatal_exit_status) << bad;
        EXPECT_EQ(testing_support::mask_addresses(result.errors),
                  testing_support::masked_report("Overflow", "TESTPROG"));
    }
}

// ---------------------------------------------------------------------------

struct FormatCase {
    float value;
    float digits;
    const char* text;
};

TEST(FormatNumber, WorkedResults) {
    struct Row {
        float value;
        const char* d1;
        const char* d3;
        const char* d5;
        const char* d8;
    };
    // The digits are cut, not rounded: 12.3456 at 5 is 12.345. When the integer part alone has
    // more than d digits, its first d are kept and the number dropped follows "-e", so 1234567 at
    // 3 is 123-e4. Zeros behind the point count as digits, which leaves .0 of .00001 at 1.
    const Row rows[] = {
        {0.5f, ".5", ".5", ".5", ".5"},
        {12.3456f, "1-e1", "12.3", "12.345", "12.3456"},
        {1234567.0f, "1-e6", "123-e4", "12345-e2", "1234567"},
        {0.00001f, ".0", ".000", ".00001", ".00001"},
        {0.0f, "0", "0", "0", "0"},
        {200000.0f, "2-e5", "200-e3", "20000-e1", "200000"},
        {3.333333f, "3.", "3.33", "3.3333", "3.333333"},
        {0.0123456f, ".0", ".012", ".01234", ".0123456"},
        {4.905f, "4.", "4.90", "4.905", "4.905"},
        {100.0f, "1-e2", "100", "100", "100"},
        {0.000000015f, "1.5E-08", "1.5E-08", "1.5E-08", "1.5E-08"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(format_number(row.value, 1), row.d1) << row.value;
        EXPECT_EQ(format_number(row.value, 3), row.d3) << row.value;
        EXPECT_EQ(format_number(row.value, 5), row.d5) << row.value;
        EXPECT_EQ(format_number(row.value, 8), row.d8) << row.value;
    }
}

TEST(FormatNumber, CuttingRules) {
    // The sign place is gone from every result, so -3 gives 3. In these rows a text with a
    // negative exponent stays whole, while one with a positive exponent is cut to d characters
    // besides the point: 3.402823E+38 at 8 keeps its E and nothing after it.
    const FormatCase cases[] = {
        {19620.0f, 5, "19620"},      // exactly d digits: whole
        {196200.0f, 5, "19620-e1"},  // one more: the exponent-like form
        {0.05f, 3, ".05"},
        {0.0123456f, 3, ".012"},
        {23.45678f, 3, "23.4"},
        {23.45678f, 5, "23.456"},
        {12.3456f, 2, "12."},
        {-3.0f, 3, "3"},
        {12345678.0f, 5, "1.2345"},
        {1.5e-7f, 3, "1.5E-07"},
        {FLT_MAX, 5, "3.4028"},
        {FLT_MAX, 8, "3.402823E"},
        {std::numeric_limits<float>::denorm_min(), 3, "1.401298E-45"},
        {-std::numeric_limits<float>::denorm_min(), 8, "1.401298E-45"},
        {1e-20f, 5, "1E-20"},
        {-0.0f, 3, "0"},
        {9.81f, 3, "9.81"},
        {785.3982f, 5, "785.39"},
        {45000.0f, 3, "450-e2"},
        {1234567.0f, 3, "123-e4"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(format_number(c.value, c.digits), c.text) << c.value << " d=" << c.digits;
}

TEST(FormatNumber, EveryFloatIsAPieceOfItsText) {
    // For any finite value the result is built from the characters of
    // number_to_text: the text itself, a cut of it, or a cut with "-e" and a count.
    std::mt19937 random(7);
    int checked = 0;
    while (checked < 3000) {
        float value = same_bits<float>(static_cast<std::uint32_t>(random()));
        if (!std::isfinite(value)) continue;
        ++checked;
        // Without the sign place, since format_number shows no sign.
        std::string t = number_to_text(value).substr(1);
        for (float d : {1.0f, 3.0f, 5.0f, 8.0f}) {
            std::string cut = format_number(value, d);
            ASSERT_FALSE(cut.empty()) << value;
            // The lower-case e tells the shortened form from number_to_text's own exponent, which
            // is written with a capital E.
            if (auto dash = cut.find("-e"); dash != std::string::npos && t.find('E') == std::string::npos) {
                EXPECT_EQ(cut.substr(0, dash), t.substr(0, static_cast<std::size_t>(d))) << value;
                EXPECT_EQ(dash, static_cast<std::size_t>(d)) << value;
                // find gives the largest possible size when there is no point, so min then takes
                // the whole length. For 1234567 at 3 this is 7, and 7 - 3 = 4 must follow "-e".
                std::size_t integer_digits = std::min(t.find('.'), t.size());
                EXPECT_EQ(cut.substr(dash + 2), std::to_string(integer_digits - static_cast<std::size_t>(d)))
                    << value << " d=" << d;
            } else if (t.find('.') == std::string::npos || cut == t) {
                EXPECT_EQ(cut, t) << value << " d=" << d;
            } else {
                // A point-and-decimals cut: a prefix of the integer part, then the
                // point and some of the decimals.
                auto point = t.find('.');
                auto cut_point = cut.find('.');
                // Must stop the test here, because the comparisons below use this position as an
                // offset into cut.
                ASSERT_NE(cut_point, std::string::npos) << value << " " << cut;
                // For 12.3456 cut to 12.3, this compares ".3" with the same stretch of the full
                // text, and the next line compares the "12" in front of the point.
                EXPECT_EQ(t.compare(point, cut.size() - cut_point, cut, cut_point), 0) << value << " " << cut;
                EXPECT_EQ(t.compare(0, cut_point, cut, 0, cut_point), 0) << value << " " << cut;
            }
        }
    }
}

}  // namespace
