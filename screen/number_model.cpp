#include "screen/number_model.h"

#include "screen/fatal_error.h"

namespace screen {

// Each function is written once for both forms of extended: the standard
// functions serve long double, and those of X87Extended are found beside it.

extended square_root(extended value) {
    using std::isnan, std::sqrt;
    if (value < 0 || isnan(value)) fatal_error(Failure::illegal_function_call);
    return sqrt(value);
}

extended round_half_even(extended value) {
    using std::nearbyint;
    // The default rounding mode is to nearest, ties to even.
    return nearbyint(value);
}

std::int16_t to_integer(extended value) {
    using std::isnan;
    if (isnan(value)) fatal_error(Failure::overflow);
    extended whole = round_half_even(value);
    if (whole < -32768 || whole > 32767) fatal_error(Failure::overflow);
    return static_cast<std::int16_t>(whole);
}

}  // namespace screen
