// Names and symbols of quote files are Windows-1252.

#include <gtest/gtest.h>

#include "quotes/excerpt.h"
#include "quotes/text_encoding.h"

namespace {

TEST(TextEncodingTest, Windows1252BytesAndTheirCharacters) {
    const struct {
        unsigned char byte;
        char32_t codePoint;
    } cases[] = {
        {'A', U'A'},       {0x80, U'\u20AC'}, {0x8A, U'\u0160'},
        {0x9F, U'\u0178'}, {0x81, U'\u0081'}, {0xA0, U'\u00A0'},
        {0xC9, U'\u00C9'}, {0xE0, U'\u00E0'}, {0xFF, U'\u00FF'},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Windows1252CodePoint(c.byte), c.codePoint) << int(c.byte);
        EXPECT_EQ(Windows1252Byte(c.codePoint), c.byte) << int(c.byte);
    }
    EXPECT_EQ(Windows1252Byte(U'\u4E2D'), '?');
}

TEST(TextEncodingTest, EveryByteSurvivesTheWayToUtf8AndBack) {
    std::string all;
    for (int byte = 1; byte < 256; ++byte) {
        all += static_cast<char>(byte);
    }
    EXPECT_EQ(Utf8ToWindows1252(Windows1252ToUtf8(all)), all);
    EXPECT_EQ(Windows1252ToUtf8("CAF\xc9 CR\xc8ME \xe0"), "CAF\u00C9 CR\u00C8ME \u00E0");
    EXPECT_EQ(Utf8ToWindows1252("\xff\xc3"), "??");  // not UTF-8
}

// A text quoted back in a message is cut to its limit, never inside a character.
TEST(TextEncodingTest, ExcerptsAreCutBetweenCharacters) {
    EXPECT_EQ(Excerpt("short", 80), "short");
    EXPECT_EQ(Excerpt(std::string(80, 'x'), 80), std::string(80, 'x'));
    EXPECT_EQ(Excerpt(std::string(81, 'x'), 80), std::string(77, 'x') + "...");
    // "é" is two bytes: the cut falls before it rather than inside.
    EXPECT_EQ(Excerpt("abc\xC3\xA9"
                      "def",
                      7),
              "abc...");
    EXPECT_EQ(Excerpt("ab\xC3\xA9"
                      "cdef",
                      7),
              "ab\xC3\xA9"
              "...");
}

}  // namespace
