#include "window/full_screen_notice.h"

#include <SDL.h>

#include <algorithm>

#include "screen/code_page.h"
#include "screen/glyphs.h"
#include "window.h"

namespace window {

namespace {

constexpr int glyph_width = 8, glyph_height = 16, margin = 4;

// Greedy breaking into lines of at most columns glyphs.
std::vector<std::string> break_lines(std::string_view text, std::size_t columns) {
    std::vector<std::string> lines(1);
    while (!text.empty()) {
        const std::size_t space = text.find(' ');
        std::string_view word = text.substr(0, space);
        text.remove_prefix(space == std::string_view::npos ? text.size() : space + 1);
        while (!word.empty()) {
            std::string& line = lines.back();
            if ((line.empty() ? 0 : line.size() + 1) + word.size() <= columns) {
                if (!line.empty()) line += ' ';
                line += word;
                break;
            }
            // A word that does not fit starts a line; one longer than a line
            // is broken where the line ends.
            if (!line.empty()) {
                lines.emplace_back();
                continue;
            }
            line = word.substr(0, columns);
            word.remove_prefix(columns);
            lines.emplace_back();
        }
    }
    if (lines.size() > 1 && lines.back().empty()) lines.pop_back();
    return lines;
}

// The notice's lines and box size when its lines may be width pixels wide.
NoticeLayout fitted(std::string_view text, int width, int scale) {
    NoticeLayout layout;
    layout.scale = scale;
    const int pad = margin * scale;
    layout.lines =
        break_lines(text, static_cast<std::size_t>(std::max(1, (width - 2 * pad) / (glyph_width * scale))));
    std::size_t longest = 0;
    for (const auto& line : layout.lines) longest = std::max(longest, line.size());
    layout.box.width = static_cast<int>(longest) * glyph_width * scale + 2 * pad;
    layout.box.height = static_cast<int>(layout.lines.size()) * glyph_height * scale + 2 * pad;
    return layout;
}

}  // namespace

// The largest scale up to the picture's at which the text fits a bar of the
// given size; scale 0 when none does.
NoticeLayout fitted_in_bar(std::string_view text, Size bar, int scale) {
    for (int s = scale; s >= 1; --s) {
        if (bar.width < notice_least_columns * glyph_width * s + 2 * margin * s) continue;
        NoticeLayout layout = fitted(text, bar.width, s);
        if (layout.box.height + 2 * margin * s <= bar.height) return layout;
    }
    return NoticeLayout{{}, 0, {}};
}

NoticeLayout notice_layout(Size output, Rect picture, std::string_view text) {
    const int scale = std::max(1, picture.height / screen::screen_height);
    const int below = output.height - (picture.y + picture.height);
    if (NoticeLayout layout = fitted_in_bar(text, {output.width, below}, scale); layout.scale > 0) {
        layout.box.x = (output.width - layout.box.width) / 2;
        layout.box.y = picture.y + picture.height + (below - layout.box.height) / 2;
        return layout;
    }
    if (NoticeLayout layout = fitted_in_bar(text, {picture.x, output.height}, scale); layout.scale > 0) {
        layout.box.x = (picture.x - layout.box.width) / 2;
        layout.box.y = output.height - layout.box.height - margin * layout.scale;
        return layout;
    }
    NoticeLayout layout = fitted(text, output.width, scale);
    layout.box.x = std::max(0, (output.width - layout.box.width) / 2);
    layout.box.y = std::max(0, output.height - layout.box.height);
    return layout;
}

void draw_notice(const NoticeLayout& layout, std::uint32_t* box, int pitch, std::uint32_t ink,
                 std::uint32_t paper) {
    const int s = layout.scale, pad = margin * s;
    for (int y = 0; y < layout.box.height; ++y)
        std::fill_n(box + static_cast<std::ptrdiff_t>(y) * pitch, layout.box.width, paper);
    for (std::size_t l = 0; l < layout.lines.size(); ++l) {
        const std::string& line = layout.lines[l];
        for (std::size_t c = 0; c < line.size(); ++c) {
            const std::uint8_t* rows = screen::glyph_rows(static_cast<unsigned char>(line[c]));
            const int left = pad + static_cast<int>(c) * glyph_width * s;
            const int top = pad + static_cast<int>(l) * glyph_height * s;
            for (int y = 0; y < glyph_height * s; ++y) {
                std::uint32_t* row = box + static_cast<std::ptrdiff_t>(top + y) * pitch + left;
                for (int x = 0; x < glyph_width * s; ++x)
                    if (rows[y / s] & (0x80 >> (x / s))) row[x] = ink;
            }
        }
    }
}

// The notice is kept in code page 437; a change shows the whole frame anew,
// with black bars where an old notice stood.
void Window::set_notice(std::string_view utf8) {
    notice_ = screen::utf8_to_cp437(utf8);
    if (notice_drawn_) painted_ = nullptr;
    if (notice_drawn_ || full_screen()) repaint_ = true;
}

bool Window::full_screen() const {
    return own_full_screen_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

// Drawn after the picture in each present while there is a notice in full
// screen, white on black.
void Window::show_notice(SDL_Surface* surface, Rect picture) {
    notice_drawn_ = false;
    if (notice_.empty() || !full_screen()) return;
    const NoticeLayout layout = notice_layout({surface->w, surface->h}, picture, notice_);
    SDL_Surface* box =
        SDL_CreateRGBSurfaceWithFormat(0, layout.box.width, layout.box.height, 32, SDL_PIXELFORMAT_XRGB8888);
    if (!box) return;
    draw_notice(layout, static_cast<std::uint32_t*>(box->pixels), box->pitch / 4, 0xFFFFFFu, 0);
    SDL_Rect place{layout.box.x, layout.box.y, layout.box.width, layout.box.height};
    SDL_BlitSurface(box, nullptr, surface, &place);
    SDL_FreeSurface(box);
    update(surface, &place);
    notice_drawn_ = true;
}

}  // namespace window
