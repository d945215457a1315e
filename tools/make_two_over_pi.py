#!/usr/bin/env python3
"""Writes screen/two_over_pi.h: the bits of 2/pi, 64 at a time, from the
first after the binary point, as many as the argument reduction of sin and cos
reaches for the largest x87 numbers. pi by Machin's formula in whole numbers."""
import sys

WORDS = 262
BITS = 64 * WORDS + 128  # and guard bits


def arctan_inverse(n, one):  # atan(1/n) * one
    total, term, k, sign = 0, one // n, 1, 1
    while term:
        total += sign * (term // k)
        term //= n * n
        k += 2
        sign = -sign
    return total


one = 1 << BITS
pi = 16 * arctan_inverse(5, one) - 4 * arctan_inverse(239, one)
two_over_pi = (2 * one << (64 * WORDS)) // pi
words = [(two_over_pi >> (64 * (WORDS - 1 - j))) & (2**64 - 1) for j in range(WORDS)]

out = open(sys.argv[1] if len(sys.argv) > 1 else "screen/two_over_pi.h", "w")
out.write("// Written by tools/make_two_over_pi.py: the bits of 2/pi after the binary point,\n"
          "// 64 at a time, the first word the highest.\n#pragma once\n\n#include <cstdint>\n\n"
          "namespace screen {\n\ninline constexpr std::uint64_t two_over_pi_words[%d] = {\n" % WORDS)
for i in range(0, WORDS, 5):
    out.write("    " + ", ".join("0x%016x" % w for w in words[i:i + 5]) + ",\n")
out.write("};\n\n}  // namespace screen\n")
