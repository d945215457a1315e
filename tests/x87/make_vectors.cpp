// Writes the x87's results for the operands of vector_format.h to standard
// output; built and run on an x87 by make_vectors.sh.
#include <cfloat>
#include <cmath>
#include <cstdio>

#include "vector_format.h"

static_assert(LDBL_MANT_DIG == 64, "the vectors are the x87's own results");

namespace {

using x87_operands::Bits;

void binary(Bits a, Bits b) { std::printf("%s\n", x87_operands::binary_line(a, b).c_str()); }
void unary(Bits a) { std::printf("%s\n", x87_operands::unary_line(a).c_str()); }

}  // namespace

int main() {
    x87_operands::Operands operands(20261225);
    const auto specials = x87_operands::special_values();
    for (Bits s : specials) {
        unary(s);
        binary(s, operands.next());
        binary(operands.next(), s);
    }
    for (int i = 0; i < 250; ++i) {
        const Bits a = operands.next();
        Bits b = operands.pick(3) == 0 ? operands.near(a) : operands.next();
        if (operands.pick(4) == 0) b = x87_operands::Operands::same_binade(a, b);
        binary(a, b);
    }
    for (int i = 0; i < 200; ++i) {
        // Half of them angles of up to 2 radians, as the programs give sin and cos.
        if (i % 2 == 0) {
            unary(x87_operands::x87_bits(std::ldexp(static_cast<long double>(operands.raw() >> 11), -52)));
        } else {
            unary(operands.next());
        }
    }
}
