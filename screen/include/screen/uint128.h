// Unsigned 128-bit integers for the software x87 format: the compiler's own
// type where it has one, otherwise a pair of 64-bit halves with the same
// operators. LORPAVIN_NO_INT128 leaves the compiler's type out.
#pragma once

#include <bit>
#include <compare>
#include <cstdint>

#if defined(__SIZEOF_INT128__) && !defined(LORPAVIN_NO_INT128)
#define LORPAVIN_HAS_INT128 1
#endif

namespace screen {

#ifdef LORPAVIN_HAS_INT128
// __extension__ keeps pedantic builds from warning about the non-standard type.
__extension__ typedef unsigned __int128 Uint128;

constexpr std::uint64_t high_half(Uint128 m) { return static_cast<std::uint64_t>(m >> 64); }
constexpr std::uint64_t low_half(Uint128 m) { return static_cast<std::uint64_t>(m); }
constexpr Uint128 make_uint128(std::uint64_t high, std::uint64_t low) {
    // The cast comes before the shift, since shifting a 64-bit value by 64 is undefined.
    return static_cast<Uint128>(high) << 64 | low;
}
#else
class Uint128 {
public:
    constexpr Uint128() = default;
    // Implicit, so that plain numbers mix with the operators as they do with the built-in type;
    // operator++ relies on it for its 1.
    constexpr Uint128(std::uint64_t low) : low_(low) {}
    constexpr Uint128(std::uint64_t high, std::uint64_t low) : high_(high), low_(low) {}
    constexpr std::uint64_t high() const { return high_; }
    constexpr std::uint64_t low() const { return low_; }
    constexpr explicit operator std::uint64_t() const { return low_; }
    constexpr explicit operator bool() const { return (high_ | low_) != 0; }

    friend constexpr Uint128 operator+(Uint128 a, Uint128 b) {
        // The sum wraps modulo 2^64, and it has wrapped exactly when it is below either addend:
        // 2^64 - 1 plus 1 gives 0, so 1 is carried into the high half.
        const std::uint64_t low = a.low_ + b.low_;
        return {a.high_ + b.high_ + (low < a.low_ ? 1 : 0), low};
    }
    friend constexpr Uint128 operator-(Uint128 a, Uint128 b) {
        return {a.high_ - b.high_ - (a.low_ < b.low_ ? 1 : 0), a.low_ - b.low_};
    }
    friend constexpr Uint128 operator*(Uint128 a, Uint128 b) {
        Uint128 p = product(a.low_, b.low_);
        // The product is kept modulo 2^128: high times high would start at bit 128 and is left
        // out, and the cross products matter only in their low 64 bits.
        return {p.high_ + a.high_ * b.low_ + a.low_ * b.high_, p.low_};
    }
    friend constexpr Uint128 operator<<(Uint128 a, int n) {
        // Shift counts run from 0 to 127. Zero needs its own return, because 64 - n would then be
        // an undefined shift by 64.
        if (n == 0) return a;
        if (n >= 64) return {a.low_ << (n - 64), 0};
        return {a.high_ << n | a.low_ >> (64 - n), a.low_ << n};
    }
    friend constexpr Uint128 operator>>(Uint128 a, int n) {
        if (n == 0) return a;
        if (n >= 64) return {0, a.high_ >> (n - 64)};
        return {a.high_ >> n, a.low_ >> n | a.high_ << (64 - n)};
    }
    friend constexpr Uint128 operator&(Uint128 a, Uint128 b) { return {a.high_ & b.high_, a.low_ & b.low_}; }
    friend constexpr Uint128 operator|(Uint128 a, Uint128 b) { return {a.high_ | b.high_, a.low_ | b.low_}; }
    friend constexpr Uint128 operator~(Uint128 a) { return {~a.high_, ~a.low_}; }
    friend constexpr bool operator==(Uint128 a, Uint128 b) = default;
    friend constexpr auto operator<=>(Uint128 a, Uint128 b) {
        return a.high_ != b.high_ ? a.high_ <=> b.high_ : a.low_ <=> b.low_;
    }
    constexpr Uint128& operator+=(Uint128 b) { return *this = *this + b; }
    constexpr Uint128& operator-=(Uint128 b) { return *this = *this - b; }
    constexpr Uint128& operator<<=(int n) { return *this = *this << n; }
    constexpr Uint128& operator>>=(int n) { return *this = *this >> n; }
    constexpr Uint128& operator|=(Uint128 b) { return *this = *this | b; }
    constexpr Uint128& operator++() { return *this = *this + 1; }

private:
    // The full product of two halves, from their 32-bit quarters.
    static constexpr Uint128 product(std::uint64_t a, std::uint64_t b) {
        const std::uint64_t a0 = a & 0xFFFFFFFF, a1 = a >> 32, b0 = b & 0xFFFFFFFF, b1 = b >> 32;
        const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
        // Three terms below 2^32 cannot overflow 64 bits; what exceeds 32 bits here is the carry
        // into the high half.
        const std::uint64_t middle = (p00 >> 32) + (p01 & 0xFFFFFFFF) + (p10 & 0xFFFFFFFF);
        // With both factors 2^64 - 1, middle is 2^32, so the low half is 1 and the high half 2^64
        // - 2.
        return {p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32), middle << 32 | (p00 & 0xFFFFFFFF)};
    }

