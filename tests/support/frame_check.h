// The parts of the screen that each program keeps for its whole run: the
// title bar on text row 1, the footer bar on row 30, the hint (or caption) row
// with its box, the page (or scene) frame, and the background colour 3 round
// them; checked against any number of screens.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "calculator_model.h"
#include "screen_model.h"
#include "simulator_model.h"

namespace screen_model {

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
    return {calculator_model::title,
            calculator_model::makers_notice,
            {"Maak uw keuze uit 1 t/m 5", "De weerstand is verwaarloost!",
             "Druk een toets om naar menu te gaan...", "Verloop / berekeningen in 3 grafieken",
             "Krachten in hellingfase", "Toets 5 voor standaart instellingen",
             "Tik 1/2/3/4 om aan te passen of ESC voor menu.", "Help - druk ESC om naar menu te gaan"},
            {{625, 205, 639, 220}, {625, 388, 639, 403}}};
}

inline Frame simulator_frame() {
    return {simulator_model::title,
            simulator_model::makers_notice,
            {simulator_model::captions.begin(), simulator_model::captions.end()},
            {}};
}

// The fixed regions' colours, worked out once and then compared with any
// number of screens: every pixel outside the page area and the hint row, and
// the hint row as it looks with each of the program's hint texts in colour 14.
// In the frame's overflow areas a pixel may also be colour 0.
class FrameCheck {
public:
    explicit FrameCheck(const Frame& frame)
        : expected_(frame_picture(frame.title, frame.makers_notice)), overflow_(frame.label_overflow) {
        for (std::string_view text : frame.hint_texts) {
            Picture row = expected_;
            row.centred(text, 28, 14);
            hint_rows_.push_back(row);
        }
    }

    // "" when every fixed region is intact and the hint row holds one of the
    // program's hint texts; otherwise what differs.
    std::string differences(const screen::Pixels& shown) const {
        for (int y = 0; y < screen_height; ++y) {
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
    // The stretches of pixel row y that belong to the fixed regions.
    static std::vector<std::pair<int, int>> fixed_spans(int y) {
        if (y >= inside_page_frame.top && y <= inside_page_frame.bottom)
            return {{0, inside_page_frame.left - 1}, {inside_page_frame.right + 1, screen_width - 1}};
        if (y >= hint_row.top && y <= hint_row.bottom)
            return {{0, hint_row.left - 1}, {hint_row.right + 1, screen_width - 1}};
        return {{0, screen_width - 1}};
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

}  // namespace screen_model
