/*
 * Builds the JSON that lays selectable text over the page's canvas. Texts arrive placed in pixels,
 * either from the caller or from text_screen_texts, which cuts them out of text screen rows. Their
 * characters are code page 437 until they are converted here, whereas the whole text must already
 * be UTF-8.
 */
#include "web/page_texts.h"

#include <cstdio>

#include "screen/code_page.h"
#include "screen/screen_services.h"

namespace web {

namespace {

void append_json_string(std::string& out, std::string_view utf8) {
    out += '"';
    for (char c : utf8) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
            out += escaped;
        } else {
            // Bytes of multi-byte UTF-8 characters pass unchanged; the unsigned cast above keeps
            // them from looking like control characters.
            out += c;
        }
    }
    out += '"';
}

bool blank(char c) { return c == ' ' || c == '\0' || c == '\xFF'; }

}  // namespace

std::string page_texts_json(const std::vector<screen::ShownText>& texts, std::string_view whole_utf8) {
    std::string out = "{\"text\":";
    append_json_string(out, whole_utf8);
    out += ",\"texts\":[";
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const screen::ShownText& t = texts[i];
        if (i > 0) out += ',';
        out += '[' + std::to_string(t.left) + ',' + std::to_string(t.top) + ',' + std::to_string(t.advance) +
               ',' + std::to_string(t.width) + ',' + std::to_string(t.height) + ',';
        append_json_string(out, screen::cp437_glyphs_to_utf8(t.text));
        out += ']';
    }
    out += "]}";
    return out;
}

std::vector<screen::ShownText> text_screen_texts(const std::vector<std::string>& rows) {
    std::vector<screen::ShownText> texts;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const std::string& r = rows[row];
        // The text is the half-open range from first to end. With 8 x 16 cells, "   AB " in row 2
        // gives left 24, top 32 and "AB".
        std::size_t first = 0, end = r.size();
        while (first < end && blank(r[first])) ++first;
        while (end > first && blank(r[end - 1])) --end;
        if (first == end) continue;
        texts.push_back({static_cast<int>(first) * screen::cell_width,
                         static_cast<int>(row) * screen::cell_height, screen::cell_width, screen::cell_width,
                         screen::cell_height, r.substr(first, end - first), 7});
    }
    return texts;
}

// Blank rows have no entry in text_screen_texts, so they add no line here.
std::string text_screen_text(const std::vector<std::string>& rows) {
    std::string out;
    for (const screen::ShownText& t : text_screen_texts(rows)) {
        // Turns the pixel position back into leading spaces: left 24 gives three.
        out.append(static_cast<std::size_t>(t.left / screen::cell_width), ' ');
        out += screen::cp437_glyphs_to_utf8(t.text) + '\n';
    }
    return out;
}

}  // namespace web
