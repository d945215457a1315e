// The texts that the page's text layer lays over the canvas: the graphics
// screen's shown texts, or the text screen's rows, with the whole screen's
// text for the page's copy button, as one JSON object for page.js:
//   {"text": WHOLE, "texts": [[LEFT, TOP, ADVANCE, WIDTH, HEIGHT, TEXT], ...]}
// in screen pixels, the texts in UTF-8 and in reading order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "screen/screen_texts.h"

namespace web {

std::string page_texts_json(const std::vector<screen::ShownText>& texts, std::string_view whole_utf8);

// The text screen's rows as texts on its 8 x 16 cells, and as one text.
std::vector<screen::ShownText> text_screen_texts(const std::vector<std::string>& rows);
std::string text_screen_text(const std::vector<std::string>& rows);

}  // namespace web
