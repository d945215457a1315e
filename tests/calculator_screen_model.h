// Expected screens of the calculator, built from the documented geometry alone:
// the line rule of the screen services, the glyph records of courier.pfn read
// here byte by byte, the screen's text cells, and the calculator's frame, menu
// and hint row. Also a scratch folder holding the program's files.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "glyphs.h"
#include "quovelin.h"
#include "screen_services.h"
#include "test_support.h"

namespace calculator_model {

inline constexpr std::string_view makers_notice =
    "quovelin - berekening van de dwarsscheepse tewaterlating - LORPAVIN team";
inline constexpr std::string_view closing_notice =
    "Einde van quovelin, de berekening van de tewaterlating - LORPAVIN team";

// The shipped standard values: height 5, length 10, third setting 5.837,
// mass 10000, angle 10.
inline constexpr std::string_view standard_settings = "5\r\n10\r\n5.837\r\n10000\r\n10\r\n";

// The bytes of the calculator's font file.
inline const std::string& font_bytes() {
    static const std::string bytes = [] {
        std::ifstream in(testing_support::data_dir() / "courier.pfn", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    return bytes;
}

// Row 1 to 15 and column 1 to 8 of a glyph record: inked when the byte is "1".
inline bool font_ink(unsigned char code, int row, int column) {
    const std::size_t at = 9 + 128 * static_cast<std::size_t>(code) + 8 * static_cast<std::size_t>(row - 1) +
                           static_cast<std::size_t>(column - 1);
    return row <= 15 && at < font_bytes().size() && font_bytes()[at] == '1';
}

inline int round_half_even(double value) { return static_cast<int>(std::nearbyint(value)); }

class Picture {
public:
    explicit Picture(int colour = 0) { pixels_.fill(static_cast<std::uint8_t>(colour)); }

    const screen::Pixels& pixels() const { return pixels_; }
    int at(int x, int y) const { return pixels_[static_cast<std::size_t>(y * 640 + x)]; }

    void set(int x, int y, int colour) {
        if (x >= 0 && x < 640 && y >= 0 && y < 480)
            pixels_[static_cast<std::size_t>(y * 640 + x)] = static_cast<std::uint8_t>(colour);
    }

    // The documented line rule in its integer form: from the left end, b + 1
    // pixels along the major axis, with the error term e starting at 4a - b.
    void line(int x1, int y1, int x2, int y2, int colour) {
        if (x1 > x2) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        const int dx = x2 - x1, dy = y2 - y1, sy = dy < 0 ? -1 : 1;
        if (dx == 0) {
            for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y) set(x1, y, colour);
            return;
        }
        const bool x_major = dx > std::abs(dy);
        const int b = x_major ? dx : std::abs(dy), a = x_major ? std::abs(dy) : dx;
        int x = x1, y = y1, e = 4 * a - b;
        for (int m = 0; m <= b; ++m) {
            set(x, y, colour);
            if (x_major)
                x += 1;
            else
                y += sy;
            if (e >= 0) {
                if (x_major)
                    y += sy;
                else
                    x += 1;
                e += 4 * (a - b);
            } else {
                e += 4 * a;
            }
        }
    }

    void fill(int x1, int y1, int x2, int y2, int colour) {
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) set(x, y, colour);
    }

    // Text drawn with the font: character i at x + 10i + column, y + row; only
    // ink pixels are set.
    void text(std::string_view s, int x, int y, int colour) {
        for (std::size_t i = 1; i <= s.size(); ++i)
            for (int row = 1; row <= 16; ++row)
                for (int column = 1; column <= 8; ++column)
                    if (font_ink(static_cast<unsigned char>(s[i - 1]), row, column))
                        set(x + 10 * static_cast<int>(i) + column, y + row, colour);
    }

    // Text printed in text cells: each cell wholly rewritten, glyph in colour on black.
    void cells(std::string_view s, int row, int column, int colour) {
        for (std::size_t i = 0; i < s.size(); ++i) {
            const std::uint8_t* glyph = screen::glyph_rows(static_cast<unsigned char>(s[i]));
            const int left = (column - 1 + static_cast<int>(i)) * 8, top = (row - 1) * 16;
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 8; ++x) set(left + x, top + y, (glyph[y] >> (7 - x)) & 1 ? colour : 0);
        }
    }

