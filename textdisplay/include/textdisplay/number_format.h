// Numbers as display text.
#pragma once

#include <string>

namespace textdisplay {

// The standard decimal text of a single-precision value: a sign place ("-" or
// a blank), then the value rounded to 7 significant digits (rounding up when
// the 8th digit of the exact decimal expansion is 5 or more) without trailing
// zeros. Fixed notation while the last digit's power of ten x lies within -7
// to 7 and at most 7 digits stand before the point (".05", "200000",
// "12.3456"), exponent notation otherwise ("1.5E-08", "1E+07"). A value that is
// not finite ends the program with "Overflow", as storing it would.
std::string number_to_text(float value);

// number_to_text without its sign place, cut down to about digit_count digits;
// digits are dropped, never rounded. A value with more integer digits than
// digit_count keeps its first digit_count characters followed by "-e" and the
// number of digits left out ("123-e4" for 1234567 with 3). An exponent-notation
// text comes back whole or cut after its leading characters.
std::string format_number(float value, float digit_count);

}  // namespace textdisplay