    std::uint64_t high_ = 0;
    std::uint64_t low_ = 0;
};

constexpr std::uint64_t high_half(Uint128 m) { return m.high(); }
constexpr std::uint64_t low_half(Uint128 m) { return m.low(); }
constexpr Uint128 make_uint128(std::uint64_t high, std::uint64_t low) { return {high, low}; }
#endif

// The full product of two 64-bit numbers.
constexpr Uint128 wide_product(std::uint64_t a, std::uint64_t b) { return Uint128(a) * Uint128(b); }

constexpr int leading_zeros(Uint128 m) {
    const std::uint64_t high = high_half(m);
    // Zero gives 128, as countl_zero of an empty half is 64.
    return high != 0 ? std::countl_zero(high) : 64 + std::countl_zero(low_half(m));
}

// high:low divided by d, for high < d and d's top bit set: the 64-bit quotient,
// and the remainder in `remainder`. Two 64-bit divisions of 32-bit digits, each
// estimate corrected at most twice.
constexpr std::uint64_t divide_wide(std::uint64_t high, std::uint64_t low, std::uint64_t d,
                                    std::uint64_t& remainder) {
    constexpr std::uint64_t digit = 1ULL << 32;
    const std::uint64_t d1 = d >> 32, d0 = d & 0xFFFFFFFF;
    const std::uint64_t n1 = low >> 32, n0 = low & 0xFFFFFFFF;
    // Dividing by d1 alone ignores d0, so the estimate is never too small. The top bit of d keeps
    // d1 at 2^31 or more, which bounds the excess to two.
    std::uint64_t q1 = high / d1, rest = high - q1 * d1;
    while (q1 >= digit || q1 * d0 > (rest << 32 | n1)) {
        --q1;
        rest += d1;
        // From here rest << 32 would lose bits, and the estimate needs no more correction. For
        // high 2^63, low 0 and d 0x80000000FFFFFFFF, q1 falls from 2^32 to 2^32 - 2 as rest
        // reaches 2^32.
        if (rest >= digit) break;
    }
    // The shift drops the top bits of high, but the true difference is below d, so arithmetic
    // modulo 2^64 still gives it exactly.
    const std::uint64_t middle = (high << 32 | n1) - q1 * d;
    std::uint64_t q0 = middle / d1;
    rest = middle - q0 * d1;
    while (q0 >= digit || q0 * d0 > (rest << 32 | n0)) {
        --q0;
        rest += d1;
        if (rest >= digit) break;
    }
    remainder = (middle << 32 | n0) - q0 * d;
    return q1 << 32 | q0;
}

}  // namespace screen
