// The software x87 format against the x87 itself: every operation on the same
// operands must give the same ten bytes as long double on this machine.
#include "x87_extended.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using screen::X87Extended;

static_assert(LDBL_MANT_DIG == 64, "these tests compare with the x87 format of long double");

X87Extended soft(long double value) {
    std::uint64_t significand = 0;
    std::uint16_t sign_exponent = 0;
    std::memcpy(&significand, &value, 8);
    std::memcpy(&sign_exponent, reinterpret_cast<const char*>(&value) + 8, 2);
    return X87Extended::from_bits(sign_exponent, significand);
}

long double hard(X87Extended value) {
    long double x = 0;
    std::uint64_t significand = value.significand();
    std::uint16_t sign_exponent = value.sign_exponent();
    std::memcpy(&x, &significand, 8);
    std::memcpy(reinterpret_cast<char*>(&x) + 8, &sign_exponent, 2);
    return x;
}

std::string bits(X87Extended x) {
    char text[32];
    std::snprintf(text, sizeof text, "%04x:%016llx", x.sign_exponent(),
                  static_cast<unsigned long long>(x.significand()));
    return text;
}

// NaNs are alike whatever their payload; everything else bit for bit.
::testing::AssertionResult same(long double expected, X87Extended actual) {
    if (std::isnan(expected) && isnan(actual)) return ::testing::AssertionSuccess();
    if (bits(soft(expected)) == bits(actual)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "x87 " << bits(soft(expected)) << " ("
                                         << static_cast<double>(expected) << "), software " << bits(actual);
}

// Where float and double reach their denormals and their largest values.
constexpr int single_and_double_edges[] = {16383 - 126, 16383 + 128, 16383 - 1022, 16383 + 1024};

// Operands that reach every case of the rounding: all exponents, denormals,
// runs of ones and zeros in the significand, and close neighbours.
class Operands {
public:
    explicit Operands(std::uint32_t seed) : random_(seed) {}

    long double next() {
        std::uint64_t significand = random_();
        switch (pick(6)) {
            case 0:
                significand = ~0ULL << pick(64);
                break;
            case 1:
                significand = (1ULL << 63) | (1ULL << pick(63));
                break;
            case 2:
                significand |= 0xFFFFFFFF00000000ULL >> pick(40);
                break;
            default:
                break;
        }
        int exponent = 0;
        switch (pick(10)) {
            case 0:
                exponent = static_cast<int>(pick(0x7fff));
                break;  // anywhere
            case 1:
                exponent = 0;
                break;  // denormal
            case 2:
                exponent = static_cast<int>(pick(130));
                break;  // near the denormals
            case 3:
                exponent = 0x7ffe - static_cast<int>(pick(70));
                break;  // near overflow
            case 4:
                exponent = single_and_double_edges[pick(4)] - 30 + static_cast<int>(pick(60));
                break;
            default:
                exponent = 16383 - 70 + static_cast<int>(pick(140));
                break;  // overlapping
        }
        if (exponent == 0) {
            significand &= ~(1ULL << 63);
        } else {
            significand |= 1ULL << 63;
        }
        std::uint16_t sign = pick(2) ? 0x8000 : 0;
        return hard(X87Extended::from_bits(static_cast<std::uint16_t>(sign | exponent), significand));
    }

    // A neighbour of x a few places away, so that sums cancel and quotients tie.
    long double near(long double x) {
        for (auto steps = pick(4); steps > 0; --steps) x = std::nextafter(x, pick(2) ? INFINITY : -INFINITY);
        return x;
    }

    std::uint64_t pick(std::uint64_t n) { return random_() % n; }
    std::uint64_t raw() { return random_(); }

private:
    std::mt19937_64 random_;
};

std::vector<long double> special_values() {
    std::vector<long double> values = {0.0L,
                                       1.0L,
                                       2.0L,
                                       3.0L,
                                       0.5L,
                                       0.1L,
                                       10.0L,
                                       1e10L,
                                       1e-10L,
                                       LDBL_MIN,
                                       LDBL_MAX,
                                       LDBL_TRUE_MIN,
                                       LDBL_MIN - LDBL_TRUE_MIN,
                                       LDBL_EPSILON,
                                       1.0L + LDBL_EPSILON,
                                       1.0L - LDBL_EPSILON / 2,
                                       std::ldexp(1.0L, 64),
                                       std::ldexp(1.0L, 63) + 0.5L,
                                       0.5L + LDBL_EPSILON,
                                       1.5L,
                                       2.5L,
                                       -0.5L,
                                       -1.5L,
                                       32767.5L,
                                       -32768.5L,
                                       FLT_MAX,
                                       FLT_MIN,
                                       FLT_TRUE_MIN,
                                       DBL_MAX,
                                       DBL_MIN,
                                       DBL_TRUE_MIN,
                                       INFINITY,
                                       NAN};
    std::size_t count = values.size();
    for (std::size_t i = 0; i < count; ++i) values.push_back(-values[i]);
    return values;
}

void check_binary(long double a, long double b) {
    X87Extended sa = soft(a), sb = soft(b);
    volatile long double x = a, y = b;  // evaluated at run time, on the x87
    ASSERT_TRUE(same(x + y, sa + sb)) << static_cast<double>(a) << " + " << static_cast<double>(b);
    ASSERT_TRUE(same(x - y, sa - sb)) << static_cast<double>(a) << " - " << static_cast<double>(b);
    ASSERT_TRUE(same(x * y, sa * sb)) << static_cast<double>(a) << " * " << static_cast<double>(b);
    ASSERT_TRUE(same(x / y, sa / sb)) << static_cast<double>(a) << " / " << static_cast<double>(b);
    ASSERT_EQ(x < y, sa < sb);
    ASSERT_EQ(x <= y, sa <= sb);
    ASSERT_EQ(x == y, sa == sb);
    ASSERT_EQ(x > y, sa > sb);
}

void check_unary(long double a) {
    X87Extended s = soft(a);
    volatile long double x = a;
    ASSERT_TRUE(same(std::sqrt(x), sqrt(s))) << "sqrt " << static_cast<double>(a);
    ASSERT_TRUE(same(std::trunc(x), trunc(s))) << "trunc " << static_cast<double>(a);
    ASSERT_TRUE(same(std::nearbyint(x), nearbyint(s))) << "nearbyint " << static_cast<double>(a);
    ASSERT_TRUE(same(std::fabs(x), fabs(s)));
    ASSERT_TRUE(same(-x, -s));
    const float f = static_cast<float>(x);
    const double d = static_cast<double>(x);
    const float sf = static_cast<float>(s);
    const double sd = static_cast<double>(s);
    if (std::isnan(f)) {
        ASSERT_TRUE(std::isnan(sf) && std::isnan(sd));
    } else {
        ASSERT_EQ(std::memcmp(&f, &sf, sizeof f), 0) << "float of " << bits(s) << ": " << f << " " << sf;
        ASSERT_EQ(std::memcmp(&d, &sd, sizeof d), 0) << "double of " << bits(s) << ": " << d << " " << sd;
    }
    if (std::fabs(x) < 0x1p63L) {
        ASSERT_EQ(static_cast<std::int64_t>(x), static_cast<std::int64_t>(s));
    }
    ASSERT_EQ(std::isfinite(x), isfinite(s));
    ASSERT_EQ(std::isnan(x), isnan(s));
    ASSERT_EQ(std::signbit(x), signbit(s));
}

TEST(X87Extended, SpecialValuesInEveryPairAndOperation) {
    const auto values = special_values();
    for (long double a : values) {
        check_unary(a);
        for (long double b : values) check_binary(a, b);
        if (HasFatalFailure()) return;
    }
}

TEST(X87Extended, RandomOperandsGiveTheSameBits) {
    Operands operands(20261224);
    for (int i = 0; i < 300'000; ++i) {
        long double a = operands.next();
        long double b = operands.pick(3) == 0 ? operands.near(a) : operands.next();
        if (operands.pick(4) == 0 && std::isnormal(a) && std::isnormal(b)) {
            b = std::ldexp(b, std::ilogb(a) - std::ilogb(b));  // the same binade
        }
        check_unary(a);
        check_binary(a, b);
        if (HasFatalFailure()) return;
    }
}

TEST(X87Extended, ConversionsFromTheBuiltInTypesAreExact) {
    Operands operands(7);
    for (int i = 0; i < 100'000; ++i) {
        std::uint64_t r = operands.raw();
        double d;
        float f;
        auto r32 = static_cast<std::uint32_t>(r);
        std::memcpy(&d, &r, sizeof d);
        std::memcpy(&f, &r32, sizeof f);
        ASSERT_TRUE(same(static_cast<long double>(d), X87Extended(d))) << d;
        ASSERT_TRUE(same(static_cast<long double>(f), X87Extended(f))) << f;
        const auto i64 = static_cast<std::int64_t>(r) >> operands.pick(64);
        ASSERT_TRUE(same(static_cast<long double>(i64), X87Extended(i64))) << i64;
        ASSERT_TRUE(same(static_cast<long double>(r), X87Extended(r))) << r;
        ASSERT_TRUE(
            same(static_cast<long double>(static_cast<int>(r32)), X87Extended(static_cast<int>(r32))));
    }
    for (int i = 0; i < 1000; ++i) {
        const long double x = operands.next();
        ASSERT_TRUE(same(x, X87Extended(x)));
    }
    ASSERT_TRUE(same(static_cast<long double>(INT64_MIN), X87Extended(INT64_MIN)));
    ASSERT_TRUE(same(static_cast<long double>(UINT64_MAX), X87Extended(UINT64_MAX)));
}

// The x87's fsin, fcos and fpatan are within about one unit in the last place
// over the arguments the programs give them; the software functions are
// rounded from binary128. Both round to the same single-precision value.
TEST(X87Extended, SinCosAndAtanAgreeWithTheX87AfterStoring) {
    Operands operands(11);
    int differing_bits = 0;
    const int count = 200'000;
    for (int i = 0; i < count; ++i) {
        // Angles up to 90 degrees in radians, and ratios over all magnitudes.
        const long double angle = std::ldexp(static_cast<long double>(operands.raw() >> 11), -53) * 1.5708L;
        const long double ratio = std::ldexp(static_cast<long double>(operands.raw()) + 1,
                                             -64 - 40 + static_cast<int>(operands.pick(80)));
        const struct {
            long double x87;
            X87Extended software;
        } results[] = {{std::sin(angle), sin(soft(angle))},
                       {std::cos(angle), cos(soft(angle))},
                       {std::atan(ratio), atan(soft(ratio))}};
        for (const auto& r : results) {
            if (bits(soft(r.x87)) != bits(r.software)) ++differing_bits;
            ASSERT_EQ(static_cast<float>(r.x87), static_cast<float>(r.software))
                << static_cast<double>(angle);
            ASSERT_LE(std::fabs(r.x87 - hard(r.software)), 2 * std::fabs(r.x87) * LDBL_EPSILON);
        }
    }
    std::printf("sin, cos and atan: %d of %d differ in their 64-bit results\n", differing_bits, 3 * count);
}

TEST(X87Extended, SinCosAndAtanOfSpecialValues) {
    for (long double a : special_values()) {
        if (std::isnan(a) || std::fabs(a) > 1e10L)
            continue;  // the x87 reduces large arguments with a 66-bit pi
        ASSERT_TRUE(same(std::atan(a), atan(soft(a)))) << static_cast<double>(a);
        ASSERT_EQ(static_cast<float>(std::sin(a)), static_cast<float>(sin(soft(a))))
            << static_cast<double>(a);
        ASSERT_EQ(static_cast<float>(std::cos(a)), static_cast<float>(cos(soft(a))))
            << static_cast<double>(a);
    }
}

}  // namespace
