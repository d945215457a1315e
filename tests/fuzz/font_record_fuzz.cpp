// Any content of the font file: each glyph record reads, byte for byte, as
// the value of the one-character number it holds (1 only for the digit "1"),
// bytes past the end of the file as nothing, and the last 8 bytes of a record
// not at all; draw_text then inks exactly the pixels whose byte is "1". The
// records checked are those of a text made of the file's first bytes, and
// those round the file's end.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "screen/screen_services.h"
#include "textdisplay/font_file.h"
#include "textdisplay/text_drawing.h"

namespace {

// The font file's content, and the text drawn with it at (x, y).
struct Sample {
    std::string_view file;
    std::string text;
    int x = 0, y = 0;
};

// The byte of record `code` at `offset`, or 0 past the end of the file.
FUZZ_CHECK_CODE unsigned char record_byte(std::string_view file, int code, std::size_t offset) {
    const std::size_t at = 9 + 128 * static_cast<std::size_t>(code) + offset;
    return at < file.size() ? static_cast<unsigned char>(file[at]) : 0;
}

// The records of the text's characters, and those round the end of the file.
FUZZ_CHECK_CODE std::vector<int> codes_to_check(const Sample& sample) {
    std::vector<int> codes;
    for (unsigned char c : sample.text) codes.push_back(c);
    const long last = (static_cast<long>(sample.file.size()) - 9) / 128;
    for (long code = last - 1; code <= last + 1; ++code)
        if (code >= 0 && code < 256) codes.push_back(static_cast<int>(code));
    return codes;
}

FUZZ_CHECK_CODE void check_records(const Sample& sample) {
    const textdisplay::FontFile font("font.pfn");
    for (int code : codes_to_check(sample)) {
        textdisplay::InkTable ink;
        ink.fill(-7);  // entries that must not be touched keep it
        textdisplay::load_glyph(font, static_cast<unsigned char>(code), ink);
        const float* entries = ink.data();
        for (std::size_t k = 0; k < ink.size(); ++k) {
            const unsigned char byte = record_byte(sample.file, code, k);
            const float due = k >= 120                     ? -7.0f
                              : byte >= '0' && byte <= '9' ? static_cast<float>(byte - '0')
                                                           : 0.0f;
            if (entries[k] != due) {
                fuzzing::finding("record " + std::to_string(code) + " entry " + std::to_string(k) + " is " +
                                 fuzzing::shown(entries[k]));
            }
        }
    }
}

void draw(const Sample& sample) {
    screen::set_graphics_mode();
    screen::set_colour(15);
    textdisplay::draw_text(sample.text, static_cast<float>(sample.x), static_cast<float>(sample.y));
}

// Character i (from 1) inks (x + 10 i + col, y + row) where byte 8 (row - 1) +
// (col - 1) of its record is "1", for rows 1 to 15; nothing else changes.
FUZZ_CHECK_CODE void check_drawing(const Sample& sample) {
    const std::string& text = sample.text;
    static screen::Pixels picture;
    std::uint8_t* due = picture.data();
    std::memset(due, 0, picture.size());
    for (std::size_t i = 1; i <= text.size() && i <= 80; ++i) {
        const int code = static_cast<unsigned char>(text[i - 1]);
        for (int row = 1; row <= 15; ++row) {
            for (int col = 1; col <= 8; ++col) {
                const int x = sample.x + 10 * static_cast<int>(i) + col, y = sample.y + row;
                const auto offset = static_cast<std::size_t>(8 * (row - 1) + col - 1);
                const bool ink = record_byte(sample.file, code, offset) == '1';
                if (ink && x >= 0 && x < 640 && y >= 0 && y < 480) due[y * 640 + x] = 15;
            }
        }
    }
    if (std::memcmp(due, screen::pixels().data(), picture.size()) != 0)
        fuzzing::finding("draw_text inked otherwise");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::enter_scratch_folder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Sample sample;
    sample.file = std::string_view(reinterpret_cast<const char*>(data), size);
    fuzzing::write_file("font.pfn", data, size);
    // The text is the file's first bytes, placed by its length so that it
    // also runs off each edge of the screen.
    sample.text = std::string(sample.file.substr(0, 90));
    sample.x = static_cast<int>(size % 700) - 40;
    sample.y = static_cast<int>(size / 7 % 500) - 12;
    if (const auto outcome = fuzzing::run([&sample] { check_records(sample); }); outcome.status != 0) {
        fuzzing::finding("unexpected report: " + outcome.errors);
    }
    textdisplay::set_font_file("font.pfn");
    if (const auto outcome = fuzzing::run([&sample] { draw(sample); }); outcome.status != 0)
        fuzzing::finding("unexpected report: " + outcome.errors);
    check_drawing(sample);
    return 0;
}
