/*
 * Turns arrays of colour numbers or RGB bytes into files and back, with C stdio for the file and
 * libpng for the format. A writer checks its input, opens the file, hands the raw handle to one
 * shared encoder and reports success only once the close has succeeded. A reader opens the file
 * and lets a decoder judge the header before it takes in rows; the decoder passes the reason for a
 * refusal back as a string literal, which the public function puts into the message. With
 * LORPAVIN_NO_PNG defined, raw writing still works and the PNG functions just fail with a message.
 */
#include "screenshot/screenshot.h"

#ifndef LORPAVIN_NO_PNG
#include <png.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace screenshot {

namespace {

// unique_ptr calls this for a non-null handle only, so fclose never gets null. The result of
// fclose is dropped here, which is why writers that got all their data out go through
// closed_cleanly instead.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File open_for_writing(const std::string& path, std::string* error) {
    File file(std::fopen(path.c_str(), "wb"));
    if (!file && error) *error = "cannot write " + path + ": " + std::strerror(errno);
    return file;
}

// Takes the file over and closes it by hand, since stdio may hold the last bytes in its buffer
// until fclose: a full disk may show up only here. release() empties the pointer first, so the
// deleter does not close the handle a second time.
bool closed_cleanly(File file, const std::string& path, std::string* error) {
    if (std::fclose(file.release()) != 0) {
        if (error) *error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

#ifndef LORPAVIN_NO_PNG
// An 8-bit PNG of type (palette with colours, or RGB) whose rows are stride
// bytes apart; libpng reports failures by longjmp, so nothing with a
// destructor lives in this function's frame across png calls.
bool encode_png(std::FILE* file, int width, int height, int type, std::span<const screen::Rgb> colours,
                const std::uint8_t* rows, std::size_t stride) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // setjmp gives 0 when first called and non-zero when a later png call fails and jumps back
    // here, so one branch cleans up after both a missing info struct and any libpng error below.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, type,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // A plain array, as a vector's destructor would be skipped by a longjmp. The loop below does
    // not check its bound: write_palette_png has already limited colours to
    // PNG_MAX_PALETTE_LENGTH.
    png_color entries[PNG_MAX_PALETTE_LENGTH];
    if (type == PNG_COLOR_TYPE_PALETTE) {
        for (std::size_t i = 0; i < colours.size(); ++i) {
            entries[i] = {colours[i].red, colours[i].green, colours[i].blue};
        }
        png_set_PLTE(png, info, entries, static_cast<int>(colours.size()));
    }
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) png_write_row(png, rows + static_cast<std::size_t>(y) * stride);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// Why a PNG's header and palette are not those of a screen (nullptr when they are).
const char* unlike_screen(png_structp png, png_infop info) {
    png_uint_32 width = 0, height = 0;
    int depth = 0, type = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &type, &interlace, nullptr, nullptr);
    if (width != screen::screen_width || height != screen::screen_height) return "not 640 x 480 pixels";
    if (type != PNG_COLOR_TYPE_PALETTE) return "not a palette PNG";
    if (interlace != PNG_INTERLACE_NONE) return "interlaced";
    png_colorp colours = nullptr;
    int count = 0;
    // A shorter palette passes as long as its entries match the first ones of the screen's: one
    // with 4 entries is compared with colours 0 to 3. decode_png then checks that no pixel goes
    // beyond them.
    if (!png_get_PLTE(png, info, &colours, &count) || count > static_cast<int>(screen::palette.size())) {
        return "not in the screen's 16 colours";
    }
    for (int i = 0; i < count; ++i) {
        const screen::Rgb& own = screen::palette[static_cast<std::size_t>(i)];
        if (colours[i].red != own.red || colours[i].green != own.green || colours[i].blue != own.blue) {
            return "not in the screen's colours, numbered as the screen numbers them";
        }
    }
    return nullptr;
}

