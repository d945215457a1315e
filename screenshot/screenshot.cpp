#include "screenshot.h"

#ifndef LORPAVIN_NO_PNG
#include <png.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace screen {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File open_for_writing(const std::string& path, std::string* error) {
    File file(std::fopen(path.c_str(), "wb"));
    if (!file && error) *error = "cannot write " + path + ": " + std::strerror(errno);
    return file;
}

bool closed_cleanly(File file, const std::string& path, std::string* error) {
    if (std::fclose(file.release()) != 0) {
        if (error) *error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

#ifndef LORPAVIN_NO_PNG
// An 8-bit palette PNG; libpng reports failures by longjmp, so nothing with a
// destructor lives in this function's frame across png calls.
bool encode_png(std::FILE* file, const Pixels& pixels) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, screen_width, screen_height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color colours[16];
    for (int i = 0; i < 16; ++i) {
        colours[i] = {palette[static_cast<std::size_t>(i)].red, palette[static_cast<std::size_t>(i)].green,
                      palette[static_cast<std::size_t>(i)].blue};
    }
    png_set_PLTE(png, info, colours, 16);
    png_write_info(png, info);
    for (int y = 0; y < screen_height; ++y) {
        png_write_row(png, pixels.data() + static_cast<std::size_t>(y * screen_width));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

#endif

}  // namespace

bool write_png(const Pixels& pixels, const std::string& path, std::string* error) {
#ifdef LORPAVIN_NO_PNG
    // The WebAssembly build has no libpng.
    (void)pixels;
    if (error) *error = "cannot write " + path + ": this build writes raw screens only, not PNG";
    return false;
#else
    File file = open_for_writing(path, error);
    if (!file) return false;
    if (!encode_png(file.get(), pixels)) {
        if (error) *error = "cannot encode PNG " + path;
        return false;
    }
    return closed_cleanly(std::move(file), path, error);
#endif
}

bool write_raw(const Pixels& pixels, const std::string& path, std::string* error) {
    File file = open_for_writing(path, error);
    if (!file) return false;
    if (std::fwrite(pixels.data(), 1, pixels.size(), file.get()) != pixels.size()) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    return closed_cleanly(std::move(file), path, error);
}

bool write_screen(const Pixels& pixels, const std::string& path, std::string* error) {
    const bool png = path.size() >= 4 && path.compare(path.size() - 4, 4, ".png") == 0;
    return png ? write_png(pixels, path, error) : write_raw(pixels, path, error);
}

}  // namespace screen
