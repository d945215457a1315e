// Operands of the x87 extended format for comparing the software format with
// the x87: all exponents, denormals, runs of ones and zeros in the significand,
// the ends of the float and double ranges and close neighbours; and the special
// values, the encodings the x87 takes for none among them. Ten bytes each, as
// sign and exponent and significand, so that any build can make them.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

namespace x87_operands {

struct Bits {
    std::uint16_t sign_exponent;
    std::uint64_t significand;
};

// Where float and double reach their denormals and their largest values.
constexpr int single_and_double_edges[] = {16383 - 126, 16383 + 128, 16383 - 1022, 16383 + 1024};

class Operands {
public:
    explicit Operands(std::uint32_t seed) : random_(seed) {}

    Bits next() {
        std::uint64_t significand = random_();
        switch (pick(6)) {
            case 0:
                significand = ~0ULL << pick(64);
                break;
            case 1:
                significand = (1ULL << 63) | (1ULL << pick(63));
                break;
            case 2:
                significand |= 0xFFFFFFFF00000000ULL >> pick(40);
                break;
            default:
                break;
        }
        int exponent = 0;
        switch (pick(10)) {
            case 0:
                exponent = static_cast<int>(pick(0x7fff));
                break;  // anywhere
            case 1:
                exponent = 0;
                break;  // denormal
            case 2:
                exponent = static_cast<int>(pick(130));
                break;  // near the denormals
            case 3:
                exponent = 0x7ffe - static_cast<int>(pick(70));
                break;  // near overflow
            case 4:
                exponent = single_and_double_edges[pick(4)] - 30 + static_cast<int>(pick(60));
                break;
            default:
                exponent = 16383 - 70 + static_cast<int>(pick(140));
                break;  // overlapping
        }
        if (exponent == 0) {
            significand &= ~(1ULL << 63);
        } else {
            significand |= 1ULL << 63;
        }
        const std::uint16_t sign = pick(2) ? 0x8000 : 0;
        return {static_cast<std::uint16_t>(sign | exponent), significand};
    }

    // A neighbour a few places away, so that sums cancel and quotients tie.
    Bits near(Bits x) {
        const auto field = x.sign_exponent & 0x7fff;
        if (field == 0 || field == 0x7fff) return x;
        for (auto steps = pick(4); steps > 0; --steps) {
            if (pick(2) != 0 && x.significand != ~0ULL) {
                ++x.significand;
            } else if (x.significand != 1ULL << 63) {
                --x.significand;
            }
        }
        return x;
    }

    // b moved into a's binade.
    static Bits same_binade(Bits a, Bits b) {
        const auto field = a.sign_exponent & 0x7fff;
        if (field == 0 || field == 0x7fff || (b.sign_exponent & 0x7fff) == 0 ||
            (b.sign_exponent & 0x7fff) == 0x7fff)
            return b;
        return {static_cast<std::uint16_t>((b.sign_exponent & 0x8000) | field), b.significand};
    }

    std::uint64_t pick(std::uint64_t n) { return random_() % n; }
    std::uint64_t raw() { return random_(); }

private:
    std::mt19937_64 random_;
};

// Zeros, ones, halves, the ends of every range, infinities, NaNs; then the
// x87's invalid encodings (unnormals, pseudo-NaNs, pseudo-infinities) and the
// pseudo-denormals it reads but never writes. Both signs of each.
inline std::vector<Bits> special_values() {
    constexpr std::uint64_t top = 1ULL << 63;
    std::vector<Bits> values = {
        {0, 0},                                 // 0
        {16383, top},                           // 1
        {16384, top},                           // 2
        {16384, top | top >> 1},                // 3
        {16382, top},                           // 0.5
        {16379, 0xCCCCCCCCCCCCCCCDULL},         // 0.1
        {16386, 0xA000000000000000ULL},         // 10
        {16416, 0x9502F90000000000ULL},         // 1e10
        {16349, 0xDBE6FECEBDEDD5BFULL},         // 1e-10
        {1, top},                               // the smallest normal
        {0x7ffe, ~0ULL},                        // the largest
        {0, 1},                                 // the smallest denormal
        {0, top - 1},                           // the largest denormal
        {16383 - 63, top},                      // epsilon
        {16383, top | 1},                       // 1 + epsilon
        {16382, ~0ULL},                         // 1 - epsilon / 2
        {16383 + 64, top},                      // 2^64
        {16383 + 63, top | 1},                  // 2^63 + 0.5
        {16383 + 62, top | 1},                  // 2^62 + 1
        {16382, top | 2},                       // 0.5 + epsilon
        {16383, top | top >> 1},                // 1.5
        {16384, top | top >> 2},                // 2.5
        {16397, 0xFFFF000000000000ULL},         // 32767.5
        {16398, 0x8000800000000000ULL},         // 32768.5
        {16383 + 127, 0xFFFFFF0000000000ULL},   // the largest float
        {16383 - 126, top},                     // the smallest normal float
        {16383 - 149, top},                     // the smallest denormal float
        {16383 + 1023, 0xFFFFFFFFFFFFF800ULL},  // the largest double
        {16383 - 1022, top},                    // the smallest normal double
        {16383 - 1074, top},                    // the smallest denormal double
        {16384, 0xC90FDAA22168C235ULL},         // pi
        {16383, 0xC90FDAA22168C235ULL},         // pi / 2
        {16382, 0xC90FDAA22168C235ULL},         // pi / 4
        {16383 + 62, 0xFFFFFFFFFFFFFFFFULL},    // below 2^63
        {0x7fff, top},                          // infinity
        {0x7fff, top | top >> 1},               // quiet NaN
        {0x7fff, top | 1},                      // signalling NaN
        {0x7fff, top | 0x123456789ULL},         // signalling NaN with another payload
        {0x7fff, 0},                            // pseudo-infinity
        {0x7fff, 1},                            // pseudo-NaN
        {16383, top >> 1},                      // unnormal
        {1, 0},                                 // unnormal zero
        {0, top},                               // pseudo-denormal
        {0, top | 5},                           // pseudo-denormal
    };
    const std::size_t count = values.size();
    for (std::size_t i = 0; i < count; ++i)
        values.push_back(
            {static_cast<std::uint16_t>(values[i].sign_exponent ^ 0x8000), values[i].significand});
    return values;
}

}  // namespace x87_operands
