#include <gtest/gtest.h>

#include <string>

#include "platform/cp437.hpp"

namespace calward::platform {
namespace {

char32_t decodeOne(const std::string& utf8) {
    auto b = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(utf8[i])); };
    if (utf8.size() == 1) return b(0);
    if (utf8.size() == 2) return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
    return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
}

TEST(CodePage437, EveryByteBecomesItsGlyphInUtf8) {
    for (int byte = 0; byte < 256; ++byte) {
        std::string one = cp437ToUtf8(std::string(1, static_cast<char>(byte)));
        ASSERT_FALSE(one.empty());
        EXPECT_EQ(decodeOne(one), cp437ToUnicode(static_cast<std::uint8_t>(byte))) << byte;
        EXPECT_TRUE(one.size() > 1 || static_cast<unsigned char>(one[0]) >= 0x20) << "no raw control byte: " << byte;
    }
    EXPECT_EQ(cp437ToUtf8("\x1b"), "\u2190");
    EXPECT_EQ(cp437ToUtf8("\xDA\xC4\xBF"), "\u250C\u2500\u2510");
    EXPECT_EQ(cp437ToUtf8("\xDB\xDC"), "\u2588\u2584");
}

TEST(CodePage437, ConsoleTextKeepsLineEndsAndFormFeeds) {
    EXPECT_EQ(consoleTextToUtf8("A\r\n\f\xB3\x07"), "A\r\n\f\u2502\u2022");
    EXPECT_EQ(consoleTextToUtf8(""), "");
    std::string wide(1000, '\xCD');
    std::string converted = consoleTextToUtf8(wide);
    EXPECT_EQ(converted.size(), 3000u);
    EXPECT_EQ(converted.substr(0, 3), "\u2550");
}

}  // namespace
}  // namespace calward::platform
