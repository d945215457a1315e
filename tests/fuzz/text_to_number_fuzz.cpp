// Any text given to text_to_number reads as the number the rules for typed
// numbers give, or ends the program with "Overflow" exactly when that number
// lies beyond double precision.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "number_reading.h"
#include "screen/screen_services.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    double result = 0;
    const fuzzing::Outcome outcome = fuzzing::run([&] { result = screen::text_to_number(input); });
    const fuzzing::Reading expected = fuzzing::read_number(input);
    if (expected.overflow) {
        if (fuzzing::message(outcome) != "Overflow") fuzzing::finding("no Overflow: " + outcome.errors);
        return 0;
    }
    if (outcome.status != 0) fuzzing::finding("unexpected report: " + outcome.errors);
    if (result != expected.value) {
        fuzzing::finding("read " + fuzzing::shown(result) + " for " + fuzzing::shown(expected.value));
    }
    return 0;
}
