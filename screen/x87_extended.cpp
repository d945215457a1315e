#include "x87_extended.h"

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#if LDBL_MANT_DIG == 113
// long double is binary128 here: its library functions are the wide ones.
#define LORPAVIN_WIDE_LONG_DOUBLE 1
#elif defined(__SIZEOF_FLOAT128__) && defined(__GLIBC__)
// The C library's binary128 functions; __float128 is the type they take.
extern "C" {
__extension__ __float128 sinf128(__float128);
__extension__ __float128 cosf128(__float128);
__extension__ __float128 atanf128(__float128);
}
#else
#error "sin, cos and atan of the x87 extended format need a binary128 type"
#endif

namespace screen {

namespace {

__extension__ typedef unsigned __int128 u128;

#ifdef LORPAVIN_WIDE_LONG_DOUBLE
using Wide = long double;
Wide wide_sin(Wide x) { return sinl(x); }
Wide wide_cos(Wide x) { return cosl(x); }
Wide wide_atan(Wide x) { return atanl(x); }
#else
__extension__ typedef __float128 Wide;
Wide wide_sin(Wide x) { return sinf128(x); }
Wide wide_cos(Wide x) { return cosf128(x); }
Wide wide_atan(Wide x) { return atanf128(x); }
#endif
static_assert(sizeof(Wide) == 16);

constexpr int bias = 16383;
constexpr std::uint16_t exponent_mask = 0x7fff;
constexpr std::uint16_t sign_mask = 0x8000;
constexpr std::uint64_t integer_bit = 1ULL << 63;
constexpr std::uint64_t quiet_bit = 1ULL << 62;

std::uint16_t sign_field(bool negative) { return negative ? sign_mask : 0; }

X87Extended zero(bool negative) { return X87Extended::from_bits(sign_field(negative), 0); }
X87Extended infinity(bool negative) {
    return X87Extended::from_bits(sign_field(negative) | exponent_mask, integer_bit);
}
// The x87's answer to an invalid operation, the "real indefinite".
X87Extended default_nan() {
    return X87Extended::from_bits(sign_mask | exponent_mask, integer_bit | quiet_bit);
}

bool negative(X87Extended x) { return (x.sign_exponent() & sign_mask) != 0; }
int exponent_field(X87Extended x) { return x.sign_exponent() & exponent_mask; }
bool is_zero(X87Extended x) { return exponent_field(x) == 0 && x.significand() == 0; }
bool is_infinite(X87Extended x) {
    return exponent_field(x) == exponent_mask && (x.significand() & ~integer_bit) == 0;
}
// Unnormals (an exponent with no integer bit) are invalid operands on the x87,
// and are treated as NaNs here.
bool is_nan_or_invalid(X87Extended x) {
    if (exponent_field(x) == exponent_mask) return !is_infinite(x);
    return exponent_field(x) != 0 && (x.significand() & integer_bit) == 0;
}

// A finite non-zero value as significand * 2^exponent, the significand's top bit set.
struct Parts {
    bool negative;
    int exponent;
    std::uint64_t significand;
};

Parts parts(X87Extended x) {
    Parts p{negative(x), exponent_field(x) - bias - 63, x.significand()};
    if (exponent_field(x) == 0) {
        p.exponent = 1 - bias - 63;
        int shift = std::countl_zero(p.significand);
        p.significand <<= shift;
        p.exponent -= shift;
    }
    return p;
}

int leading_zeros(u128 m) {
    auto high = static_cast<std::uint64_t>(m >> 64);
    return high != 0 ? std::countl_zero(high) : 64 + std::countl_zero(static_cast<std::uint64_t>(m));
}

// m rounded to nearest, ties to even, after dropping its low `drop` bits.
u128 round_off(u128 m, int drop) {
    if (drop <= 0) return m;
    if (drop >= 128) return drop == 128 && m > (static_cast<u128>(1) << 127) ? 1 : 0;
    u128 kept = m >> drop;
    u128 rest = m - (kept << drop);
    u128 half = static_cast<u128>(1) << (drop - 1);
    if (rest > half || (rest == half && (kept & 1) != 0)) ++kept;
    return kept;
}

// The value m * 2^exponent (m non-zero) rounded once to the format. A caller
// that lost bits below m's lowest ORs them into that bit, leaving at least two
// bits between it and the rounding place.
X87Extended round_to_format(bool is_negative, u128 m, int exponent) {
    int shift = leading_zeros(m);
    m <<= shift;
    exponent -= shift;
    int biased = exponent + 127 + bias;  // of m's top bit
    if (biased >= 1) {
        u128 kept = round_off(m, 64);
        if ((kept >> 64) != 0) {
            kept >>= 1;
            ++biased;
        }
        if (biased >= exponent_mask) return infinity(is_negative);
        return X87Extended::from_bits(sign_field(is_negative) | static_cast<std::uint16_t>(biased),
                                      static_cast<std::uint64_t>(kept));
    }
    // Denormal: the significand's last place is fixed at 2^(1 - bias - 63).
    auto kept = static_cast<std::uint64_t>(round_off(m, 64 + 1 - biased));
    std::uint16_t field = (kept & integer_bit) != 0 ? 1 : 0;
    return X87Extended::from_bits(sign_field(is_negative) | field, kept);
}

// The NaN an operation with a NaN operand gives: that operand made quiet; of
// two, the one with the larger significand.
X87Extended propagated_nan(X87Extended a, X87Extended b) {
    auto quiet = [](X87Extended x) {
        if (!is_nan_or_invalid(x) || exponent_field(x) != exponent_mask) return default_nan();
        return X87Extended::from_bits(x.sign_exponent(), x.significand() | quiet_bit);
    };
    bool a_nan = is_nan_or_invalid(a), b_nan = is_nan_or_invalid(b);
    if (a_nan && b_nan) {
        X87Extended qa = quiet(a), qb = quiet(b);
        std::uint64_t sa = qa.significand(), sb = qb.significand();
        if (sa != sb) return sa > sb ? qa : qb;
        return negative(qa) ? qb : qa;
    }
    return quiet(a_nan ? a : b);
}

X87Extended add(X87Extended a, X87Extended b) {
    if (is_nan_or_invalid(a) || is_nan_or_invalid(b)) return propagated_nan(a, b);
    if (is_infinite(a)) return is_infinite(b) && negative(a) != negative(b) ? default_nan() : a;
    if (is_infinite(b)) return b;
    if (is_zero(a) && is_zero(b)) return zero(negative(a) && negative(b));
    if (is_zero(a)) return b;
    if (is_zero(b)) return a;
    Parts p = parts(a), q = parts(b);
    if (q.exponent > p.exponent || (q.exponent == p.exponent && q.significand > p.significand))
        std::swap(p, q);
    u128 larger = static_cast<u128>(p.significand) << 62;
    u128 smaller = static_cast<u128>(q.significand) << 62;
    int distance = p.exponent - q.exponent;
    if (distance >= 127) {
        smaller = 1;
    } else if (distance > 0) {
        bool lost = (smaller & ((static_cast<u128>(1) << distance) - 1)) != 0;
        smaller = (smaller >> distance) | (lost ? 1 : 0);
    }
    if (p.negative == q.negative) return round_to_format(p.negative, larger + smaller, p.exponent - 62);
    u128 difference = larger - smaller;
    if (difference == 0) return zero(false);
    return round_to_format(p.negative, difference, p.exponent - 62);
}

u128 integer_square_root(u128 value, u128& remainder) {
    u128 root = 0;
    u128 bit = static_cast<u128>(1) << 126;
    while (bit > value) bit >>= 2;
    while (bit != 0) {
        if (value >= root + bit) {
            value -= root + bit;
            root = (root >> 1) + bit;
        } else {
            root >>= 1;
        }
        bit >>= 2;
    }
    remainder = value;
    return root;
}

// Between the x87 format and binary128, whose exponent has the same width and
// bias: every x87 value, denormals included, is a binary128 value.
Wide to_wide(X87Extended x) {
    u128 bits = (static_cast<u128>(x.sign_exponent()) << 112) |
                (static_cast<u128>(x.significand() & ~integer_bit) << 49);
    Wide w;
    std::memcpy(&w, &bits, sizeof w);
    return w;
}

X87Extended from_wide(Wide w) {
    u128 bits;
    std::memcpy(&bits, &w, sizeof bits);
    bool is_negative = (bits >> 127) != 0;
    int field = static_cast<int>(bits >> 112) & exponent_mask;
    u128 fraction = bits & ((static_cast<u128>(1) << 112) - 1);
    if (field == exponent_mask) {
        if (fraction == 0) return infinity(is_negative);
        return X87Extended::from_bits(sign_field(is_negative) | exponent_mask,
                                      integer_bit | quiet_bit | static_cast<std::uint64_t>(fraction >> 49));
    }
    if (field == 0 && fraction == 0) return zero(is_negative);
    if (field == 0) return round_to_format(is_negative, fraction, 1 - bias - 112);
    return round_to_format(is_negative, fraction | (static_cast<u128>(1) << 112), field - bias - 112);
}

// Rounded to a binary format with `precision` bits whose normal numbers start at
// 2^min_exponent; overflow gives infinity.
template <typename F>
F to_binary(X87Extended x, int precision, int min_exponent) {
    const bool is_negative = negative(x);
    if (is_zero(x)) return is_negative ? -F{0} : F{0};
    if (is_infinite(x)) return is_negative ? -INFINITY : INFINITY;
    if (is_nan_or_invalid(x)) return std::copysign(std::numeric_limits<F>::quiet_NaN(), is_negative ? -1 : 1);
    Parts p = parts(x);
    int drop = 64 - precision;
    int leading = p.exponent + 63;
    if (leading < min_exponent) drop += min_exponent - leading;
    auto kept = static_cast<std::uint64_t>(round_off(p.significand, drop));
    // Exact: kept has at most precision + 1 bits and lands on the format's grid.
    F magnitude = std::ldexp(static_cast<F>(kept), p.exponent + drop);
    return is_negative ? -magnitude : magnitude;
}

template <typename F>
X87Extended from_binary(F value) {
    const bool is_negative = std::signbit(value);
    if (value == 0) return zero(is_negative);
    if (std::isinf(value)) return infinity(is_negative);
    if (std::isnan(value)) return default_nan();
    int exponent = 0;
    F fraction = std::frexp(std::fabs(value), &exponent);
    // Every float and double significand is a whole number below 2^64.
    auto whole = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
    return round_to_format(is_negative, whole, exponent - 64);
}

}  // namespace

X87Extended X87Extended::from_bits(std::uint16_t sign_exponent, std::uint64_t significand) {
    X87Extended x;
    x.sign_exponent_ = sign_exponent;
    x.significand_ = significand;
    return x;
}

X87Extended::X87Extended(float value) : X87Extended(from_binary(value)) {}
X87Extended::X87Extended(double value) : X87Extended(from_binary(value)) {}

X87Extended::X87Extended(long double value) {
#ifdef LORPAVIN_WIDE_LONG_DOUBLE
    *this = from_wide(value);
#elif LDBL_MANT_DIG == 64
    std::memcpy(&significand_, &value, sizeof significand_);
    std::memcpy(&sign_exponent_, reinterpret_cast<const char*>(&value) + 8, sizeof sign_exponent_);
#else
#error "no conversion from this long double"
#endif
}

X87Extended X87Extended::from_unsigned(std::uint64_t value) {
    return value == 0 ? zero(false) : round_to_format(false, value, 0);
}

X87Extended X87Extended::from_signed(std::int64_t value) {
    if (value == 0) return zero(false);
    std::uint64_t magnitude =
        value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    return round_to_format(value < 0, magnitude, 0);
}

X87Extended::operator float() const { return to_binary<float>(*this, FLT_MANT_DIG, FLT_MIN_EXP - 1); }
X87Extended::operator double() const { return to_binary<double>(*this, DBL_MANT_DIG, DBL_MIN_EXP - 1); }

std::int64_t X87Extended::truncated_integer() const {
    if (is_nan_or_invalid(*this)) return INT64_MIN;
    if (is_zero(*this)) return 0;
    const bool is_negative = negative(*this);
    if (is_infinite(*this)) return is_negative ? INT64_MIN : INT64_MAX;
    Parts p = parts(*this);
    int leading = p.exponent + 63;
    if (leading < 0) return 0;
    if (leading >= 63) return is_negative ? INT64_MIN : INT64_MAX;
    auto magnitude = static_cast<std::int64_t>(p.significand >> (63 - leading));
    return is_negative ? -magnitude : magnitude;
}

X87Extended operator+(X87Extended a, X87Extended b) { return add(a, b); }
X87Extended operator-(X87Extended a, X87Extended b) {
    // Subtracting a NaN gives that NaN, not its negation.
    return add(a, is_nan_or_invalid(b) ? b : -b);
}

X87Extended operator*(X87Extended a, X87Extended b) {
    if (is_nan_or_invalid(a) || is_nan_or_invalid(b)) return propagated_nan(a, b);
    const bool is_negative = negative(a) != negative(b);
    if (is_infinite(a) || is_infinite(b)) {
        return is_zero(a) || is_zero(b) ? default_nan() : infinity(is_negative);
    }
    if (is_zero(a) || is_zero(b)) return zero(is_negative);
    Parts p = parts(a), q = parts(b);
    return round_to_format(is_negative, static_cast<u128>(p.significand) * q.significand,
                           p.exponent + q.exponent);
}

X87Extended operator/(X87Extended a, X87Extended b) {
    if (is_nan_or_invalid(a) || is_nan_or_invalid(b)) return propagated_nan(a, b);
    const bool is_negative = negative(a) != negative(b);
    if (is_infinite(a)) return is_infinite(b) ? default_nan() : infinity(is_negative);
    if (is_infinite(b)) return zero(is_negative);
    if (is_zero(b)) return is_zero(a) ? default_nan() : infinity(is_negative);
    if (is_zero(a)) return zero(is_negative);
    Parts p = parts(a), q = parts(b);
    // Two steps of 64 quotient bits each, the first of them with its top bit set.
    int shift = p.significand < q.significand ? 64 : 63;
    u128 numerator = static_cast<u128>(p.significand) << shift;
    u128 high = numerator / q.significand;
    u128 remainder = numerator - high * q.significand;
    u128 low = (remainder << 64) / q.significand;
    remainder = (remainder << 64) - low * q.significand;
    u128 quotient = (high << 64) | low | (remainder != 0 ? 1 : 0);
    return round_to_format(is_negative, quotient, p.exponent - q.exponent - shift - 64);
}

std::partial_ordering operator<=>(X87Extended a, X87Extended b) {
    if (is_nan_or_invalid(a) || is_nan_or_invalid(b)) return std::partial_ordering::unordered;
    if (is_zero(a) && is_zero(b)) return std::partial_ordering::equivalent;
    if (negative(a) != negative(b)) {
        return negative(a) ? std::partial_ordering::less : std::partial_ordering::greater;
    }
    // Magnitudes order as their exponent and significand together.
    auto magnitude = [](X87Extended x) {
        return static_cast<u128>(exponent_field(x)) << 64 | x.significand();
    };
    u128 m = magnitude(a), n = magnitude(b);
    if (m == n) return std::partial_ordering::equivalent;
    return (m < n) != negative(a) ? std::partial_ordering::less : std::partial_ordering::greater;
}

bool isnan(X87Extended x) { return is_nan_or_invalid(x); }
bool isfinite(X87Extended x) { return exponent_field(x) != exponent_mask && !is_nan_or_invalid(x); }
bool signbit(X87Extended x) { return negative(x); }
X87Extended fabs(X87Extended x) {
    return X87Extended::from_bits(x.sign_exponent() & exponent_mask, x.significand());
}

X87Extended sqrt(X87Extended x) {
    if (is_nan_or_invalid(x)) return propagated_nan(x, x);
    if (is_zero(x)) return x;
    if (negative(x)) return default_nan();
    if (is_infinite(x)) return x;
    Parts p = parts(x);
    // An even power of two, and the radicand's top bit at 127 or 126.
    int shift = (p.exponent - 64) % 2 == 0 ? 64 : 63;
    u128 radicand = static_cast<u128>(p.significand) << shift;
    u128 remainder = 0;
    u128 root = integer_square_root(radicand, remainder);
    // The exact root is root + f with 0 <= f < 1 and never f = 1/2: f > 1/2
    // exactly when the remainder exceeds the root.
    u128 guard = remainder > root ? 3 : remainder != 0 ? 1 : 0;
    return round_to_format(false, (root << 2) | guard, (p.exponent - shift) / 2 - 2);
}

X87Extended trunc(X87Extended x) {
    if (!isfinite(x) || is_zero(x)) return x;
    Parts p = parts(x);
    int leading = p.exponent + 63;
    if (leading >= 63) return x;
    if (leading < 0) return zero(p.negative);
    std::uint64_t whole = p.significand & ~((integer_bit >> leading) - 1);
    return round_to_format(p.negative, whole, p.exponent);
}

X87Extended nearbyint(X87Extended x) {
    if (!isfinite(x) || is_zero(x)) return x;
    Parts p = parts(x);
    if (p.exponent >= 0) return x;
    auto whole = static_cast<std::uint64_t>(round_off(p.significand, -p.exponent));
    return whole == 0 ? zero(p.negative) : round_to_format(p.negative, whole, 0);
}

X87Extended sin(X87Extended x) { return from_wide(wide_sin(to_wide(x))); }
X87Extended cos(X87Extended x) { return from_wide(wide_cos(to_wide(x))); }
X87Extended atan(X87Extended x) { return from_wide(wide_atan(to_wide(x))); }

}  // namespace screen
