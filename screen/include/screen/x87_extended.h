// The x87 extended format computed exactly in software, for machines whose
// long double is another format: 1 sign bit, 15 exponent bits (bias 16383) and
// a 64-bit significand with an explicit integer bit, denormals included. Every
// operation gives the bits the x87 gives with 64-bit precision control and
// rounding to nearest, ties to even: + - * / and sqrt are rounded once from the
// exact result; sin, cos and atan are evaluated to about 120 bits in integer
// arithmetic and rounded to 64, as close as the x87's own instructions come.
//
// Normal operands with a normal result take the inline paths below, in 64-bit
// arithmetic; zeros, denormals, infinities, NaNs, the x87's invalid encodings
// and results beyond the normal range take the general ones.
#pragma once

#include <bit>
#include <compare>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "screen/uint128.h"

namespace screen {

class X87Extended {
public:
    constexpr X87Extended() = default;
    // Exact, as the conversions of the built-in types are.
    X87Extended(float value) : X87Extended(from_float(value)) {}
    X87Extended(double value) : X87Extended(from_double(value)) {}
    // Rounded once from long double's own format; exact where that is the x87's.
    X87Extended(long double value);
    template <std::integral I>
    X87Extended(I value) {
        if constexpr (std::is_signed_v<I>) {
            *this = from_signed(static_cast<std::int64_t>(value));
        } else {
            *this = from_unsigned(static_cast<std::uint64_t>(value));
        }
    }

    // The ten bytes of the format: sign and exponent, then the significand.
    static constexpr X87Extended from_bits(std::uint16_t sign_exponent, std::uint64_t significand) {
        X87Extended x;
        x.sign_exponent_ = sign_exponent;
        x.significand_ = significand;
        return x;
    }
    constexpr std::uint16_t sign_exponent() const { return sign_exponent_; }
    constexpr std::uint64_t significand() const { return significand_; }

    // Rounded to nearest, ties to even.
    explicit operator float() const;
    explicit operator double() const;
    // Truncated toward zero; values beyond the 64-bit range give its nearest end.
    template <std::integral I>
    explicit operator I() const {
        return static_cast<I>(truncated_integer());
    }

    friend X87Extended operator+(X87Extended a, X87Extended b);
    friend X87Extended operator-(X87Extended a, X87Extended b);
    friend X87Extended operator*(X87Extended a, X87Extended b);
    friend X87Extended operator/(X87Extended a, X87Extended b);
    friend X87Extended operator-(X87Extended a) { return a.negated(); }
    friend X87Extended operator+(X87Extended a) { return a; }
    X87Extended& operator+=(X87Extended b) { return *this = *this + b; }
    X87Extended& operator-=(X87Extended b) { return *this = *this - b; }
    X87Extended& operator*=(X87Extended b) { return *this = *this * b; }
    X87Extended& operator/=(X87Extended b) { return *this = *this / b; }

    friend bool operator==(X87Extended a, X87Extended b) { return (a <=> b) == 0; }
    friend std::partial_ordering operator<=>(X87Extended a, X87Extended b);

    // The general paths, for any operands.
    static X87Extended add_general(X87Extended a, X87Extended b);
    static X87Extended multiply_general(X87Extended a, X87Extended b);
    static X87Extended divide_general(X87Extended a, X87Extended b);
    static std::partial_ordering compare_general(X87Extended a, X87Extended b);
    static X87Extended from_float_general(float value);
    static X87Extended from_double_general(double value);
    float to_float_general() const;
    double to_double_general() const;

    // Normal: an exponent field from 1 to 0x7FFE and the integer bit set.
    constexpr bool is_normal() const {
        return static_cast<unsigned>((sign_exponent_ & 0x7FFF) - 1) < 0x7FFEu && (significand_ >> 63) != 0;
    }
    constexpr bool is_zero() const { return (sign_exponent_ & 0x7FFF) == 0 && significand_ == 0; }
    // NaNs and the encodings the x87 takes for none: unnormals, pseudo-NaNs
    // and pseudo-infinities.
    constexpr bool is_nan_or_invalid() const {
        const int field = sign_exponent_ & 0x7FFF;
        if (field == 0x7FFF) return significand_ != 1ULL << 63;
        return field != 0 && (significand_ >> 63) == 0;
    }

private:
    static X87Extended from_signed(std::int64_t value);
    static X87Extended from_unsigned(std::uint64_t value);
    static X87Extended from_float(float value);
    static X87Extended from_double(double value);
    std::int64_t truncated_integer() const;
    constexpr X87Extended negated() const { return from_bits(sign_exponent_ ^ 0x8000u, significand_); }

