// The screen written as a palette PNG and read back; and the files that are
// not such a PNG, each refused with the reason. The same for an RGB picture of
// any size.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "screen_model.h"
#include "screenshot/screenshot.h"
#include "test_support.h"

namespace {

// Every colour, in stripes that change from row to row.
screen::Pixels every_colour() {
    screen::Pixels pixels{};
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // Each stripe is seven pixels wide, and the row number shifts the colours by one more per
        // row, so a row written in the wrong place shows. Pixel 640, the first of row 1, gets 640
        // / 7 + 1 = 92, which is colour 12, where row 0 starts with colour 0.
        pixels[i] = static_cast<std::uint8_t>((i / 7 + i / screen::screen_width) % 16);
    }
    return pixels;
}

TEST(ScreenPng, ReadsBackTheColourNumbersWritten) {
    testing_support::TempDir dir;
    const std::string path = (dir.path() / "screen.png").string();
    std::string error;
    ASSERT_TRUE(screenshot::write_png(every_colour(), path, &error)) << error;
    screen::Pixels read{};
    ASSERT_TRUE(screenshot::read_png(path, &read, &error)) << error;
    EXPECT_EQ(read, every_colour());
}

// One file to refuse. With colours given, the test writes a whole PNG with that palette; otherwise
// contents is either one of the keywords the test tests for ("missing", "eight colours", "cut") or
// the literal bytes of the file.
struct Refused {
    std::string name;
    std::vector<screen::Rgb> colours;  // the PNG's palette; none: the file is contents
    std::string contents;
    std::string reason;
};

// The count may not exceed the size of screen::palette, because the end iterator is computed
// without a check.
std::vector<screen::Rgb> screen_colours(std::size_t count) {
    return {screen::palette.begin(), screen::palette.begin() + static_cast<std::ptrdiff_t>(count)};
}

std::vector<screen::Rgb> with_colour(std::size_t number, screen::Rgb colour) {
    auto colours = screen_colours(16);
    colours[number] = colour;
    return colours;
}

// The picture still uses only numbers 0 to 15, so the length of the palette is the one thing
// wrong.
std::vector<screen::Rgb> seventeen() {
    auto colours = screen_colours(16);
    colours.push_back({1, 2, 3});
    return colours;
}

