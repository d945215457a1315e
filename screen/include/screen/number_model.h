// The programs' number model: formulas are evaluated in x87 extended precision
// and rounded to single precision when stored. Faults are never masked: these
// helpers end the program with the fatal error report instead. Pages use them,
// and only them, wherever a fault can arise.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>

#include "screen/fatal_error.h"

#if LDBL_MANT_DIG != 64
#include "screen/x87_extended.h"
#endif

namespace screen {

#if LDBL_MANT_DIG == 64
// long double is the x87 format itself.
using extended = long double;
inline extended sin(extended x) { return std::sin(x); }
inline extended cos(extended x) { return std::cos(x); }
inline extended atan(extended x) { return std::atan(x); }
inline extended fabs(extended x) { return std::fabs(x); }
inline extended trunc(extended x) { return std::trunc(x); }
#else
// Elsewhere the format is computed in software, to the same bits.
using extended = X87Extended;
#endif

// Rounds to single precision; "Overflow" when the value is not finite or lies
// beyond the single-precision range. Inline, as is divide: the pages round
// and divide through them tens of thousands of times a page.
inline float store(extended value) {
    // Rounding gives infinity exactly from halfway between the largest float
    // and 2^128 on, so the check is made on the rounded value: one comparison,
    // false for infinities and NaNs as well.
    const auto rounded = static_cast<float>(value);
    if (!(std::fabs(rounded) <= FLT_MAX)) [[unlikely]] {
        fatal_error(Failure::overflow);
    }
    return rounded;
}
// "Division by zero" for n / 0 with n other than 0; "Overflow" for 0 / 0.
inline extended divide(extended numerator, extended denominator) {
    using std::isfinite;
    // A zero denominator gives infinity or NaN, so it is looked for only then.
    const extended quotient = numerator / denominator;
    if (!isfinite(quotient)) [[unlikely]] {
        fatal_error(denominator == 0 && numerator != 0 ? Failure::division_by_zero : Failure::overflow);
    }
    return quotient;
}
// "Illegal function call" for a negative argument.
extended square_root(extended value);
// Rounded half to even; "Overflow" outside -32768 to 32767.
std::int16_t to_integer(extended value);
// Half-to-even rounding to a whole number, without a range check.
extended round_half_even(extended value);

}  // namespace screen
