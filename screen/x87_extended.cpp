#include "screen/x87_extended.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "two_over_pi.h"

namespace screen {

namespace {

using x87_detail::bias;
constexpr std::uint16_t exponent_mask = 0x7fff;
constexpr std::uint16_t sign_mask = 0x8000;
constexpr std::uint64_t integer_bit = 1ULL << 63;
constexpr std::uint64_t quiet_bit = 1ULL << 62;

std::uint16_t sign_field(bool negative) { return negative ? sign_mask : 0; }

X87Extended zero(bool negative) { return X87Extended::from_bits(sign_field(negative), 0); }
X87Extended one() { return X87Extended::from_bits(bias, integer_bit); }
X87Extended infinity(bool negative) {
    return X87Extended::from_bits(sign_field(negative) | exponent_mask, integer_bit);
}
// The x87's answer to an invalid operation, the "real indefinite".
X87Extended default_nan() {
    return X87Extended::from_bits(sign_mask | exponent_mask, integer_bit | quiet_bit);
}

bool negative(X87Extended x) { return (x.sign_exponent() & sign_mask) != 0; }
int exponent_field(X87Extended x) { return x.sign_exponent() & exponent_mask; }
bool zero_valued(X87Extended x) { return x.is_zero(); }
bool is_infinite(X87Extended x) {
    return exponent_field(x) == exponent_mask && x.significand() == integer_bit;
}
bool nan_or_invalid(X87Extended x) { return x.is_nan_or_invalid(); }

// A finite non-zero value as significand * 2^exponent, the significand's top
// bit set. Denormals and pseudo-denormals have the smallest normal exponent.
struct Unpacked {
    bool negative;
    int exponent;
    std::uint64_t significand;
};

Unpacked unpacked(X87Extended x) {
    Unpacked p{negative(x), exponent_field(x) - bias - 63, x.significand()};
    if (exponent_field(x) == 0) {
        p.exponent = 1 - bias - 63;
        int shift = std::countl_zero(p.significand);
        p.significand <<= shift;
        p.exponent -= shift;
    }
    return p;
}

constexpr Uint128 bit128(int n) { return Uint128(1) << n; }

// m rounded to nearest, ties to even, after dropping its low `drop` bits.
Uint128 round_off(Uint128 m, int drop) {
    if (drop <= 0) return m;
    if (drop >= 128) return drop == 128 && m > bit128(127) ? 1 : 0;
    Uint128 kept = m >> drop;
    Uint128 rest = m - (kept << drop);
    Uint128 halfway = bit128(drop - 1);
    if (rest > halfway || (rest == halfway && (low_half(kept) & 1) != 0)) ++kept;
    return kept;
}

// The value m * 2^exponent (m non-zero) rounded once to the format. A caller
// that lost bits below m's lowest ORs them into that bit, leaving at least two
// bits between it and the rounding place.
X87Extended round_to_format(bool is_negative, Uint128 m, int exponent) {
    int shift = leading_zeros(m);
    m <<= shift;
    exponent -= shift;
    int biased = exponent + 127 + bias;  // of m's top bit
    if (biased >= 1) {
        Uint128 kept = round_off(m, 64);
        if (high_half(kept) != 0) {
            kept >>= 1;
            ++biased;
        }
        if (biased >= exponent_mask) return infinity(is_negative);
        return X87Extended::from_bits(sign_field(is_negative) | static_cast<std::uint16_t>(biased),
                                      low_half(kept));
    }
    // Denormal: the significand's last place is fixed at 2^(1 - bias - 63).
    auto kept = low_half(round_off(m, 64 + 1 - biased));
    std::uint16_t field = (kept & integer_bit) != 0 ? 1 : 0;
    return X87Extended::from_bits(sign_field(is_negative) | field, kept);
}

// The NaN an operation with a NaN operand gives: that operand made quiet; of
// two, the quiet one, or where both are quiet or both signalling, the one with
// the larger significand.
X87Extended propagated_nan(X87Extended a, X87Extended b) {
    auto quiet = [](X87Extended x) {
        if (!nan_or_invalid(x)) return default_nan();
        return X87Extended::from_bits(x.sign_exponent(), x.significand() | quiet_bit);
    };
    // Unnormals, pseudo-NaNs and pseudo-infinities are invalid operands.
    auto invalid = [](X87Extended x) {
        return exponent_field(x) != 0 && (x.significand() & integer_bit) == 0;
    };
    if (invalid(a) || invalid(b)) return default_nan();
    bool a_nan = nan_or_invalid(a), b_nan = nan_or_invalid(b);
    if (a_nan && b_nan) {
        const bool a_quiet = (a.significand() & quiet_bit) != 0, b_quiet = (b.significand() & quiet_bit) != 0;
        if (a_quiet != b_quiet) return quiet(a_quiet ? a : b);
        X87Extended qa = quiet(a), qb = quiet(b);
        std::uint64_t sa = qa.significand(), sb = qb.significand();
        if (sa != sb) return sa > sb ? qa : qb;
        return negative(qa) ? qb : qa;
    }
    return quiet(a_nan ? a : b);
}

Uint128 integer_square_root(Uint128 value, Uint128& remainder) {
    Uint128 root = 0;
    Uint128 bit = bit128(126);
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

// Rounded to a binary format with `precision` bits whose normal numbers start at
// 2^min_exponent; overflow gives infinity.
template <typename F>
F to_binary(X87Extended x, int precision, int min_exponent) {
    const bool is_negative = negative(x);
    if (zero_valued(x)) return is_negative ? -F{0} : F{0};
    if (is_infinite(x))
        return is_negative ? -std::numeric_limits<F>::infinity() : std::numeric_limits<F>::infinity();
    if (nan_or_invalid(x)) return std::copysign(std::numeric_limits<F>::quiet_NaN(), is_negative ? -1 : 1);
    Unpacked p = unpacked(x);
    int drop = 64 - precision;
    int leading = p.exponent + 63;
    if (leading < min_exponent) drop += min_exponent - leading;
    auto kept = low_half(round_off(p.significand, drop));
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

// binary128, as the two halves of its bits: 1 sign bit, the same 15 exponent
// bits as the x87 format and 112 fraction bits.
[[maybe_unused]] X87Extended from_binary128(std::uint64_t high, std::uint64_t low) {
    bool is_negative = (high >> 63) != 0;
    int field = static_cast<int>(high >> 48) & exponent_mask;
    Uint128 fraction = make_uint128(high & 0xFFFFFFFFFFFFULL, low);
    if (field == exponent_mask) {
        if (fraction == 0) return infinity(is_negative);
        return X87Extended::from_bits(sign_field(is_negative) | exponent_mask,
                                      integer_bit | quiet_bit | low_half(fraction >> 49));
    }
    if (field == 0 && fraction == 0) return zero(is_negative);
    if (field == 0) return round_to_format(is_negative, fraction, 1 - bias - 112);
    return round_to_format(is_negative, fraction | bit128(112), field - bias - 112);
}

}  // namespace

X87Extended X87Extended::from_float_general(float value) { return from_binary(value); }
X87Extended X87Extended::from_double_general(double value) { return from_binary(value); }
float X87Extended::to_float_general() const { return to_binary<float>(*this, FLT_MANT_DIG, FLT_MIN_EXP - 1); }
double X87Extended::to_double_general() const {
    return to_binary<double>(*this, DBL_MANT_DIG, DBL_MIN_EXP - 1);
}

X87Extended::X87Extended(long double value) {
#if LDBL_MANT_DIG == 64
    std::memcpy(&significand_, &value, sizeof significand_);
    std::memcpy(&sign_exponent_, reinterpret_cast<const char*>(&value) + 8, sizeof sign_exponent_);
#elif LDBL_MANT_DIG == 113
    static_assert(std::endian::native == std::endian::little);
    std::uint64_t halves[2];
    std::memcpy(halves, &value, sizeof halves);
    *this = from_binary128(halves[1], halves[0]);
#elif LDBL_MANT_DIG == DBL_MANT_DIG
    *this = from_binary(static_cast<double>(value));
#else
#error "no conversion from this long double"
#endif
}

std::int64_t X87Extended::truncated_integer() const {
    if (is_nan_or_invalid()) return INT64_MIN;
    if (is_zero()) return 0;
    const bool is_negative = negative(*this);
    if (is_infinite(*this)) return is_negative ? INT64_MIN : INT64_MAX;
    Unpacked p = unpacked(*this);
    int leading = p.exponent + 63;
    if (leading < 0) return 0;
    if (leading >= 63) return is_negative ? INT64_MIN : INT64_MAX;
    auto magnitude = static_cast<std::int64_t>(p.significand >> (63 - leading));
    return is_negative ? -magnitude : magnitude;
}

X87Extended X87Extended::add_general(X87Extended a, X87Extended b) {
    if (nan_or_invalid(a) || nan_or_invalid(b)) return propagated_nan(a, b);
    if (is_infinite(a)) return is_infinite(b) && negative(a) != negative(b) ? default_nan() : a;
    if (is_infinite(b)) return b;
    if (zero_valued(a) && zero_valued(b)) return zero(negative(a) && negative(b));
    // A zero adds nothing; a pseudo-denormal comes out in its normal form.
    if (zero_valued(a)) return round_to_format(negative(b), unpacked(b).significand, unpacked(b).exponent);
    if (zero_valued(b)) return round_to_format(negative(a), unpacked(a).significand, unpacked(a).exponent);
    Unpacked p = unpacked(a), q = unpacked(b);
    if (q.exponent > p.exponent || (q.exponent == p.exponent && q.significand > p.significand))
        std::swap(p, q);
    Uint128 larger = Uint128(p.significand) << 62;
    Uint128 smaller = Uint128(q.significand) << 62;
    int distance = p.exponent - q.exponent;
    if (distance >= 127) {
        smaller = 1;
    } else if (distance > 0) {
        bool lost = (smaller & (bit128(distance) - 1)) != 0;
        smaller = (smaller >> distance) | Uint128(lost ? 1 : 0);
    }
    if (p.negative == q.negative) return round_to_format(p.negative, larger + smaller, p.exponent - 62);
    Uint128 difference = larger - smaller;
    if (difference == 0) return zero(false);
    return round_to_format(p.negative, difference, p.exponent - 62);
}

X87Extended X87Extended::multiply_general(X87Extended a, X87Extended b) {
    if (nan_or_invalid(a) || nan_or_invalid(b)) return propagated_nan(a, b);
    const bool is_negative = negative(a) != negative(b);
    if (is_infinite(a) || is_infinite(b)) {
        return zero_valued(a) || zero_valued(b) ? default_nan() : infinity(is_negative);
    }
    if (zero_valued(a) || zero_valued(b)) return zero(is_negative);
    Unpacked p = unpacked(a), q = unpacked(b);
    return round_to_format(is_negative, wide_product(p.significand, q.significand), p.exponent + q.exponent);
}

X87Extended X87Extended::divide_general(X87Extended a, X87Extended b) {
    if (nan_or_invalid(a) || nan_or_invalid(b)) return propagated_nan(a, b);
    const bool is_negative = negative(a) != negative(b);
    if (is_infinite(a)) return is_infinite(b) ? default_nan() : infinity(is_negative);
    if (is_infinite(b)) return zero(is_negative);
    if (zero_valued(b)) return zero_valued(a) ? default_nan() : infinity(is_negative);
    if (zero_valued(a)) return zero(is_negative);
    Unpacked p = unpacked(a), q = unpacked(b);
    // 64 quotient bits with the top one set; below them, what the remainder adds.
    std::uint64_t remainder = 0, quotient = 0;
    int exponent = p.exponent - q.exponent - 64;
    if (p.significand >= q.significand) {
        quotient = divide_wide(p.significand >> 1, p.significand << 63, q.significand, remainder);
        ++exponent;
    } else {
        quotient = divide_wide(p.significand, 0, q.significand, remainder);
    }
    const std::uint64_t rest = q.significand - remainder;
    const std::uint64_t below = remainder > rest    ? x87_detail::half | 1
                                : remainder == rest ? x87_detail::half
                                : remainder != 0    ? 1
                                                    : 0;
    return round_to_format(is_negative, make_uint128(quotient, below), exponent - 64);
}

std::partial_ordering X87Extended::compare_general(X87Extended a, X87Extended b) {
    if (nan_or_invalid(a) || nan_or_invalid(b)) return std::partial_ordering::unordered;
    if (zero_valued(a) && zero_valued(b)) return std::partial_ordering::equivalent;
    if (zero_valued(a)) return negative(b) ? std::partial_ordering::greater : std::partial_ordering::less;
    if (zero_valued(b)) return negative(a) ? std::partial_ordering::less : std::partial_ordering::greater;
    if (negative(a) != negative(b)) {
        return negative(a) ? std::partial_ordering::less : std::partial_ordering::greater;
    }
    const Unpacked p = unpacked(a), q = unpacked(b);
    if (p.exponent == q.exponent && p.significand == q.significand) return std::partial_ordering::equivalent;
    const bool smaller = p.exponent != q.exponent ? p.exponent < q.exponent : p.significand < q.significand;
    return smaller != negative(a) ? std::partial_ordering::less : std::partial_ordering::greater;
}

X87Extended sqrt(X87Extended x) {
    if (nan_or_invalid(x)) return propagated_nan(x, x);
    if (zero_valued(x)) return x;
    if (negative(x)) return default_nan();
    if (is_infinite(x)) return x;
    Unpacked p = unpacked(x);
    // An even power of two, and the radicand's top bit at 127 or 126.
    int shift = (p.exponent - 64) % 2 == 0 ? 64 : 63;
    Uint128 radicand = Uint128(p.significand) << shift;
    Uint128 remainder = 0;
    Uint128 root = integer_square_root(radicand, remainder);
    // The exact root is root + f with 0 <= f < 1 and never f = 1/2: f > 1/2
    // exactly when the remainder exceeds the root.
    Uint128 guard = remainder > root ? 3 : remainder != 0 ? 1 : 0;
    return round_to_format(false, (root << 2) | guard, (p.exponent - shift) / 2 - 2);
}

X87Extended trunc(X87Extended x) {
    if (nan_or_invalid(x)) return propagated_nan(x, x);
    if (!isfinite(x) || zero_valued(x)) return x;
    Unpacked p = unpacked(x);
    int leading = p.exponent + 63;
    if (leading >= 63) return x;
    if (leading < 0) return zero(p.negative);
    std::uint64_t whole = p.significand & ~((integer_bit >> leading) - 1);
    return round_to_format(p.negative, whole, p.exponent);
}

X87Extended nearbyint(X87Extended x) {
    if (nan_or_invalid(x)) return propagated_nan(x, x);
    if (!isfinite(x) || zero_valued(x)) return x;
    Unpacked p = unpacked(x);
    if (p.exponent >= 0) return x;
    auto whole = low_half(round_off(p.significand, -p.exponent));
    return whole == 0 ? zero(p.negative) : round_to_format(p.negative, whole, 0);
}

// sin, cos and atan in fixed point, to about 120 bits.
namespace {

// (a * b) >> 128.
Uint128 product_high(Uint128 a, Uint128 b) {
    const Uint128 ll = wide_product(low_half(a), low_half(b));
    const Uint128 lh = wide_product(low_half(a), high_half(b));
    const Uint128 hl = wide_product(high_half(a), low_half(b));
    const Uint128 hh = wide_product(high_half(a), high_half(b));
    const Uint128 middle = Uint128(high_half(ll)) + Uint128(low_half(lh)) + Uint128(low_half(hl));
    return hh + Uint128(high_half(lh)) + Uint128(high_half(hl)) + Uint128(high_half(middle));
}

// a / d for a divisor below 2^32, a 32-bit digit at a time.
Uint128 divided_by_small(Uint128 a, std::uint64_t d) {
    std::uint64_t rest = 0, digits[4] = {high_half(a) >> 32, high_half(a) & 0xFFFFFFFF, low_half(a) >> 32,
                                         low_half(a) & 0xFFFFFFFF};
    for (auto& digit : digits) {
        const std::uint64_t n = rest << 32 | digit;
        digit = n / d;
        rest = n % d;
    }
    return make_uint128(digits[0] << 32 | digits[1], digits[2] << 32 | digits[3]);
}

// The fixed-point quotient floor(a / b * 2^bits), for a < 2b and b at most 2^127.
Uint128 fixed_quotient(Uint128 a, Uint128 b, int bits) {
    Uint128 quotient = 0;
    for (int i = 0; i <= bits; ++i) {
        quotient <<= 1;
        if (a >= b) {
            a -= b;
            quotient |= 1;
        }
        a <<= 1;
    }
    return quotient;
}

// x * 2/pi for |x| from 1/4 on, as far below the binary point as needs be:
// seven 64-bit limbs, the lowest first, times 2^-shift.
constexpr int limb_count = 7;
using Limbs = std::array<std::uint64_t, limb_count>;

bool bit_of(const Limbs& a, int n) { return n < 64 * limb_count && (a[n / 64] >> (n % 64) & 1) != 0; }

// The words of 2/pi that reach the bits of x * 2/pi below 4, times x's significand.
Limbs times_two_over_pi(std::uint64_t significand, int exponent, int& shift) {
    const int first = exponent >= 66 ? (exponent - 66) / 64 + 1 : 0;
    Limbs product{};
    for (int i = 0; i < limb_count - 1; ++i) {
        const Uint128 p = wide_product(significand, two_over_pi_words[first + i]);
        int at = limb_count - 2 - i;
        Uint128 sum = Uint128(product[at]) + Uint128(low_half(p));
        product[at] = low_half(sum);
        sum = Uint128(product[at + 1]) + Uint128(high_half(p)) + Uint128(high_half(sum));
        product[at + 1] = low_half(sum);
        for (std::uint64_t carry = high_half(sum); carry != 0 && at + 2 < limb_count; ++at) {
            product[at + 2] += carry;
            carry = product[at + 2] < carry ? 1 : 0;
        }
    }
    shift = 64 * (first + limb_count - 1) - exponent;
    return product;
}

// The top 128 bits of a non-zero a, and the place of the lowest of them.
Uint128 top_bits(const Limbs& a, int& place) {
    int i = limb_count - 1;
    while (a[i] == 0) --i;
    const int shift = std::countl_zero(a[i]);
    const Uint128 top = make_uint128(a[i], i > 0 ? a[i - 1] : 0) << shift;
    const std::uint64_t below = i > 1 ? a[i - 2] : 0;
    place = 64 * (i - 1) - shift;
    return shift == 0 ? top : top | Uint128(below >> (64 - shift));
}

// pi/2 in Q1.127.
constexpr Uint128 half_pi_127 = make_uint128(0xc90fdaa22168c234, 0xc4c6628b80dc1cd1);

constexpr Uint128 one_127 = bit128(127);  // 1 in Q1.127
constexpr Uint128 one_126 = bit128(126);  // 1 in Q2.126

// a * b for numbers in Q2.126.
Uint128 product_126(Uint128 a, Uint128 b) { return product_high(a, b) << 2; }

// sin(r) / r and cos(r), both in Q1.127, from z = r^2 in Q0.128.
Uint128 sine_ratio(Uint128 z) {
    Uint128 t = one_127;
    for (std::uint64_t k = 17; k >= 1; --k)
        t = one_127 - divided_by_small(product_high(z, t), 2 * k * (2 * k + 1));
    return t;
}
Uint128 cosine(Uint128 z) {
    Uint128 t = one_127;
    for (std::uint64_t k = 17; k >= 1; --k)
        t = one_127 - divided_by_small(product_high(z, t), (2 * k - 1) * 2 * k);
    return t;
}

// r = m * 2^exponent (m's top bit set, |r| < 1) and z = r^2 in Q0.128.
Uint128 square_of(Uint128 m, int exponent) {
    const int shift = -(2 * exponent + 256);
    return shift >= 128 ? Uint128(0) : product_high(m, m) >> shift;
}

X87Extended sine_of_reduced(bool is_negative, Uint128 m, int exponent) {
    const Uint128 t = sine_ratio(square_of(m, exponent));
    return round_to_format(is_negative, product_high(m, t) | Uint128(1), exponent + 1);
}
X87Extended cosine_of_reduced(bool is_negative, Uint128 m, int exponent) {
    return round_to_format(is_negative, cosine(square_of(m, exponent)), -127);
}

// sin or cos of x: |x| brought to r within pi/4 of k pi/2 with the x87's own
// pi, then the quadrant k mod 4 picks the function and the sign.
X87Extended sine_or_cosine(X87Extended x, bool want_cosine) {
    if (nan_or_invalid(x)) return propagated_nan(x, x);
    if (is_infinite(x)) return default_nan();
    if (zero_valued(x)) return want_cosine ? one() : x;
    Unpacked p = unpacked(x);
    Uint128 m = Uint128(p.significand) << 64;
    int exponent = p.exponent - 64;
    bool reduced_negative = false;
    unsigned quadrant = 0;
    if (p.exponent >= -65) {
        // x 2/pi = k + f: r = f pi/2, or (f - 1) pi/2 with k + 1 where f > 1/2.
        int shift = 0;
        Limbs y = times_two_over_pi(p.significand, p.exponent, shift);
        quadrant = (bit_of(y, shift) ? 1 : 0) + (bit_of(y, shift + 1) ? 2 : 0);
        for (int i = 0; i < limb_count; ++i) {
            const int below = std::clamp(shift - 64 * i, 0, 64);
            y[i] &= below == 64 ? ~0ULL : (1ULL << below) - 1;
        }
        if (bit_of(y, shift - 1)) {
            // 2^shift - y, within the fraction's bits.
            std::uint64_t borrow = 0;
            for (auto& limb : y) {
                const std::uint64_t d = 0 - limb - borrow;
                borrow = (limb | borrow) != 0 ? 1 : 0;
                limb = d;
            }
            for (int i = 0; i < limb_count; ++i) {
                const int below = std::clamp(shift - 64 * i, 0, 64);
                y[i] &= below == 64 ? ~0ULL : (1ULL << below) - 1;
            }
            ++quadrant;
            reduced_negative = true;
        }
        quadrant &= 3;
        if (y == Limbs{}) {
            m = 0;
        } else {
            int place = 0;
            const Uint128 r = product_high(top_bits(y, place), half_pi_127);
            const int normal = leading_zeros(r);
            m = r << normal | Uint128(1);
            exponent = place - shift + 1 - normal;
        }
    }
    if (want_cosine) ++quadrant;  // cos x = sin(x + pi/2)
    // sin(k pi/2 + r) is sin r, cos r, -sin r, -cos r as k mod 4 is 0 to 3.
    const bool odd = quadrant % 2 != 0;
    const bool result_negative =
        (((quadrant & 2) != 0) != (!odd && reduced_negative)) != (p.negative && !want_cosine);
    if (m == 0) return odd ? round_to_format(result_negative, 1, 0) : zero(false);
    return odd ? cosine_of_reduced(result_negative, m, exponent)
               : sine_of_reduced(result_negative, m, exponent);
}

constexpr Uint128 half_pi_126 = make_uint128(0x6487ed5110b4611a, 0x62633145c06e0e69);
// atan(k / 16) for k from 0 to 16, in Q2.126.
constexpr Uint128 arctangents[17] = {
    make_uint128(0x0000000000000000, 0x0000000000000000),
    make_uint128(0x03feab76e59fbd38, 0xdb2c9e4b7038b835),
    make_uint128(0x07f56ea6ab0bdb71, 0x9644bcc4f9f44478),
    make_uint128(0x0bdcbda5e72d8113, 0x47b0b4f881c9c748),
    make_uint128(0x0fadbafc96406eb1, 0x56dc79ef5f7a217e),
    make_uint128(0x1362773707ebcbcd, 0x38b576931a4f5e65),
    make_uint128(0x16f61941e4def08e, 0x715464245b9fc890),
    make_uint128(0x1a64eec3cc23fcb6, 0xc84f92bd2003ce27),
    make_uint128(0x1dac670561bb4f68, 0xadfc88bd978751a0),
    make_uint128(0x20cafd29b6619f8a, 0x92da8272d8694570),
    make_uint128(0x23c01757bdfd67e6, 0xd720d78599710dd2),
    make_uint128(0x268be0399c6f7688, 0x1089be388813fcef),
    make_uint128(0x292f1f464d3dc249, 0x066a1fca915f6b28),
    make_uint128(0x2bab130e2d363020, 0x051c978bcf9481c3),
    make_uint128(0x2e014f8af08c679c, 0xf2cb69548429110f),
    make_uint128(0x3033a16e2b149990, 0x227758b11ba4be89),
    make_uint128(0x3243f6a8885a308d, 0x313198a2e0370734),
};

// 1 - z/3 + z^2/5 - ..., to 13 terms, with z and the result in the format of `one`.
template <typename Product>
Uint128 arctangent_ratio(Uint128 z, Uint128 unit, Product product) {
    Uint128 t = divided_by_small(unit, 2 * 13 + 1);
    for (std::uint64_t n = 13; n-- > 0;) t = divided_by_small(unit, 2 * n + 1) - product(z, t);
    return t;
}

// atan(x) for x in Q2.126 from 0 to 1: atan(k/16) + atan((x - k/16) / (1 + x k/16)).
Uint128 arctangent_126(Uint128 x) {
    const auto k = static_cast<unsigned>(low_half((x + bit128(121)) >> 122));
    const Uint128 c = Uint128(k) << 122;
    const bool below = x < c;
    const Uint128 numerator = below ? c - x : x - c;
    const Uint128 u = fixed_quotient(numerator, one_126 + product_126(x, c), 126);
    const Uint128 atan_u = product_126(u, arctangent_ratio(product_126(u, u), one_126, product_126));
    return below ? arctangents[k] - atan_u : arctangents[k] + atan_u;
}

}  // namespace

X87Extended sin(X87Extended x) { return sine_or_cosine(x, false); }
X87Extended cos(X87Extended x) { return sine_or_cosine(x, true); }

X87Extended atan(X87Extended x) {
    if (nan_or_invalid(x)) return propagated_nan(x, x);
    if (zero_valued(x)) return x;
    if (is_infinite(x)) return round_to_format(negative(x), half_pi_126, -126);
    const Unpacked p = unpacked(x);
    const int leading = p.exponent + 63;
    if (leading < -5) {
        // Small: x (1 - x^2/3 + ...), to keep x's relative precision.
        const Uint128 m = Uint128(p.significand) << 64;
        const int exponent = p.exponent - 64;
        const Uint128 t = arctangent_ratio(square_of(m, exponent), one_127, product_high);
        return round_to_format(p.negative, product_high(m, t) | Uint128(1), exponent + 1);
    }
    if (leading < 0 || (leading == 0 && p.significand == integer_bit)) {
        return round_to_format(p.negative, arctangent_126(Uint128(p.significand) << (p.exponent + 126)),
                               -126);
    }
    // Beyond 1: pi/2 - atan(1/x).
    const Uint128 reciprocal = fixed_quotient(one_126, Uint128(p.significand) << 63, 126);
    const Uint128 y = leading >= 128 ? Uint128(0) : reciprocal >> leading;
    return round_to_format(p.negative, half_pi_126 - arctangent_126(y), -126);
}

}  // namespace screen