// Reads a palette PNG of the screen's size and colours into pixels; *why, when
// it is not one. As in encode_png, nothing with a destructor lives across png calls.
bool decode_png(std::FILE* file, screen::Pixels* pixels, const char** why) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    // Leaves *why as it was, so the caller's nullptr tells this failure from the others.
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        *why = "not a whole PNG";
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    *why = unlike_screen(png, info);
    if (*why == nullptr) {
        // Palette PNGs may pack 1, 2 or 4 bits to a pixel, and unlike_screen lets any depth
        // through. Packing spreads them to a byte each, so a 4-bit row of 320 bytes fills 640. It
        // has to be set before png_read_update_info, and that call has to come before the first
        // row.
        png_set_packing(png);
        png_read_update_info(png, info);
        for (int y = 0; y < screen::screen_height; ++y) {
            png_read_row(png, pixels->data() + static_cast<std::size_t>(y * screen::screen_width), nullptr);
        }
        // Reads on to the end chunk, so a file cut short after its last row still fails. By then
        // pixels has been overwritten: its contents count only when the result is true.
        png_read_end(png, nullptr);
        png_colorp colours = nullptr;
        int count = 0;
        png_get_PLTE(png, info, &colours, &count);
        if (std::any_of(pixels->begin(), pixels->end(), [count](std::uint8_t c) { return c >= count; })) {
            *why = "a colour number outside its palette";
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return *why == nullptr;
}

// Why a PNG's header is not that of an RGB picture (nullptr when it is).
const char* unlike_rgb_picture(png_structp png, png_infop info) {
    png_uint_32 width = 0, height = 0;
    int depth = 0, type = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &type, &interlace, nullptr, nullptr);
    // The 3 bytes per pixel in decode_rgb_png's stride rest on this test; RGB with alpha or with
    // 16 bits a channel would need longer rows.
    if (type != PNG_COLOR_TYPE_RGB || depth != 8) return "not an 8-bit RGB PNG";
    if (interlace != PNG_INTERLACE_NONE) return "interlaced";
    // Checked before anything is allocated, which caps the buffer at 3 * 8192 * 8192 = 201,326,592
    // bytes and keeps both sides within int.
    if (width > max_rgb_png_side || height > max_rgb_png_side) return "larger than 8192 x 8192 pixels";
    return nullptr;
}

// Reads an RGB PNG into picture; *why, when it is not one. As in encode_png,
// nothing with a destructor lives across png calls.
bool decode_rgb_png(std::FILE* file, RgbPicture* picture, const char** why) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        *why = "not a whole PNG";
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    *why = unlike_rgb_picture(png, info);
    if (*why == nullptr) {
        picture->width = static_cast<int>(png_get_image_width(png, info));
        picture->height = static_cast<int>(png_get_image_height(png, info));
        const std::size_t stride = 3 * static_cast<std::size_t>(picture->width);
        // Sized in full before the first row, as libpng writes straight into it. The vector
        // belongs to the caller, so a jump out of png_read_row skips no destructor, but picture
        // then keeps its new size and the rows read so far.
        picture->bytes.assign(stride * static_cast<std::size_t>(picture->height), 0);
        for (int y = 0; y < picture->height; ++y) {
            png_read_row(png, picture->bytes.data() + static_cast<std::size_t>(y) * stride, nullptr);
        }
        png_read_end(png, nullptr);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return *why == nullptr;
}

#endif

}  // namespace

bool write_png(const screen::Pixels& pixels, const std::string& path, std::string* error) {
    return write_palette_png(pixels, screen::palette, path, error);
}

bool write_palette_png(const screen::Pixels& pixels, std::span<const screen::Rgb> colours,
                       const std::string& path, std::string* error) {
#ifdef LORPAVIN_NO_PNG
    // The WebAssembly build has no libpng.
    (void)pixels;
    (void)colours;
    if (error) *error = "cannot write " + path + ": this build writes raw screens only, not PNG";
    return false;
#else
    // Comes before the file is opened, because mode "wb" empties an existing file at once.
    if (colours.empty() || colours.size() > PNG_MAX_PALETTE_LENGTH) {
        if (error) *error = "cannot write " + path + ": a palette PNG has 1 to 256 colours";
        return false;
    }
    File file = open_for_writing(path, error);
    if (!file) return false;
    if (!encode_png(file.get(), screen::screen_width, screen::screen_height, PNG_COLOR_TYPE_PALETTE, colours,
                    pixels.data(), screen::screen_width)) {
        if (error) *error = "cannot encode PNG " + path;
        return false;
    }
    return closed_cleanly(std::move(file), path, error);
#endif
}

