// The software x87 format against the x87 itself. Where long double is the x87
// format, every operation on the same operands must give the same ten bytes as
// long double on this machine, and the checked-in vectors must be the x87's own
// results; elsewhere the software format is checked against those vectors.
#include "screen/x87_extended.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "x87/vector_format.h"

#ifndef X87_RANDOM_PAIRS
// The build may define its own count; this default applies only when it does not. Each round makes
// one check_unary and one check_binary call.
#define X87_RANDOM_PAIRS 300'000
#endif

namespace {

using screen::X87Extended;
using x87_operands::Bits;

// The x87 build adds an overload of soft for long double, so the argument's type picks which
// conversion runs.
X87Extended soft(Bits x) { return X87Extended::from_bits(x.sign_exponent, x.significand); }
Bits bits_of(X87Extended x) { return {x.sign_exponent(), x.significand()}; }
std::string bits(X87Extended x) { return x87_operands::text(bits_of(x)); }

// NaNs too bit for bit: which NaN an operation gives, quiet or the default one.
::testing::AssertionResult same_bits(X87Extended expected, X87Extended actual) {
    // The ten bytes are compared as text because == on the values would not do: a NaN is unequal
    // to itself, and 0 equals -0.
    if (bits(expected) == bits(actual)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "x87 " << bits(expected) << ", software " << bits(actual);
}

std::vector<std::string> words_of(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// EXPECT is used since an ASSERT cannot stand in a function that returns a value. When the word
// does not parse, x stays zero, the failure is recorded and the caller goes on with 0.
X87Extended parsed(const std::string& word) {
    Bits x{};
    EXPECT_TRUE(x87_operands::parse(word, x)) << word;
    return soft(x);
}

// With a NaN on either side the first three comparisons are false, which leaves u. The letters and
// their order must stay those of binary_line, which wrote the expected ones.
char order(X87Extended a, X87Extended b) { return a < b ? '<' : a == b ? '=' : a > b ? '>' : 'u'; }

// The bit pattern keeps -0 (80000000) apart from 0 (00000000). NaNs become the one word nan, so
// their sign and payload are not compared here.
std::string float_bits(X87Extended x) {
    const auto f = static_cast<float>(x);
    std::uint32_t b = 0;
    std::memcpy(&b, &f, 4);
    char text[16];
    std::snprintf(text, sizeof text, "%08x", b);
    return std::isnan(f) ? "nan" : text;
}
std::string double_bits(X87Extended x) {
    const auto d = static_cast<double>(x);
    std::uint64_t b = 0;
    std::memcpy(&b, &d, 8);
    char text[24];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(b));
    return std::isnan(d) ? "nan" : text;
}
// Puts a recorded NaN pattern into the same word that float_bits and double_bits give, so that the
// two texts can be equal.
std::string nan_or(const std::string& bits_text, bool nan) { return nan ? "nan" : bits_text; }

// One line of vectors.txt checked against the software format. sin, cos and
// atan must give the x87's result stored in single precision, and come within
// two units in the last place of its 64-bit result.
void check_vector(const std::string& line) {
    const auto w = words_of(line);
    ASSERT_FALSE(w.empty());
    const X87Extended a = parsed(w[1]);
    if (w[0] == "b") {
        // Eight words: the tag, two operands, four results and the order.
        ASSERT_EQ(w.size(), 8u) << line;
        const X87Extended b = parsed(w[2]);
        EXPECT_TRUE(same_bits(parsed(w[3]), a + b)) << line;
        EXPECT_TRUE(same_bits(parsed(w[4]), a - b)) << line;
        EXPECT_TRUE(same_bits(parsed(w[5]), a * b)) << line;
        EXPECT_TRUE(same_bits(parsed(w[6]), a / b)) << line;
        EXPECT_EQ(w[7][0], order(a, b)) << line;
        return;
    }
    ASSERT_EQ(w[0], "u") << line;
    // Eleven words: the tag, the operand and nine results.
    ASSERT_EQ(w.size(), 11u) << line;
    EXPECT_TRUE(same_bits(parsed(w[2]), sqrt(a))) << line;
    EXPECT_TRUE(same_bits(parsed(w[3]), trunc(a))) << line;
    EXPECT_TRUE(same_bits(parsed(w[4]), nearbyint(a))) << line;
    // One flag serves both widths, as a value that is a NaN in float is a NaN in double too.
    const bool float_nan = std::isnan(static_cast<float>(a));
    EXPECT_EQ(nan_or(w[5], float_nan), float_bits(a)) << line;
    EXPECT_EQ(nan_or(w[6], float_nan), double_bits(a)) << line;
    // The cast is made only where a number was recorded, since int64 cannot hold the others.
    // unary_line tests for a magnitude strictly below 2^63, so -2^63 is recorded as - as well,
    // although int64 could hold it.
    if (w[7] != "-") {
        EXPECT_EQ(w[7], std::to_string(static_cast<std::int64_t>(a))) << line;
    }
    // The order here must follow words 8, 9 and 10 of the line, which the loop reads as w[8 + i].
    const X87Extended results[] = {sin(a), cos(a), atan(a)};
    for (int i = 0; i < 3; ++i) {
        const X87Extended x87 = parsed(w[8 + i]);
        // A NaN would fail the distance test below even against another NaN, so here it is enough
        // that both are NaNs.
        if (isnan(x87)) {
            EXPECT_TRUE(isnan(results[i])) << line;
            continue;
        }
        EXPECT_EQ(float_bits(x87), float_bits(results[i])) << line;
        // The constant is 2^-62, so the bound is relative to the result: two units in the last
        // place for a significand of 1.0, nearly four for one just below 2. For a result of zero
        // the bound is zero, and the software must give zero too.
        EXPECT_LE(fabs(x87 - results[i]), fabs(x87) * X87Extended::from_bits(16383 - 62, 1ULL << 63)) << line;
    }
}

std::vector<std::string> vector_lines() {
    // The path is a macro set by the build. A file that does not open gives an empty list and no
    // error here.
    std::ifstream in(LORPAVIN_X87_VECTORS);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(X87Extended, TheX87sVectorsGiveTheSameBits) {
    const auto lines = vector_lines();
    // Catches a file that was not found or was cut short. make_vectors.cpp writes three lines for
    // each of 88 special values, then 250 and 200 more, 714 in all.
    ASSERT_GT(lines.size(), 500u) << LORPAVIN_X87_VECTORS;
    for (const auto& line : lines) {
        check_vector(line);
        // An ASSERT in check_vector returns only from check_vector, and its EXPECTs do not return
        // at all. Without this test one broken operation could report hundreds of lines.
        if (HasFailure()) return;
    }
}

#if LDBL_MANT_DIG == 64
// ---------------------------------------------------------------------------
// On the x87 itself.

// NaNs are alike whatever their payload; everything else bit for bit.
::testing::AssertionResult same(X87Extended expected, X87Extended actual) {
    // Used where the value matters and not the kind of NaN; the exact NaN bits are left to
    // same_bits.
    if (isnan(expected) && isnan(actual)) return ::testing::AssertionSuccess();
    if (bits(expected) == bits(actual)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "x87 " << bits(expected) << " (" << static_cast<double>(expected)
                                         << "), software " << bits(actual);
}

// The significand fills the first eight bytes and the sign and exponent the next two. Copying
// bytes, instead of computing the value, lets invalid encodings reach the x87 as they are.
long double hard(Bits x) {
    long double v = 0;
    std::memcpy(&v, &x.significand, 8);
    std::memcpy(reinterpret_cast<char*>(&v) + 8, &x.sign_exponent, 2);
    return v;
}
long double hard(X87Extended x) { return hard(bits_of(x)); }
// The inverse of hard, again by copying bytes. It does not go through the X87Extended constructor
// from long double, so that constructor can itself be checked against it.
X87Extended soft(long double v) {
    Bits x{};
    std::memcpy(&x.significand, &v, 8);
    std::memcpy(&x.sign_exponent, reinterpret_cast<const char*>(&v) + 8, 2);
    return soft(x);
}

// A failed ASSERT leaves only this function, so callers that loop must ask HasFatalFailure
// themselves.
void check_binary(Bits a, Bits b) {
    const X87Extended sa = soft(a), sb = soft(b);
    volatile long double x = hard(a), y = hard(b);  // evaluated at run time, on the x87
    const std::string operands = bits(sa) + ", " + bits(sb);
    ASSERT_TRUE(same(soft(x + y), sa + sb)) << "+ " << operands;
    ASSERT_TRUE(same(soft(x - y), sa - sb)) << "- " << operands;
    ASSERT_TRUE(same(soft(x * y), sa * sb)) << "* " << operands;
    ASSERT_TRUE(same(soft(x / y), sa / sb)) << "/ " << operands;
    // With a NaN operand the x87 side of all four comparisons is false, so the software must
    // answer false to each as well.
    ASSERT_EQ(x < y, sa < sb) << operands;
    ASSERT_EQ(x <= y, sa <= sb) << operands;
    ASSERT_EQ(x == y, sa == sb) << operands;
    ASSERT_EQ(x > y, sa > sb) << operands;
}

void check_unary(Bits a) {
    const X87Extended s = soft(a);
    volatile long double x = hard(a);
    ASSERT_TRUE(same(soft(std::sqrt(x)), sqrt(s))) << "sqrt " << bits(s);
    ASSERT_TRUE(same(soft(std::trunc(x)), trunc(s))) << "trunc " << bits(s);
    ASSERT_TRUE(same(soft(std::nearbyint(x)), nearbyint(s))) << "nearbyint " << bits(s);
    ASSERT_TRUE(same(soft(std::fabs(x)), fabs(s))) << bits(s);
    ASSERT_TRUE(same(soft(-x), -s)) << bits(s);
    const float f = static_cast<float>(x);
    const double d = static_cast<double>(x);
    const float sf = static_cast<float>(s);
    const double sd = static_cast<double>(s);
    // Converted NaNs need only be NaNs. Other results are compared by their bytes, since == would
    // accept 0 for the -0 that a tiny negative value becomes as a float.
    if (std::isnan(f)) {
        ASSERT_TRUE(std::isnan(sf) && std::isnan(sd)) << bits(s);
    } else {
        ASSERT_EQ(std::memcmp(&f, &sf, sizeof f), 0) << "float of " << bits(s) << ": " << f << " " << sf;
        ASSERT_EQ(std::memcmp(&d, &sd, sizeof d), 0) << "double of " << bits(s) << ": " << d << " " << sd;
    }
    // Converting a value outside int64's range is undefined in C++, and a NaN fails this
    // comparison too, so neither reaches the casts.
    if (std::fabs(x) < 0x1p63L) {
        ASSERT_EQ(static_cast<std::int64_t>(x), static_cast<std::int64_t>(s)) << bits(s);
    }
    // As the x87's own comparisons and arithmetic tell them.
    ASSERT_EQ(!(x == x), isnan(s)) << bits(s);
    // Infinity minus itself is a NaN, as is a NaN minus itself, so the difference is 0 only for
    // finite values.
    ASSERT_EQ(x - x == 0, isfinite(s)) << bits(s);
    ASSERT_EQ(std::signbit(x), signbit(s)) << bits(s);
}

// The 88 values make 7744 ordered pairs, so each subtraction and division is also tried with its
// operands exchanged.
TEST(X87Extended, SpecialValuesInEveryPairAndOperation) {
    const auto values = x87_operands::special_values();
    for (Bits a : values) {
        check_unary(a);
        for (Bits b : values) check_binary(a, b);
        if (HasFatalFailure()) return;
    }
}

// NaN operands, quiet and signalling, and the invalid encodings: the NaN
// each pair gives, bit for bit.
TEST(X87Extended, NaNsAreTheX87s) {
    const auto values = x87_operands::special_values();
    for (Bits a : values) {
        for (Bits b : values) {
            // Both orders of a pair come up in these loops, which matters because the NaN returned
            // may depend on which side an operand stands.
            volatile long double x = hard(a), y = hard(b);
            const std::string operands = bits(soft(a)) + ", " + bits(soft(b));
            ASSERT_TRUE(same_bits(soft(x + y), soft(a) + soft(b))) << "+ " << operands;
            ASSERT_TRUE(same_bits(soft(x - y), soft(a) - soft(b))) << "- " << operands;
            ASSERT_TRUE(same_bits(soft(x * y), soft(a) * soft(b))) << "* " << operands;
            ASSERT_TRUE(same_bits(soft(x / y), soft(a) / soft(b))) << "/ " << operands;
        }
        volatile long double x = hard(a);
        ASSERT_TRUE(same_bits(soft(std::sqrt(x)), sqrt(soft(a)))) << "sqrt " << bits(soft(a));
    }
}

TEST(X87Extended, RandomOperandsGiveTheSameBits) {
    // A fixed seed gives the same operands on each run, so a failure can be repeated. It differs
    // from the seed in make_vectors.cpp, which draws its pairs by the same steps.
    x87_operands::Operands operands(20261224);
    for (int i = 0; i < X87_RANDOM_PAIRS; ++i) {
        const Bits a = operands.next();
        // About a third of the pairs are close neighbours, where subtraction cancels most digits.
        // A quarter then get equal exponents, where the significands alone decide the comparison
        // if the signs agree.
        Bits b = operands.pick(3) == 0 ? operands.near(a) : operands.next();
        if (operands.pick(4) == 0) b = x87_operands::Operands::same_binade(a, b);
        check_unary(a);
        check_binary(a, b);
        if (HasFatalFailure()) return;
    }
}

TEST(X87Extended, ConversionsFromTheBuiltInTypesAreExact) {
    x87_operands::Operands operands(7);
    for (int i = 0; i < 100'000; ++i) {
        // The same 64 random bits are read as a double, an unsigned and a signed integer, and
        // their low half as a float and an int. Infinities, NaNs and denormals can thus turn up
        // among the floating-point values.
        std::uint64_t r = operands.raw();
        double d;
        float f;
        auto r32 = static_cast<std::uint32_t>(r);
        std::memcpy(&d, &r, sizeof d);
        std::memcpy(&f, &r32, sizeof f);
        ASSERT_TRUE(same(soft(static_cast<long double>(d)), X87Extended(d))) << d;
        ASSERT_TRUE(same(soft(static_cast<long double>(f)), X87Extended(f))) << f;
        // The shift by 0 to 63 places spreads the integers over all magnitudes and keeps the sign:
        // a shift of 63 leaves 0 or -1.
        const auto i64 = static_cast<std::int64_t>(r) >> operands.pick(64);
        ASSERT_TRUE(same(soft(static_cast<long double>(i64)), X87Extended(i64))) << i64;
        ASSERT_TRUE(same(soft(static_cast<long double>(r)), X87Extended(r))) << r;
        ASSERT_TRUE(
            same(soft(static_cast<long double>(static_cast<int>(r32))), X87Extended(static_cast<int>(r32))));
    }
    for (int i = 0; i < 1000; ++i) {
        const long double x = hard(operands.next());
        ASSERT_TRUE(same(soft(x), X87Extended(x)));
    }
    // The ends of the ranges, which random draws would hardly hit. The magnitude of INT64_MIN,
    // 2^63, does not fit in an int64, and UINT64_MAX needs all 64 bits of the significand.
    ASSERT_TRUE(same(soft(static_cast<long double>(INT64_MIN)), X87Extended(INT64_MIN)));
    ASSERT_TRUE(same(soft(static_cast<long double>(UINT64_MAX)), X87Extended(UINT64_MAX)));
}

// sin, cos and atan as the x87 and the C library give them, the software's
// within two units in the last place and the same after storing.
::testing::AssertionResult close(long double x87, X87Extended software) {
    if (std::isnan(x87) && isnan(software)) return ::testing::AssertionSuccess();
    // If just one side is a NaN, the != is true and the check fails. LDBL_EPSILON is 2^-63 here,
    // so the bound is the 2^-62 of check_vector.
    if (static_cast<float>(x87) != static_cast<float>(software) ||
        !(std::fabs(x87 - hard(software)) <= 2 * std::fabs(x87) * LDBL_EPSILON)) {
        return ::testing::AssertionFailure() << "x87 " << bits(soft(x87)) << ", software " << bits(software);
    }
    return ::testing::AssertionSuccess();
}

// The arguments the programs give: angles up to 90 degrees in radians, and
// ratios over all magnitudes.
TEST(X87Extended, SinCosAndAtanAgreeWithTheX87AfterStoring) {
    x87_operands::Operands operands(11);
    int differing = 0, differing_bits = 0;
    std::uint64_t farthest = 0;  // in units of the last place
    const int count = 200'000;
    for (int i = 0; i < count; ++i) {
        // The shift leaves 53 bits, scaled to at least 0 and below 1; 1.5708 is just above pi / 2.
        const long double angle = std::ldexp(static_cast<long double>(operands.raw() >> 11), -53) * 1.5708L;
        // Adding 1 keeps the ratio from being zero. The power of two runs from -104 to -25, so
        // ratios lie between 2^-104 and 2^39.
        const long double ratio = std::ldexp(static_cast<long double>(operands.raw()) + 1,
                                             -64 - 40 + static_cast<int>(operands.pick(80)));
        const struct {
            long double x87;
            X87Extended software;
        } results[] = {{std::sin(angle), sin(soft(angle))},
                       {std::cos(angle), cos(soft(angle))},
                       {std::atan(ratio), atan(soft(ratio))}};
        for (const auto& r : results) {
            // The exclusive or marks the bits that differ, which is not the distance: 0x7fff and
            // 0x8000 are one unit apart but differ in 16 bits. The distance is therefore measured
            // separately, and only where sign and exponent agree, as significands of different
            // exponents are not on one scale.
            const std::uint64_t difference = soft(r.x87).significand() ^ r.software.significand();
            if (difference != 0 || soft(r.x87).sign_exponent() != r.software.sign_exponent()) ++differing;
            differing_bits += std::popcount(difference);
            if (soft(r.x87).sign_exponent() == r.software.sign_exponent()) {
                const std::uint64_t x = soft(r.x87).significand(), y = r.software.significand();
                farthest = std::max(farthest, x > y ? x - y : y - x);
            }
            // This alone decides the test; the counts above are only printed, and only when each
            // result has passed.
            ASSERT_TRUE(close(r.x87, r.software))
                << static_cast<double>(angle) << " " << static_cast<double>(ratio);
        }
    }
    std::printf(
        "sin, cos and atan: %d of %d differ in their 64-bit results, in %d bits, by at most %llu units in "
        "the last place\n",
        differing, 3 * count, differing_bits, static_cast<unsigned long long>(farthest));
}

// Over the whole range the results are the functions' own, as the C library
// gives them from 2^63 on, where the instructions stop.
TEST(X87Extended, SinCosAndAtanOverTheWholeRange) {
    // next gives exponents from 0 to 0x7ffe, so denormals and huge values occur but no infinities
    // or NaNs; those come from the special values in the next test.
    x87_operands::Operands operands(12);
    for (int i = 0; i < 20'000; ++i) {
        const Bits a = operands.next();
        const long double x = hard(a);
        ASSERT_TRUE(close(std::sin(x), sin(soft(a)))) << "sin " << bits(soft(a));
        ASSERT_TRUE(close(std::cos(x), cos(soft(a)))) << "cos " << bits(soft(a));
        ASSERT_TRUE(close(std::atan(x), atan(soft(a)))) << "atan " << bits(soft(a));
    }
}

TEST(X87Extended, SinCosAndAtanOfSpecialValues) {
    for (Bits a : x87_operands::special_values()) {
        const long double x = hard(a);
        ASSERT_TRUE(close(std::atan(x), atan(soft(a)))) << bits(soft(a));
        ASSERT_TRUE(close(std::sin(x), sin(soft(a)))) << bits(soft(a));
        ASSERT_TRUE(close(std::cos(x), cos(soft(a)))) << bits(soft(a));
    }
}

// Each line is made again from its own operands and compared as a whole. A change to the line
// format or to the operations in vector_format.h therefore needs vectors written anew by
// make_vectors.cpp.
TEST(X87Extended, TheVectorsAreTheX87sOwnResults) {
    for (const auto& line : vector_lines()) {
        const auto w = words_of(line);
        const Bits a = bits_of(parsed(w[1]));
        ASSERT_EQ(line, w[0] == "b" ? x87_operands::binary_line(a, bits_of(parsed(w[2])))
                                    : x87_operands::unary_line(a));
    }
}
#endif

}  // namespace