    std::uint16_t sign_exponent_ = 0;
    std::uint64_t significand_ = 0;
};

inline bool isnan(X87Extended x) { return x.is_nan_or_invalid(); }
inline bool isfinite(X87Extended x) { return (x.sign_exponent() & 0x7FFF) != 0x7FFF && !isnan(x); }
inline bool signbit(X87Extended x) { return (x.sign_exponent() & 0x8000) != 0; }
inline X87Extended fabs(X87Extended x) {
    return X87Extended::from_bits(x.sign_exponent() & 0x7FFF, x.significand());
}
X87Extended sqrt(X87Extended x);
X87Extended trunc(X87Extended x);
// To a whole number, ties to even.
X87Extended nearbyint(X87Extended x);
X87Extended sin(X87Extended x);
X87Extended cos(X87Extended x);
X87Extended atan(X87Extended x);

namespace x87_detail {

// The page loops are made of these: inlined where the compiler can be told.
#if defined(__GNUC__)
#define LORPAVIN_X87_INLINE [[gnu::always_inline]] inline
#else
#define LORPAVIN_X87_INLINE inline
#endif

// The bits of one type as another (std::bit_cast, where not every library has it).
template <typename To, typename From>
inline To bit_copy(From from) {
    static_assert(sizeof(To) == sizeof(From));
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

constexpr int bias = 16383;
constexpr std::uint64_t integer_bit = 1ULL << 63;
constexpr std::uint64_t half = 1ULL << 63;

// hi:lo (hi's top bit set) rounded to 64 bits at `field`, ties to even; the
// exponent field grows when the rounding carries out.
LORPAVIN_X87_INLINE X87Extended rounded(std::uint16_t sign, int field, std::uint64_t hi, std::uint64_t lo) {
    // Without a branch: which way a result rounds is as good as random.
    hi += static_cast<std::uint64_t>(lo > half) | (static_cast<std::uint64_t>(lo == half) & hi);
    if (hi == 0) [[unlikely]] {
        hi = integer_bit;
        ++field;
    }
    if (field >= 0x7FFF) [[unlikely]]
        return X87Extended::from_bits(sign | 0x7FFF, integer_bit);
    return X87Extended::from_bits(static_cast<std::uint16_t>(sign | field), hi);
}

LORPAVIN_X87_INLINE X87Extended add_normal(X87Extended a, X87Extended b) {
    const bool subtract = ((a.sign_exponent() ^ b.sign_exponent()) & 0x8000) != 0;
    // The larger magnitude first, chosen without a branch.
    const bool swap = make_uint128(b.sign_exponent() & 0x7FFF, b.significand()) >
                      make_uint128(a.sign_exponent() & 0x7FFF, a.significand());
    const X87Extended larger = swap ? b : a, smaller = swap ? a : b;
    int ea = larger.sign_exponent() & 0x7FFF;
    const int eb = smaller.sign_exponent() & 0x7FFF;
    const std::uint64_t sa = larger.significand(), sb = smaller.significand();
    const std::uint16_t sign = larger.sign_exponent() & 0x8000;
    // The smaller significand below the larger's, as bh:bl; bits shifted out
    // of bl are kept as its lowest bit, far below the rounding place.
    const int distance = ea - eb;
    std::uint64_t bh = sb, bl = 0;
    if (distance >= 128) {
        bh = 0;
        bl = 1;
    } else if (distance >= 64) {
        const int shift = distance - 64;
        bh = 0;
        bl = sb >> shift | (shift != 0 && (sb << (64 - shift)) != 0 ? 1 : 0);
    } else if (distance > 0) {
        bh = sb >> distance;
        bl = sb << (64 - distance);
    }
    if (!subtract) {
        std::uint64_t hi = sa + bh, lo = bl;
        if (hi < sa) {
            lo = lo >> 1 | (lo & 1) | hi << 63;
            hi = hi >> 1 | integer_bit;
            ++ea;
        }
        return rounded(sign, ea, hi, lo);
    }
    std::uint64_t lo = 0 - bl, hi = sa - bh - (bl != 0 ? 1 : 0);
    if ((hi | lo) == 0) return X87Extended::from_bits(0, 0);
    const int shift = hi != 0 ? std::countl_zero(hi) : 64 + std::countl_zero(lo);
    if (shift >= ea) return X87Extended::add_general(a, b);
    if (shift >= 64) {
        hi = lo << (shift - 64);
        lo = 0;
    } else if (shift > 0) {
        hi = hi << shift | lo >> (64 - shift);
        lo <<= shift;
    }
    return rounded(sign, ea - shift, hi, lo);
}

LORPAVIN_X87_INLINE X87Extended multiply_normal(X87Extended a, X87Extended b) {
    const std::uint16_t sign = (a.sign_exponent() ^ b.sign_exponent()) & 0x8000;
    int field = (a.sign_exponent() & 0x7FFF) + (b.sign_exponent() & 0x7FFF) - bias + 1;
    const Uint128 product = wide_product(a.significand(), b.significand());
    std::uint64_t hi = high_half(product), lo = low_half(product);
    if ((hi & integer_bit) == 0) {
        hi = hi << 1 | lo >> 63;
        lo <<= 1;
        --field;
    }
    if (field <= 0) return X87Extended::multiply_general(a, b);
    return rounded(sign, field, hi, lo);
}

LORPAVIN_X87_INLINE X87Extended divide_normal(X87Extended a, X87Extended b) {
    const std::uint16_t sign = (a.sign_exponent() ^ b.sign_exponent()) & 0x8000;
    int field = (a.sign_exponent() & 0x7FFF) - (b.sign_exponent() & 0x7FFF) + bias;
    const std::uint64_t sa = a.significand(), sb = b.significand();
    std::uint64_t remainder = 0, quotient = 0;
    if (sa >= sb) {
        quotient = divide_wide(sa >> 1, sa << 63, sb, remainder);
    } else {
        quotient = divide_wide(sa, 0, sb, remainder);
        --field;
    }
    if (field <= 0) return X87Extended::divide_general(a, b);
    // What the remainder adds below the quotient: more than half, half, less, nothing.
    const std::uint64_t rest = sb - remainder;
    const std::uint64_t lo = remainder > rest ? half | 1 : remainder == rest ? half : remainder != 0 ? 1 : 0;
    return rounded(sign, field, quotient, lo);
}

// Normal numbers and zeros.
constexpr bool is_ordinary(X87Extended x) {
    return x.is_normal() || ((x.sign_exponent() & 0x7FFF) == 0 && x.significand() == 0);
}

}  // namespace x87_detail

// A zero added to a normal number gives that number.
inline X87Extended operator+(X87Extended a, X87Extended b) {
    if (a.is_normal()) [[likely]] {
        if (b.is_normal()) [[likely]]
            return x87_detail::add_normal(a, b);
        if (b.is_zero()) return a;
    } else if (a.is_zero() && b.is_normal()) {
        return b;
    }
    return X87Extended::add_general(a, b);
}
inline X87Extended operator-(X87Extended a, X87Extended b) {
    if (a.is_normal()) [[likely]] {
        if (b.is_normal()) [[likely]]
            return x87_detail::add_normal(a, -b);
        if (b.is_zero()) return a;
    } else if (a.is_zero() && b.is_normal()) {
        return -b;
    }
    return X87Extended::add_general(a, isnan(b) ? b : -b);  // a NaN is not negated
}
inline X87Extended operator*(X87Extended a, X87Extended b) {
    if (a.is_normal() && b.is_normal()) [[likely]]
        return x87_detail::multiply_normal(a, b);
    return X87Extended::multiply_general(a, b);
}
inline X87Extended operator/(X87Extended a, X87Extended b) {
    if (a.is_normal() && b.is_normal()) [[likely]]
        return x87_detail::divide_normal(a, b);
    return X87Extended::divide_general(a, b);
}

inline std::partial_ordering operator<=>(X87Extended a, X87Extended b) {
    using x87_detail::is_ordinary;
    if (!is_ordinary(a) || !is_ordinary(b)) [[unlikely]]
        return X87Extended::compare_general(a, b);
    // Magnitudes order as exponent and significand together; zeros are equal.
    const bool na = signbit(a), nb = signbit(b);
    const Uint128 m = make_uint128(a.sign_exponent() & 0x7FFF, a.significand());
    const Uint128 n = make_uint128(b.sign_exponent() & 0x7FFF, b.significand());
    if ((m | n) == 0) return std::partial_ordering::equivalent;
    if (na != nb) return na ? std::partial_ordering::less : std::partial_ordering::greater;
    if (m == n) return std::partial_ordering::equivalent;
    return (m < n) != na ? std::partial_ordering::less : std::partial_ordering::greater;
}

inline X87Extended X87Extended::from_float(float value) {
    const auto bits = x87_detail::bit_copy<std::uint32_t>(value);
    const std::uint16_t sign = static_cast<std::uint16_t>(bits >> 16 & 0x8000);
    const unsigned field = bits >> 23 & 0xFF;
    if (field - 1 < 254u) {
        return from_bits(static_cast<std::uint16_t>(sign | (field - 127 + x87_detail::bias)),
                         x87_detail::integer_bit | static_cast<std::uint64_t>(bits & 0x7FFFFF) << 40);
    }
    if ((bits << 1) == 0) return from_bits(sign, 0);
    return from_float_general(value);
}

inline X87Extended X87Extended::from_double(double value) {
    const auto bits = x87_detail::bit_copy<std::uint64_t>(value);
    const std::uint16_t sign = static_cast<std::uint16_t>(bits >> 48 & 0x8000);
    const unsigned field = bits >> 52 & 0x7FF;
    if (field - 1 < 2046u) {
        return from_bits(static_cast<std::uint16_t>(sign | (field - 1023 + x87_detail::bias)),
                         x87_detail::integer_bit | (bits & 0xFFFFFFFFFFFFFULL) << 11);
    }
    if ((bits << 1) == 0) return from_bits(sign, 0);
    return from_double_general(value);
}

inline X87Extended X87Extended::from_unsigned(std::uint64_t value) {
    if (value == 0) return from_bits(0, 0);
    const int shift = std::countl_zero(value);
    return from_bits(static_cast<std::uint16_t>(x87_detail::bias + 63 - shift), value << shift);
}

inline X87Extended X87Extended::from_signed(std::int64_t value) {
    const std::uint64_t magnitude =
        value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    const X87Extended x = from_unsigned(magnitude);
    return value < 0 ? x.negated() : x;
}

inline X87Extended::operator float() const {
    const int exponent = (sign_exponent_ & 0x7FFF) - x87_detail::bias;
    if (is_normal() && exponent >= -126 && exponent <= 127) {
        std::uint64_t kept = significand_ >> 40;
        const std::uint64_t rest = significand_ & ((1ULL << 40) - 1);
        const std::uint64_t halfway = 1ULL << 39;
        int e = exponent;
        kept +=
            static_cast<std::uint64_t>(rest > halfway) | (static_cast<std::uint64_t>(rest == halfway) & kept);
        if (kept >> 24 != 0) [[unlikely]] {
            kept >>= 1;
            ++e;
        }
        const std::uint32_t sign = static_cast<std::uint32_t>(sign_exponent_ & 0x8000) << 16;
        if (e > 127) return x87_detail::bit_copy<float>(sign | 0x7F800000u);
        return x87_detail::bit_copy<float>(sign | static_cast<std::uint32_t>(e + 127) << 23 |
                                           static_cast<std::uint32_t>(kept & 0x7FFFFF));
    }
    return to_float_general();
}

inline X87Extended::operator double() const {
    const int exponent = (sign_exponent_ & 0x7FFF) - x87_detail::bias;
    if (is_normal() && exponent >= -1022 && exponent <= 1023) {
        std::uint64_t kept = significand_ >> 11;
        const std::uint64_t rest = significand_ & ((1ULL << 11) - 1);
        const std::uint64_t halfway = 1ULL << 10;
        int e = exponent;
        kept +=
            static_cast<std::uint64_t>(rest > halfway) | (static_cast<std::uint64_t>(rest == halfway) & kept);
        if (kept >> 53 != 0) [[unlikely]] {
            kept >>= 1;
            ++e;
        }
        const std::uint64_t sign = static_cast<std::uint64_t>(sign_exponent_ & 0x8000) << 48;
        if (e > 1023) return x87_detail::bit_copy<double>(sign | 0x7FF0000000000000ULL);
        return x87_detail::bit_copy<double>(sign | static_cast<std::uint64_t>(e + 1023) << 52 |
                                            (kept & 0xFFFFFFFFFFFFFULL));
    }
    return to_double_general();
}

}  // namespace screen
