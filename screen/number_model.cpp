#include "number_model.h"

#include <cmath>

#include "fatal_error.h"

namespace screen {

float store(extended value) {
    // Halfway between the largest float and 2^128 and beyond, rounding gives infinity.
    constexpr extended overflow_threshold = 0x1p128L - 0x1p103L;
    if (!std::isfinite(value) || std::fabs(value) >= overflow_threshold) {
        fatal_error(Failure::overflow);
    }
    return static_cast<float>(value);
}

extended divide(extended numerator, extended denominator) {
    if (denominator == 0) {
        fatal_error(numerator == 0 ? Failure::overflow : Failure::division_by_zero);
    }
    extended quotient = numerator / denominator;
    if (!std::isfinite(quotient)) fatal_error(Failure::overflow);
    return quotient;
}

extended square_root(extended value) {
    if (value < 0 || std::isnan(value)) fatal_error(Failure::illegal_function_call);
    return std::sqrt(value);
}

extended round_half_even(extended value) {
    // The default rounding mode is to nearest, ties to even.
    return std::nearbyint(value);
}

std::int16_t to_integer(extended value) {
    if (std::isnan(value)) fatal_error(Failure::overflow);
    extended whole = round_half_even(value);
    if (whole < -32768 || whole > 32767) fatal_error(Failure::overflow);
    return static_cast<std::int16_t>(whole);
}

}  // namespace screen
