// The texts the web page lays over its canvas, as page.js reads them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "web/page_texts.h"

namespace {

// Checks how placed texts become JSON with their boxes, and how plain text rows become placed
// texts on cells of 8 x 16, the code page byte F8 coming out as the UTF-8 degree sign.
TEST(WebPageTexts, EachTextWithItsBoxesInUtf8AndTheWholeText) {
    const std::vector<screen::ShownText> texts = {
        {31, 241, 10, 8, 16, "Hoek : 59.5 \xF8", 5},
        {0, 432, 8, 8, 16, "Zeg \"ja\" \\ nee", 14},
    };
    // The seventh field, here 5 and 14, stays out of the JSON.
    EXPECT_EQ(web::page_texts_json(texts, "a\nb\t\xC2\xB0\n"),
              "{\"text\":\"a\\u000ab\\u0009\xC2\xB0\\u000a\",\"texts\":["
              "[31,241,10,8,16,\"Hoek : 59.5 \xC2\xB0\"],"
              "[0,432,8,8,16,\"Zeg \\\"ja\\\" \\\\ nee\"]]}");
    EXPECT_EQ(web::page_texts_json({}, ""), "{\"text\":\"\",\"texts\":[]}");
}

TEST(WebPageTexts, TheTextScreensRowsOnItsCells) {
    const std::vector<std::string> rows = {"", "  darnepok - simulator  ", "   ", "Hit \xF8"};
    const std::vector<screen::ShownText> texts = web::text_screen_texts(rows);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "darnepok - simulator");
    // Two leading blanks are skipped: 2 * 8 = 16.
    EXPECT_EQ(texts[0].left, 16);
    EXPECT_EQ(texts[0].top, 16);
    EXPECT_EQ(texts[0].advance, 8);
    EXPECT_EQ(texts[1].text, "Hit \xF8");
    EXPECT_EQ(texts[1].top, 48);
    // Blank rows and trailing blanks go, the indent stays.
    EXPECT_EQ(web::text_screen_text(rows), "  darnepok - simulator\nHit \xC2\xB0\n");
}

}  // namespace
