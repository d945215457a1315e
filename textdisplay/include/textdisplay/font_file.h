// The program's bitmap font file: 9 leading bytes that are never read, then 256
// glyph records of 128 bytes, one per character code. In a record, bytes 0 to
// 119 are 15 rows of 8 bytes, top row first and leftmost pixel first; a byte
// that is the digit "1" inks its pixel, any other byte leaves it blank. Bytes
// 120 to 127 are never read, and the 16th row of a glyph is never inked.
//
// Nothing is kept between uses: the file is opened, read and closed again
// within each draw_text call.
#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace textdisplay {

inline constexpr long font_leading_bytes = 9;
inline constexpr long glyph_record_bytes = 128;
inline constexpr std::size_t glyph_rows = 16;
inline constexpr std::size_t glyph_columns = 8;
inline constexpr std::size_t ink_bytes_read = 120;                                      // rows 1 to 15
inline constexpr long font_file_bytes = font_leading_bytes + 256 * glyph_record_bytes;  // 32777

// The name of the program's font file ("courier.pfn", "test.pfn"), opened by
// that bare name in the current directory. Each program sets it at start-up.
void set_font_file(std::string name);
const std::string& font_file();

// Ink table entry k = 8 * (row - 1) + (column - 1), for rows 1 to 16 and
// columns 1 to 8 of a glyph; an entry of 1 is an ink pixel.
using InkTable = std::array<float, glyph_rows * glyph_columns>;

// The font file, open for reading for the lifetime of the object.
//
// Opening: a regular file of that name is opened for reading; when nothing of
// that name exists, an empty one is created (as a plain new file, never
// through a symbolic link that points nowhere) and every glyph then reads as
// blank. When the file can be neither opened nor created (a protected folder,
// no read permission, a directory, device, pipe or dangling link in its
// place), the program ends with "Path/File access error".
class FontFile {
public:
    explicit FontFile(const std::string& name);
    ~FontFile();
    FontFile(const FontFile&) = delete;
    FontFile& operator=(const FontFile&) = delete;

    int descriptor() const { return descriptor_; }

private:
    int descriptor_ = -1;
};

// Fills ink table entries 0 to 119 from the glyph record of code; entries 120
// to 127 are left as they are. The part of the record past the end of the
// file reads as zero bytes, so its pixels are blank; reading past the end is
// no error.
void load_glyph(const FontFile& font, unsigned char code, InkTable& ink);

}  // namespace textdisplay
