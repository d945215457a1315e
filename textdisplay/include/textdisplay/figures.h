// Tables that figures and frames are drawn from: lines and labels at pixel
// positions, each drawn in the current colour.
#pragma once

#include <span>
#include <string_view>

#include "screen/screen_services.h"
#include "textdisplay/text_drawing.h"

namespace textdisplay {

struct Line {
    float x1, y1, x2, y2;
};

struct Label {
    std::string_view text;
    float x, y;
};

inline void draw_lines(std::span<const Line> lines) {
    for (const Line& line : lines) screen::draw_line(line.x1, line.y1, line.x2, line.y2);
}

inline void draw_labels(std::span<const Label> labels) {
    for (const Label& label : labels) draw_text(label.text, label.x, label.y);
}

}  // namespace textdisplay
