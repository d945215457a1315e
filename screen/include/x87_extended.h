// The x87 extended format computed exactly in software, for machines whose
// long double is another format: 1 sign bit, 15 exponent bits (bias 16383) and
// a 64-bit significand with an explicit integer bit, denormals included. Every
// operation gives the bits the x87 gives with 64-bit precision control and
// rounding to nearest, ties to even: + - * / and sqrt are rounded once from the
// exact result; sin, cos and atan are evaluated in binary128 and rounded to 64
// bits, as close as the x87's own instructions come.
#pragma once

#include <compare>
#include <concepts>
#include <cstdint>
#include <type_traits>

namespace screen {

class X87Extended {
public:
    constexpr X87Extended() = default;
    // Exact, as the conversions of the built-in types are.
    X87Extended(float value);
    X87Extended(double value);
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
    static X87Extended from_bits(std::uint16_t sign_exponent, std::uint64_t significand);
    std::uint16_t sign_exponent() const { return sign_exponent_; }
    std::uint64_t significand() const { return significand_; }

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

private:
    static X87Extended from_signed(std::int64_t value);
    static X87Extended from_unsigned(std::uint64_t value);
    std::int64_t truncated_integer() const;
    X87Extended negated() const { return from_bits(sign_exponent_ ^ 0x8000u, significand_); }

    std::uint16_t sign_exponent_ = 0;
    std::uint64_t significand_ = 0;
};

bool isnan(X87Extended x);
bool isfinite(X87Extended x);
bool signbit(X87Extended x);
X87Extended fabs(X87Extended x);
X87Extended sqrt(X87Extended x);
X87Extended trunc(X87Extended x);
// To a whole number, ties to even.
X87Extended nearbyint(X87Extended x);
X87Extended sin(X87Extended x);
X87Extended cos(X87Extended x);
X87Extended atan(X87Extended x);

}  // namespace screen
