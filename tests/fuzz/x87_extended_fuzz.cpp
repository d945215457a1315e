// Any two operands of ten bytes each (sign and exponent, then the significand,
// little-endian) through every operation of the software x87 format, compared
// with the x87 itself: + - * /, the comparisons, sqrt, trunc, nearbyint, the
// conversions to float, double and a whole number, and sin, cos and atan.
// NaNs, infinities, denormals, unnormals, pseudo-denormals, pseudo-NaNs and
// pseudo-infinities give the x87's bits, NaNs included; sin, cos and atan the
// x87's result after storing in single precision, within two units in the last
// place of its own.
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "screen/x87_extended.h"

static_assert(LDBL_MANT_DIG == 64, "the software format is compared with the x87's long double");

namespace {

using screen::X87Extended;

FUZZ_CHECK_CODE long double hard(X87Extended x) {
    long double v = 0;
    const std::uint64_t significand = x.significand();
    const std::uint16_t sign_exponent = x.sign_exponent();
    std::memcpy(&v, &significand, 8);
    std::memcpy(reinterpret_cast<char*>(&v) + 8, &sign_exponent, 2);
    return v;
}

FUZZ_CHECK_CODE std::string bits(long double v) {
    std::uint64_t significand = 0;
    std::uint16_t sign_exponent = 0;
    std::memcpy(&significand, &v, 8);
    std::memcpy(&sign_exponent, reinterpret_cast<const char*>(&v) + 8, 2);
    char text[32];
    std::snprintf(text, sizeof text, "%04x:%016llx", sign_exponent,
                  static_cast<unsigned long long>(significand));
    return text;
}

FUZZ_CHECK_CODE void expect_same(const char* what, long double x87, X87Extended software,
                                 const std::string& operands) {
    if (bits(x87) != bits(hard(software)))
        fuzzing::finding(std::string(what) + " of " + operands + ": x87 " + bits(x87) + ", software " +
                         bits(hard(software)));
}

FUZZ_CHECK_CODE void expect_close(const char* what, long double x87, X87Extended software,
                                  const std::string& operands) {
    const long double s = hard(software);
    if (std::isnan(x87) && std::isnan(s)) return;
    if (static_cast<float>(x87) != static_cast<float>(s) ||
        !(std::fabs(x87 - s) <= 2 * std::fabs(x87) * LDBL_EPSILON))
        fuzzing::finding(std::string(what) + " of " + operands + ": x87 " + bits(x87) + ", software " +
                         bits(s));
}

template <typename T>
FUZZ_CHECK_CODE void expect_equal(const char* what, T x87, T software, const std::string& operands) {
    if (std::memcmp(&x87, &software, sizeof x87) != 0 && !(x87 != x87 && software != software))
        fuzzing::finding(std::string(what) + " of " + operands + " differs");
}

FUZZ_CHECK_CODE X87Extended operand(const std::uint8_t* data) {
    std::uint16_t sign_exponent = 0;
    std::uint64_t significand = 0;
    std::memcpy(&sign_exponent, data, 2);
    std::memcpy(&significand, data + 2, 8);
    return X87Extended::from_bits(sign_exponent, significand);
}

}  // namespace

extern "C" FUZZ_CHECK_CODE int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size != 20) return -1;
    const X87Extended a = operand(data), b = operand(data + 10);
    volatile long double x = hard(a), y = hard(b);  // on the x87, at run time
    const std::string operands = bits(x) + " and " + bits(y);
    expect_same("+", x + y, a + b, operands);
    expect_same("-", x - y, a - b, operands);
    expect_same("*", x * y, a * b, operands);
    expect_same("/", x / y, a / b, operands);
    expect_equal("<", x < y, a < b, operands);
    expect_equal("<=", x <= y, a <= b, operands);
    expect_equal("==", x == y, a == b, operands);
    expect_equal(">", x > y, a > b, operands);
    expect_same("sqrt", std::sqrt(x), sqrt(a), operands);
    expect_same("trunc", std::trunc(x), trunc(a), operands);
    expect_same("nearbyint", std::nearbyint(x), nearbyint(a), operands);
    expect_equal("float", static_cast<float>(x), static_cast<float>(a), operands);
    expect_equal("double", static_cast<double>(x), static_cast<double>(a), operands);
    if (std::fabs(x) < 0x1p63L)
        expect_equal("int64", static_cast<std::int64_t>(x), static_cast<std::int64_t>(a), operands);
    expect_close("sin", std::sin(x), sin(a), operands);
    expect_close("cos", std::cos(x), cos(a), operands);
    expect_close("atan", std::atan(x), atan(a), operands);
    return 0;
}
