// The parts of the screen that each program keeps for its whole run, worked
// out from their documented geometry: the title bar on text row 1, the footer
// bar on row 30, the hint (or caption) row with its box, the page (or scene)
// frame, and the background colour 3 round them. Also a scratch folder holding
// copies of the shipped data files.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "glyphs.h"
#include "screen_services.h"
#include "test_support.h"

namespace reliability {

struct Area {
    int left, top, right, bottom;
    bool contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

inline constexpr Area page_frame{16, 40, 624, 408};
inline constexpr Area inside_page_frame{17, 41, 623, 407};
inline constexpr Area hint_box{111, 431, 512, 448};
inline constexpr Area hint_row{112, 432, 511, 447};

// What differs from one program to the other in the fixed regions.
struct Frame {
    std::string_view title;
    std::string_view makers_notice;
    // Every text the program may leave centred in the hint row while it waits for a key.
    std::vector<std::string_view> hint_texts;
    // Places outside the page area where the program's own labels may run, in colour 0.
    std::vector<Area> label_overflow;
};

// The motion page's labels at the end of its two right-hand time and distance
// axes start at x 523; a value below 0.1 comes out in exponent notation, twelve
// characters long, and runs past the page frame to the screen's edge, where
// clearing the page area never reaches.
inline Frame calculator_frame() {
    return {" BEREKENING LORPAVIN ",
            "quovelin - berekening van de dwarsscheepse tewaterlating - LORPAVIN team",
            {"Maak uw keuze uit 1 t/m 5", "De weerstand is verwaarloost!",
             "Druk een toets om naar menu te gaan...", "Verloop / berekeningen in 3 grafieken",
             "Krachten in hellingfase", "Toets 5 voor standaart instellingen",
             "Tik 1/2/3/4 om aan te passen of ESC voor menu.", "Help - druk ESC om naar menu te gaan"},
            {{625, 205, 639, 220}, {625, 388, 639, 403}}};
}

inline const std::vector<std::string_view>& simulator_captions() {
    static const std::vector<std::string_view> captions = {
        " Het casco van het schip is klaar... ",
        " ...en ligt klaar voor terwaterlating. ",
        " iedereen opgelet !!! ",
        " De bootwerkers laten het schip terwater gaan. ",
        " Het schip glijdt van de helling af. ",
        " Het zal nu voor het eerst... ",
        " ...water onder haar kiel hebben. ",
        " Nog enkele tienden van een seconde. ",
        " Contact !!! - Het schip raakt water. ",
        " Zal het drijven... ? ",
        " Gelukkig het schip drijft !!! ",
    };
    return captions;
}

inline Frame simulator_frame() {
    return {" SIMULATOR LORPAVIN ",
            " darnepok - simulator van de dwarsscheepse tewaterlating - LORPAVIN team ",
            simulator_captions(),
            {}};
}

class Picture {
public:
    Picture() { pixels_.fill(0); }
    int at(int x, int y) const { return pixels_[static_cast<std::size_t>(y * 640 + x)]; }
    const std::uint8_t* row(int x, int y) const { return &pixels_[static_cast<std::size_t>(y * 640 + x)]; }
    void set(int x, int y, int colour) {
        pixels_[static_cast<std::size_t>(y * 640 + x)] = static_cast<std::uint8_t>(colour);
    }
    void fill(int x1, int y1, int x2, int y2, int colour) {
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) set(x, y, colour);
    }
    // Printed text: every pixel of each cell rewritten, the glyph's in colour.
    void cells(std::string_view text, int row, int column, int colour) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            const std::uint8_t* glyph = screen::glyph_rows(static_cast<unsigned char>(text[i]));
            const int left = (column - 1 + static_cast<int>(i)) * 8, top = (row - 1) * 16;
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 8; ++x) set(left + x, top + y, (glyph[y] >> (7 - x)) & 1 ? colour : 0);
        }
    }
    // Text centred on a row: from column 40 - n / 2, rounded half to even.
    void centred(std::string_view text, int row, int colour) {
        const int column = static_cast<int>(std::nearbyint(40.0 - static_cast<double>(text.size()) * 0.5));
        cells(text, row, column, colour);
    }
    // The four sides of a rectangle, one pixel wide.
    void box(int left, int top, int right, int bottom, int colour) {
        fill(left, top, right, top, colour);
        fill(left, bottom, right, bottom, colour);
        fill(left, top, left, bottom, colour);
        fill(right, top, right, bottom, colour);
    }

private:
    screen::Pixels pixels_;
};