    // Centred on a row: from column 40 - n / 2, a half going to the even column.
    void centred(std::string_view s, int row, int colour) {
        cells(s, row, round_half_even(40 - static_cast<double>(s.size()) * 0.5), colour);
    }

    // The hint row blanked, then a text centred on it.
    void hint(std::string_view s, int colour = 14) {
        centred(std::string(50, ' '), 28, 0);
        centred(s, 28, colour);
    }

private:
    screen::Pixels pixels_{};
};

// The frame that start-up draws and that stays for the whole run.
inline Picture start_screen() {
    Picture p(3);
    p.cells(std::string(80, ' '), 1, 1, 13);
    p.centred(" BEREKENING LORPAVIN ", 1, 13);
    p.cells(std::string(80, ' '), 30, 1, 13);
    p.centred(makers_notice, 30, 13);
    p.centred(std::string(50, ' '), 28, 13);
    constexpr int box_and_frame[8][4] = {{111, 431, 512, 431}, {111, 448, 512, 448}, {111, 431, 111, 448},
                                         {512, 431, 512, 448}, {16, 40, 624, 40},    {16, 408, 624, 408},
                                         {16, 40, 16, 408},    {624, 40, 624, 408}};
    for (const auto& l : box_and_frame) p.line(l[0], l[1], l[2], l[3], 12);
    return p;
}

inline void draw_menu(Picture& p) {
    p.text("MENU", 290, 50, 5);
    p.text("1 - Berekening snelheden, verloop", 40, 82, 5);
    p.text("2 - Berekening krachten", 40, 114, 5);
    p.text("3 - Aanpassen gegevens", 40, 146, 5);
    p.text("4 - Help", 40, 178, 5);
    p.text("5 - Stoppen", 40, 210, 5);
    p.centred("Maak uw keuze uit 1 t/m 5", 28, 14);
}

inline Picture menu_screen() {
    Picture p = start_screen();
    draw_menu(p);
    return p;
}

// Compares a rectangle of the screen, naming the first differing pixels.
inline ::testing::AssertionResult same_area(const screen::Pixels& actual, const Picture& expected, int x1 = 0,
                                            int y1 = 0, int x2 = 639, int y2 = 479) {
    int differing = 0;
    std::ostringstream first;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) {
            const int got = actual[static_cast<std::size_t>(y * 640 + x)];
            if (got != expected.at(x, y) && ++differing <= 8)
                first << " (" << x << "," << y << "): " << got << " not " << expected.at(x, y) << ";";
        }
    if (differing == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differing << " pixels differ:" << first.str();
}

// A scratch folder with the calculator's font file and a settings file.
class Folder {
public:
    explicit Folder(std::string_view settings = standard_settings) {
        std::filesystem::copy_file(testing_support::data_dir() / "courier.pfn", dir_.path() / "courier.pfn");
        write_settings(settings);
    }
    void write_settings(std::string_view settings) const { dir_.write("quovelin.dat", settings); }
    const std::filesystem::path& path() const { return dir_.path(); }
    testing_support::RunResult run(std::string_view script,
                                   int start_hundredths = screen::HeadlessDisplay::noon_hundredths) const {
        return testing_support::run_headless(quovelin::program(), script, dir_.path(), start_hundredths);
    }

private:
    testing_support::TempDir dir_;
};

// The settings file of the five values, one per line, CR LF line ends.
inline std::string settings_text(double height, double length, double third, double mass, double angle) {
    std::ostringstream out;
    out.precision(9);
    out << height << "\r\n" << length << "\r\n" << third << "\r\n" << mass << "\r\n" << angle << "\r\n";
    return out.str();
}

}  // namespace calculator_model