// The checksum that ends each PNG chunk, worked out bit by bit: it starts with all ones, shifts
// right, and is inverted at the end.
std::uint32_t crc32(std::string_view bytes) {
    std::uint32_t crc = 0xFFFFFFFF;
    for (const char byte : bytes) {
        // The cast prevents sign extension: where char is signed, a byte such as 0x89 would
        // otherwise flip the upper 24 bits too.
        crc ^= static_cast<unsigned char>(byte);
        // The expression 0 - (crc & 1) is all ones when the bit shifted out is 1 and zero
        // otherwise, so the polynomial is applied only for a 1.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

// PNG numbers have their highest byte first: 24 becomes the bytes 0, 0, 0, 24. The initializer
// list keeps the zero bytes in the string.
std::string big_endian(std::uint32_t value) {
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
            static_cast<char>(value)};
}

// A PNG of every colour whose palette chunk holds only its first `count`
// colours; libpng itself writes no such file.
std::string with_palette_cut_to(std::size_t count, const testing_support::TempDir& dir) {
    const std::string path = (dir.path() / "whole.png").string();
    std::string error;
    // On failure the message takes the place of the PNG bytes, so the case fails on its expected
    // reason.
    if (!screenshot::write_png(every_colour(), path, &error)) return error;
    std::string bytes = screen_model::read_file(path);
    // The length field is the four bytes before the chunk's type, so the chunk starts there.
    // Sixteen colours of three bytes make 48 bytes of data.
    const std::size_t chunk = bytes.find("PLTE") - 4, length = 3 * 16;
    const std::string body = "PLTE" + bytes.substr(chunk + 8, 3 * count);
    // Length, type and checksum add 12 bytes to the data, so for eight colours 60 bytes give way
    // to 36. The checksum covers type and data but not the length, and must be new or the chunk
    // would count as damaged. The pixels still use numbers 8 to 15, now past the palette.
    return bytes.replace(chunk, 12 + length,
                         big_endian(static_cast<std::uint32_t>(3 * count)) + body + big_endian(crc32(body)));
}

class ScreenPngRefused : public testing::TestWithParam<Refused> {};

TEST_P(ScreenPngRefused, WithTheReason) {
    const Refused& c = GetParam();
    testing_support::TempDir dir;
    const std::string path = (dir.path() / "screen.png").string();
    std::string error;
    if (!c.colours.empty()) {
        ASSERT_TRUE(screenshot::write_palette_png(every_colour(), c.colours, path, &error)) << error;
    } else if (c.contents == "missing") {
    } else if (c.contents == "eight colours") {
        dir.write("screen.png", with_palette_cut_to(8, dir));
    } else if (c.contents == "cut") {
        ASSERT_TRUE(screenshot::write_png(every_colour(), path, &error)) << error;
        const std::string whole = screen_model::read_file(path);
        dir.write("screen.png", whole.substr(0, whole.size() / 2));
    } else {
        dir.write("screen.png", c.contents);
    }
    screen::Pixels read{};
    EXPECT_FALSE(screenshot::read_png(path, &read, &error));
    EXPECT_EQ(error, "cannot read " + path + ": " + c.reason);
}

// For ColoursInAnotherOrder, number 1 gets the colour the screen numbers 4: a screen colour, but
// under the wrong number.
const Refused refused_cases[] = {
    {"Missing", {}, "missing", "No such file or directory"},
    {"NotAPng", {}, "640 x 480 colour numbers", "not a whole PNG"},
    {"CutShort", {}, "cut", "not a whole PNG"},
    {"AnotherColour", with_colour(9, {85, 85, 254}), "",
     "not in the screen's colours, numbered as the screen numbers them"},
    {"ColoursInAnotherOrder", with_colour(1, screen::palette[4]), "",
     "not in the screen's colours, numbered as the screen numbers them"},
    {"SeventeenColours", seventeen(), "", "not in the screen's 16 colours"},
    {"NumbersPastItsPalette", {}, "eight colours", "a colour number outside its palette"},
};

INSTANTIATE_TEST_SUITE_P(Files, ScreenPngRefused, testing::ValuesIn(refused_cases),
                         [](const testing::TestParamInfo<Refused>& param) { return param.param.name; });

// Every byte value in each channel, on a picture wider than high.
screenshot::RgbPicture rgb_picture(int width, int height) {
    screenshot::RgbPicture picture{width, height, {}};
    // The cast keeps the value modulo 256: byte 40 is 280 + 8 = 288, stored as 32. The i / 5 term
    // keeps the pattern from repeating every 256 bytes.
    for (int i = 0; i < 3 * width * height; ++i)
        picture.bytes.push_back(static_cast<std::uint8_t>(i * 7 + i / 5));
    return picture;
}

TEST(RgbPng, ReadsBackThePictureWritten) {
    testing_support::TempDir dir;
    const std::string path = (dir.path() / "picture.png").string();
    std::string error;
    // All three sizes go to the same path, so each write must also replace the file before it.
    for (const auto& [width, height] : {std::pair{920, 690}, std::pair{1, 1}, std::pair{3, 700}}) {
        ASSERT_TRUE(screenshot::write_rgb_png(rgb_picture(width, height), path, &error)) << error;
        screenshot::RgbPicture read;
        ASSERT_TRUE(screenshot::read_rgb_png(path, &read, &error)) << error;
        EXPECT_EQ(read, rgb_picture(width, height)) << width << "x" << height;
    }
}

TEST(RgbPng, APictureWithTooFewBytesOrNoPixelsIsNotWritten) {
    testing_support::TempDir dir;
    const std::string path = (dir.path() / "picture.png").string();
    screenshot::RgbPicture short_one = rgb_picture(4, 4);
    // A 4 x 4 picture needs 48 bytes; this leaves 47.
    short_one.bytes.pop_back();
    for (const screenshot::RgbPicture& picture :
         {short_one, screenshot::RgbPicture{}, screenshot::RgbPicture{8193, 1, {}}}) {
        std::string error;
        EXPECT_FALSE(screenshot::write_rgb_png(picture, path, &error));
        EXPECT_EQ(error, "cannot write " + path + ": not a whole picture of 1 to 8192 pixels each way");
        // The folder is new, so a file here could only come from a refused write.
        EXPECT_FALSE(std::filesystem::exists(path));
    }
}

// A 1 x 1 RGB PNG whose header says width instead.
std::string rgb_png_of_width(std::uint32_t width, const testing_support::TempDir& dir) {
    const std::string path = (dir.path() / "one.png").string();
    std::string error;
    if (!screenshot::write_rgb_png(rgb_picture(1, 1), path, &error)) return error;
    std::string bytes = screen_model::read_file(path);
    const std::size_t header = bytes.find("IHDR");
    bytes.replace(header + 4, 4, big_endian(width));
    // The checksum covers the four type bytes and the 13 header bytes, 17 in all, and follows them
    // directly. It is renewed so that the reader gets as far as judging the width.
    return bytes.replace(header + 17, 4, big_endian(crc32(bytes.substr(header, 17))));
}

TEST(RgbPng, OtherFilesAreRefusedWithTheReason) {
    testing_support::TempDir dir;
    const std::string path = (dir.path() / "picture.png").string();
    std::string error;
    screenshot::RgbPicture read;
    // This must come first, while nothing has been written to the path; the later steps reuse it.
    EXPECT_FALSE(screenshot::read_rgb_png(path, &read, &error));
    EXPECT_EQ(error, "cannot read " + path + ": No such file or directory");

    ASSERT_TRUE(screenshot::write_png(every_colour(), path, &error)) << error;
    EXPECT_FALSE(screenshot::read_rgb_png(path, &read, &error));
    EXPECT_EQ(error, "cannot read " + path + ": not an 8-bit RGB PNG");

    dir.write("picture.png", "920 x 690 pixels");
    EXPECT_FALSE(screenshot::read_rgb_png(path, &read, &error));
    EXPECT_EQ(error, "cannot read " + path + ": not a whole PNG");

    dir.write("picture.png", rgb_png_of_width(8193, dir));
    EXPECT_FALSE(screenshot::read_rgb_png(path, &read, &error));
    EXPECT_EQ(error, "cannot read " + path + ": larger than 8192 x 8192 pixels");

    // The same header at the largest width is read, up to the missing row data.
    dir.write("picture.png", rgb_png_of_width(8192, dir));
    EXPECT_FALSE(screenshot::read_rgb_png(path, &read, &error));
    EXPECT_EQ(error, "cannot read " + path + ": not a whole PNG");
}

}  // namespace