// "" when the pixels of area in shown equal those of expected, else where they differ.
inline std::string area_differences(const screen::Pixels& shown, const Picture& expected, const Area& area,
                                    std::string_view what) {
    long count = 0;
    std::string first;
    for (int y = area.top; y <= area.bottom; ++y) {
        for (int x = area.left; x <= area.right; ++x) {
            const int got = shown[static_cast<std::size_t>(y * 640 + x)];
            if (got == expected.at(x, y)) continue;
            if (count++ == 0) {
                first = " first at (" + std::to_string(x) + "," + std::to_string(y) +
                        "): " + std::to_string(got) + " for " + std::to_string(expected.at(x, y));
            }
        }
    }
    return count == 0 ? ""
                      : std::string(what) + ": " + std::to_string(count) + " pixels differ," + first + "\n";
}

// The fixed regions outside the page area: the bars, the frame, the hint box
// and the background, as start-up draws them.
inline Picture fixed_regions(const Frame& frame) {
    Picture expected;
    expected.fill(0, 0, 639, 479, 3);
    expected.cells(std::string(80, ' '), 1, 1, 13);
    expected.centred(frame.title, 1, 13);
    expected.cells(std::string(80, ' '), 30, 1, 13);
    expected.centred(frame.makers_notice, 30, 13);
    expected.centred(std::string(50, ' '), 28, 13);
    expected.box(hint_box.left, hint_box.top, hint_box.right, hint_box.bottom, 12);
    expected.box(page_frame.left, page_frame.top, page_frame.right, page_frame.bottom, 12);
    return expected;
}

// The fixed regions' colours, worked out once and then compared with any
// number of screens: every pixel outside the page area and the hint row, and
// the hint row as it looks with each of the program's hint texts in colour 14.
// In the frame's overflow areas a pixel may also be colour 0.
class FrameCheck {
public:
    explicit FrameCheck(const Frame& frame)
        : expected_(fixed_regions(frame)), overflow_(frame.label_overflow) {
        for (std::string_view text : frame.hint_texts) {
            Picture row = expected_;
            row.centred(text, 28, 14);
            hint_rows_.push_back(row);
        }
    }

    // "" when every fixed region is intact and the hint row holds one of the
    // program's hint texts; otherwise what differs.
    std::string differences(const screen::Pixels& shown) const {
        for (int y = 0; y < 480; ++y) {
            for (const auto& [left, right] : fixed_spans(y)) {
                const std::size_t width = static_cast<std::size_t>(right - left + 1);
                if (std::memcmp(&shown[index(left, y)], expected_.row(left, y), width) == 0) continue;
                for (int x = left; x <= right; ++x) {
                    const int got = shown[index(x, y)], want = expected_.at(x, y);
                    if (got == want || (got == 0 && overflows(x, y))) continue;
                    return "fixed region differs at (" + std::to_string(x) + "," + std::to_string(y) +
                           "): " + std::to_string(got) + " for " + std::to_string(want);
                }
            }
        }
        for (const Picture& row : hint_rows_) {
            if (holds_hint_row(shown, row)) return "";
        }
        return "the hint row holds none of the program's texts";
    }

private:
    static std::size_t index(int x, int y) { return static_cast<std::size_t>(y * 640 + x); }

    // The stretches of pixel row y that belong to the fixed regions.
    static std::vector<std::pair<int, int>> fixed_spans(int y) {
        if (y >= inside_page_frame.top && y <= inside_page_frame.bottom)
            return {{0, inside_page_frame.left - 1}, {inside_page_frame.right + 1, 639}};
        if (y >= hint_row.top && y <= hint_row.bottom)
            return {{0, hint_row.left - 1}, {hint_row.right + 1, 639}};
        return {{0, 639}};
    }

    bool overflows(int x, int y) const {
        return std::any_of(overflow_.begin(), overflow_.end(),
                           [&](const Area& a) { return a.contains(x, y); });
    }

    static bool holds_hint_row(const screen::Pixels& shown, const Picture& row) {
        const std::size_t width = hint_row.right - hint_row.left + 1;
        for (int y = hint_row.top; y <= hint_row.bottom; ++y) {
            if (std::memcmp(&shown[index(hint_row.left, y)], row.row(hint_row.left, y), width) != 0)
                return false;
        }
        return true;
    }

    Picture expected_;
    std::vector<Area> overflow_;
    std::vector<Picture> hint_rows_;
};

// A scratch folder with copies of the named files from data/.
class DataFolder {
public:
    explicit DataFolder(const std::vector<std::string>& files) {
        for (const auto& file : files)
            std::filesystem::copy_file(testing_support::data_dir() / file, path() / file);
    }
    const std::filesystem::path& path() const { return dir_.path(); }
    // The names of the files in the folder, sorted.
    std::vector<std::string> listing() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path())) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    testing_support::TempDir dir_;
};

inline std::string file_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace reliability
