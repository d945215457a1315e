// Reading a number from text, as typed values and file input are read.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "screen/fatal_error.h"
#include "screen/screen_services.h"

namespace screen {

namespace {

bool ignored(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool digit(char c) { return c >= '0' && c <= '9'; }

int hex_value(char c) {
    if (digit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Read exactly and rounded once: the leading bits are kept (at least 59 of
// them, more than a double's 53 and its rounding bit), the digits past them
// only raise the exponent and say whether anything non-zero was dropped.
double whole_number(std::string_view digits, int base) {
    const int digit_bits = base == 16 ? 4 : 3;
    std::uint64_t leading = 0;
    int dropped_bits = 0;
    bool dropped_non_zero = false;
    for (char c : digits) {
        int d = hex_value(c);
        if (d < 0 || d >= base) break;
        if (dropped_bits == 0 && leading >> (63 - digit_bits) == 0) {
            leading = leading << digit_bits | static_cast<std::uint64_t>(d);
        } else {
            dropped_bits += digit_bits;
            dropped_non_zero = dropped_non_zero || d != 0;
            // Far past the largest double; the value is certain to round to infinity.
            if (dropped_bits > 1100) return HUGE_VAL;
        }
    }
    // The dropped bits, one sticky bit in the last place, round as they would.
    if (dropped_non_zero) leading |= 1;
    // From halfway past the largest double on, the value rounds to infinity.
    return std::ldexp(static_cast<double>(leading), dropped_bits);
}

// The characters of a decimal number with the ignored ones taken out; reads no
// further than the number goes.
class DecimalReader {
public:
    explicit DecimalReader(std::string_view text) : text_(text) {}
    char peek() {
        while (at_ < text_.size() && ignored(text_[at_])) ++at_;
        return at_ < text_.size() ? text_[at_] : '\0';
    }
    void take() { ++at_; }

private:
    std::string_view text_;
    std::size_t at_ = 0;
};

// At most this many significant digits are kept; a double never needs more
// to be rounded correctly, and any non-zero digit beyond is kept as one sticky 1.
constexpr std::size_t kept_digits = 800;
// Exponents are counted up to this; far beyond any that a double can reach.
constexpr long long exponent_limit = 1'000'000'000'000LL;

double decimal_number(std::string_view text) {
    DecimalReader in(text);
    bool negative = false;
    if (in.peek() == '+' || in.peek() == '-') {
        negative = in.peek() == '-';
        in.take();
    }
    std::string digits;
    long long exponent = 0;  // of the last kept digit
    bool sticky = false, seen_point = false, seen_digit = false;
    for (char c = in.peek();; c = in.peek()) {
        if (digit(c)) {
            seen_digit = true;
            if (digits.empty() && c == '0') {
                if (seen_point) --exponent;
            } else if (digits.size() < kept_digits) {
                digits += c;
                if (seen_point) --exponent;
            } else {
                sticky = sticky || c != '0';
                if (!seen_point) ++exponent;
            }
        } else if (c == '.' && !seen_point) {
            seen_point = true;
        } else {
            break;
        }
        in.take();
    }
    char marker = in.peek();
    if (seen_digit && (marker == 'e' || marker == 'E' || marker == 'd' || marker == 'D')) {
        in.take();
        bool negative_exponent = false;
        if (in.peek() == '+' || in.peek() == '-') {
            negative_exponent = in.peek() == '-';
            in.take();
        }
        long long written = 0;
        while (digit(in.peek())) {
            written = std::min(written * 10 + (in.peek() - '0'), exponent_limit);
            in.take();
        }
        exponent += negative_exponent ? -written : written;
    }
    if (digits.empty()) return 0.0;
    if (sticky) {
        digits += '1';
        --exponent;
    }
    exponent = std::max(-100000LL, std::min(exponent, 100000LL));
    std::string literal = digits + "e" + std::to_string(exponent);
    // Beyond the largest double the value is infinite.
    double value = std::strtod(literal.c_str(), nullptr);
    return negative ? -value : value;
}

}  // namespace

double text_to_number_or_infinity(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size() && ignored(text[start])) ++start;
    std::string_view rest = text.substr(start);
    if (rest.size() >= 2 && rest[0] == '&') {
        char kind = rest[1];
        if (kind == 'h' || kind == 'H') return whole_number(rest.substr(2), 16);
        if (kind == 'o' || kind == 'O') return whole_number(rest.substr(2), 8);
        if (digit(kind)) return whole_number(rest.substr(1), 8);
    }
    return decimal_number(text);
}

double text_to_number(std::string_view text) {
    const double value = text_to_number_or_infinity(text);
    if (std::isinf(value)) fatal_error(Failure::overflow);
    return value;
}

}  // namespace screen
