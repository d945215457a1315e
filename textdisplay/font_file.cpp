#include "textdisplay/font_file.h"

#include <unistd.h>

#include <algorithm>
#include <utility>

#include "screen/fatal_error.h"
#include "screen/program_files.h"

namespace textdisplay {

namespace {

std::string font_file_name;

// A record byte read as a one-character number: the digit's value, and 0 for
// anything that is not a digit.
float one_character_number(unsigned char byte) {
    return byte >= '0' && byte <= '9' ? static_cast<float>(byte - '0') : 0.0f;
}

}  // namespace

void set_font_file(std::string name) { font_file_name = std::move(name); }

const std::string& font_file() { return font_file_name; }

// An absent font file is created empty and stays behind.
FontFile::FontFile(const std::string& name) : descriptor_(screen::open_or_create_regular_descriptor(name)) {
    if (descriptor_ < 0) screen::fatal_error(screen::Failure::path_file_access_error);
}

FontFile::~FontFile() { close(descriptor_); }

void load_glyph(const FontFile& font, unsigned char code, InkTable& ink) {
    std::array<unsigned char, glyph_record_bytes> buffer;
    buffer.fill(' ');
    const long offset = font_leading_bytes + glyph_record_bytes * code;
    // The record alone, at its place: a seek and a buffered read would fill a
    // whole stream buffer from the file for each character.
    const ssize_t read = pread(font.descriptor(), buffer.data(), buffer.size(), offset);
    const std::size_t got = read > 0 ? static_cast<std::size_t>(read) : 0;
    // A short read (the end of the file, or a read error) leaves zero bytes.
    std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(got), buffer.end(), 0);
    for (std::size_t k = 0; k < ink_bytes_read; ++k) ink[k] = one_character_number(buffer[k]);
}

}  // namespace textdisplay
