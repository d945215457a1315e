// Any content of the settings file gives the five settings it holds, or ends
// the program with "Input past end of file" when it holds fewer, or with
// "Overflow" when a value lies beyond single precision. Values read before the
// end of the file stay read.
//
// The file's form, as the reader here works it out: blanks before a value are
// skipped; the value's text runs up to a comma, blank, carriage return or line
// feed, or the end of the file; then blanks, and one comma, line feed, or
// carriage return with the line feed after it. The text becomes a number as
// typed text does, kept in single precision. A value's text past its first
// 65,536 characters is read past unused.
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "calculator/calculator.h"
#include "fuzz_support.h"
#include "number_reading.h"

namespace {

constexpr std::size_t longest_value_text = 65536;

struct Expected {
    std::vector<float> values;  // those read before a failure, or all five
    std::string failure;        // "" when all five were read
};

FUZZ_CHECK_CODE bool ends_value(char c) { return c == ',' || c == ' ' || c == '\r' || c == '\n'; }

FUZZ_CHECK_CODE Expected expected_settings(std::string_view file) {
    Expected expected;
    std::size_t at = 0;
    auto skip_blanks = [&] {
        while (at < file.size() && file[at] == ' ') ++at;
    };
    while (expected.values.size() < 5) {
        skip_blanks();
        if (at == file.size()) {
            expected.failure = "Input past end of file";
            return expected;
        }
        const std::size_t start = at;
        while (at < file.size() && !ends_value(file[at])) ++at;
        const std::string_view text = file.substr(start, std::min(at - start, longest_value_text));
        skip_blanks();
        if (at < file.size() && (file[at] == ',' || file[at] == '\n')) {
            ++at;
        } else if (at < file.size() && file[at] == '\r') {
            ++at;
            if (at < file.size() && file[at] == '\n') ++at;
        }
        const fuzzing::Reading reading = fuzzing::read_number(text);
        const float value = static_cast<float>(reading.value);
        if (reading.overflow || std::isinf(value)) {
            expected.failure = "Overflow";
            return expected;
        }
        expected.values.push_back(value);
    }
    return expected;
}

void read_settings() { calculator::load_settings(); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::enter_scratch_folder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::write_file("quovelin.dat", data, size);
    calculator::reset_state();
    const fuzzing::Outcome outcome = fuzzing::run(read_settings);
    const Expected expected = expected_settings(std::string_view(reinterpret_cast<const char*>(data), size));

    if (fuzzing::message(outcome) != expected.failure) {
        fuzzing::finding("report \"" + outcome.errors + "\" where \"" + expected.failure + "\" was due");
    }
    const std::array<float, 5> read{calculator::quay_height, calculator::quay_length,
                                    calculator::third_setting, calculator::ship_mass,
                                    calculator::slope_angle};
    for (std::size_t i = 0; i < read.size(); ++i) {
        const float due = i < expected.values.size() ? expected.values[i] : 0.0f;
        if (read[i] != due) {
            fuzzing::finding("setting " + std::to_string(i + 1) + " is " + fuzzing::shown(read[i]) + " for " +
                             fuzzing::shown(due));
        }
    }
    return 0;
}