bool write_raw(const screen::Pixels& pixels, const std::string& path, std::string* error) {
    File file = open_for_writing(path, error);
    if (!file) return false;
    // With an item size of 1 the result is a count of bytes, so anything below pixels.size() is a
    // short write.
    if (std::fwrite(pixels.data(), 1, pixels.size(), file.get()) != pixels.size()) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    return closed_cleanly(std::move(file), path, error);
}

bool write_screen(const screen::Pixels& pixels, const std::string& path, std::string* error) {
    // The length test keeps size() - 4 from wrapping round for a short path, where compare would
    // throw. The match is case-sensitive: "a.PNG" is written raw.
    const bool png = path.size() >= 4 && path.compare(path.size() - 4, 4, ".png") == 0;
    return png ? write_png(pixels, path, error) : write_raw(pixels, path, error);
}

bool read_png(const std::string& path, screen::Pixels* pixels, std::string* error) {
#ifdef LORPAVIN_NO_PNG
    (void)pixels;
    if (error) *error = "cannot read " + path + ": this build reads no PNG";
    return false;
#else
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        if (error) *error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    const char* why = nullptr;
    if (!decode_png(file.get(), pixels, &why)) {
        // why is still null only when libpng's read struct could not be created.
        if (error) *error = "cannot read " + path + ": " + (why ? why : "out of memory");
        return false;
    }
    return true;
#endif
}

bool write_rgb_png(const RgbPicture& picture, const std::string& path, std::string* error) {
#ifdef LORPAVIN_NO_PNG
    (void)picture;
    if (error) *error = "cannot write " + path + ": this build writes raw screens only, not PNG";
    return false;
#else
    // A negative width counts as 0 here rather than turning into a huge unsigned number; the test
    // below then refuses it.
    const std::size_t stride = 3 * static_cast<std::size_t>(std::max(picture.width, 0));
    // The order matters: the size product is reached only once both sides are known to be 1 to
    // 8192. A 2 x 2 picture has a stride of 6 and must hold exactly 12 bytes, since encode_png
    // reads height * stride bytes without a check of its own.
    if (picture.width <= 0 || picture.height <= 0 || picture.width > max_rgb_png_side ||
        picture.height > max_rgb_png_side ||
        picture.bytes.size() != stride * static_cast<std::size_t>(picture.height)) {
        if (error) *error = "cannot write " + path + ": not a whole picture of 1 to 8192 pixels each way";
        return false;
    }
    File file = open_for_writing(path, error);
    if (!file) return false;
    // The palette is left empty, as encode_png looks at it for the palette type only.
    if (!encode_png(file.get(), picture.width, picture.height, PNG_COLOR_TYPE_RGB, {}, picture.bytes.data(),
                    stride)) {
        if (error) *error = "cannot encode PNG " + path;
        return false;
    }
    return closed_cleanly(std::move(file), path, error);
#endif
}

bool read_rgb_png(const std::string& path, RgbPicture* picture, std::string* error) {
#ifdef LORPAVIN_NO_PNG
    (void)picture;
    if (error) *error = "cannot read " + path + ": this build reads no PNG";
    return false;
#else
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        if (error) *error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    const char* why = nullptr;
    // The decoder fills picture directly, so after a failure it may already hold a new size and
    // some of the rows.
    if (!decode_rgb_png(file.get(), picture, &why)) {
        if (error) *error = "cannot read " + path + ": " + (why ? why : "out of memory");
        return false;
    }
    return true;
#endif
}

}  // namespace screenshot
