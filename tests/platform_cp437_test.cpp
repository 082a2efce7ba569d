#include <gtest/gtest.h>

#include <string>

#include "platform/cp437.hpp"

namespace calward::platform {
namespace {

// Takes the string's length as the sequence length and does not look at the lead byte, so it needs
// one whole character of one to three bytes. E2 94 80 gives 0x2000 | 0x500 | 0 = U+2500.
char32_t decodeOne(const std::string& utf8) {
    // Where char is signed, 0xE2 would widen to 0xFFFFFFE2 without the step through unsigned char.
    auto b = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(utf8[i])); };
    if (utf8.size() == 1) return b(0);
    if (utf8.size() == 2) return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
    return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
}

TEST(CodePage437, EveryByteBecomesItsGlyphInUtf8) {
    for (int byte = 0; byte < 256; ++byte) {
        const std::string one(utf8Glyph(static_cast<std::uint8_t>(byte)));
        // Must stop the test here: decodeOne and one[0] below would read past an empty string.
        ASSERT_FALSE(one.empty());
        EXPECT_EQ(decodeOne(one), cp437ToUnicode(static_cast<std::uint8_t>(byte))) << byte;
        EXPECT_TRUE(one.size() > 1 || static_cast<unsigned char>(one[0]) >= 0x20) << "no raw control byte: " << byte;
    }
    EXPECT_EQ(utf8Glyph(0x1B), "\u2190");
    EXPECT_EQ(utf8Glyph(0xDA), "\u250C");
    EXPECT_EQ(utf8Glyph(0xC4), "\u2500");
    EXPECT_EQ(utf8Glyph(0xDB), "\u2588");
}

TEST(CodePage437, UnicodeToCodePage) {
    EXPECT_EQ(unicodeToCp437(U'\u00e9'), std::optional<std::uint8_t>(0x82));
    EXPECT_EQ(unicodeToCp437(U'\u2588'), std::optional<std::uint8_t>(0xDB));
    EXPECT_EQ(unicodeToCp437(U'\u00a0'), std::optional<std::uint8_t>(0xFF));
    EXPECT_EQ(unicodeToCp437(U'\u263a'), std::nullopt);  // shown for 0x01, which is no key
    // The page does have 'A', so an empty result does not by itself mean that a character has no
    // byte.
    EXPECT_EQ(unicodeToCp437(U'A'), std::nullopt);
}

TEST(CodePage437, EveryByteHasAPrintableStandInWithoutUtf8) {
    for (int byte = 0; byte < 256; ++byte) {
        const NarrowGlyph glyph = narrowGlyph(static_cast<std::uint8_t>(byte));
        const auto c = static_cast<unsigned char>(glyph.character);
        EXPECT_TRUE(c >= 0x20 && c < 0x7F) << byte;
        // The line-drawing set replaces only 0x5F..0x7E: anything else would show as itself.
        if (glyph.decGraphics) {
            EXPECT_GE(c, 0x5F) << byte;
        }
        // ASCII must come back unchanged and outside the line-drawing set, where a plain 'q' would
        // show as a line.
        if (byte >= 0x20 && byte < 0x7F) {
            EXPECT_TRUE(c == byte && !glyph.decGraphics) << byte;
        }
    }
    EXPECT_EQ(narrowGlyph(0xC4).character, 'q');  // a line
    EXPECT_TRUE(narrowGlyph(0xC4).decGraphics);
    EXPECT_EQ(narrowGlyph(0x82).character, 'e');
    EXPECT_FALSE(narrowGlyph(0x82).decGraphics);
}

TEST(CodePage437, ConsoleTextKeepsLineEndsAndFormFeeds) {
    EXPECT_EQ(consoleTextToUtf8("A\r\n\f\xB3\x07"), "A\r\n\f\u2502\u2022");
    EXPECT_EQ(consoleTextToUtf8(""), "");
    // Each 0xCD grows to three bytes, so the result must be able to outgrow its input: 1000 bytes
    // become 3000.
    std::string wide(1000, '\xCD');
    std::string converted = consoleTextToUtf8(wide);
    EXPECT_EQ(converted.size(), 3000u);
    EXPECT_EQ(converted.substr(0, 3), "\u2550");
}

TEST(CodePage437, ConsoleTextInTheLocalesCharacterSet) {
    struct Case {
        Codeset codeset;
        std::string text;
        std::string expected;
    };
    const std::string box = "\xDA\xC4\xBF\xB3\xC0\xD9 \xC9\xCD\xBB\xBA\xC8\xBC";
    // The same byte can differ between the Latin sets: 0xAB (½) is 0xBD in Latin-1, but Latin-9
    // has œ there, so it falls back to '%'.
    const Case cases[] = {
        {Codeset::Utf8, box, "\u250C\u2500\u2510\u2502\u2514\u2518 \u2554\u2550\u2557\u2551\u255A\u255D"},
        {Codeset::CodePage437, box + "\x1b", box + "\x1b"},
        // Boxes in the nearest characters an 8-bit set has.
        {Codeset::Latin1, box, "+-+|++ +=+|++"},
        {Codeset::Latin9, box, "+-+|++ +=+|++"},
        {Codeset::Ascii, box, "+-+|++ +=+|++"},
        {Codeset::Latin1, "\xC3\xC5\xCE\xB0\xB1\xB2\xDB\xDC", "+++:%###"},
        // Letters and signs the set has are themselves; the rest their nearest ASCII.
        {Codeset::Latin1, "\x82\x9C\xE1\xF8\xAB\xFF", "\xE9\xA3\xDF\xB0\xBD\xA0"},
        {Codeset::Latin9, "\x82\x9C\xAB\xAC", "\xE9\xA3%%"},
        {Codeset::Ascii, "\x82\x9C\xE1\xF8\xAB\xFF", "eLBo% "},
        {Codeset::Latin1, "\xE0\xE3\xF7\xFB", "ap~v"},
        // Line ends and form feeds pass; other control bytes show as something printable.
        {Codeset::Latin1, "A\r\n\f\x1b\x07\x7F", "A\r\n\f<.^"},
        {Codeset::Ascii, std::string("\0\x01\x18", 3), " o^"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(consoleText(c.text, c.codeset), c.expected) << static_cast<int>(c.codeset) << " " << c.text;
    }
}

TEST(CodePage437, LocaleTextBecomesTheBytesThatShowItsCharacters) {
    // The reverse of the table above: text is in the locale's set, expected in code page 437.
    struct Case {
        std::string text;
        Codeset codeset;
        std::string expected;
    };
    // A well-formed character without a glyph gives one '?' whatever its length, so the four-byte
    // emoji gives one. A broken lead byte does not swallow what follows: the '(' after C3
    // survives.
    const Case cases[] = {
        {"/L:\xc3\xa9\xc3\xa9", Codeset::Utf8, "/L:\x82\x82"},  // é é
        {"\xe2\x96\x91\xce\xb1", Codeset::Utf8, "\xb0\xe0"},    // ░ α
        {"\xe2\x82\xac\xf0\x9f\x98\x80", Codeset::Utf8, "??"},  // € and an emoji: no glyph
        {"\xc3(\xff\xe9", Codeset::Utf8, "?(??"},               // malformed: each byte a '?'
        {"\xe9\xbd", Codeset::Latin1, "\x82\xab"},              // é ½
        {"\xe9\xbd", Codeset::Latin9, "\x82?"},                 // é œ
        {"\x82\xc4", Codeset::CodePage437, "\x82\xc4"},
        {"/U:2030\xe9", Codeset::Ascii, "/U:2030?"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(localeTextToCp437(c.text, c.codeset), c.expected) << static_cast<int>(c.codeset) << " " << c.text;
    }
}

TEST(CodePage437, AnEightBitSetGetsOneByteForEveryByteAndNoControlByte) {
    // UTF-8 is left out because a glyph may take three bytes, CodePage437 because it passes bytes
    // such as 0x1B through unchanged.
    for (Codeset codeset : {Codeset::Latin1, Codeset::Latin9, Codeset::Ascii}) {
        for (int byte = 0; byte < 256; ++byte) {
            const std::string one = consoleText(std::string(1, static_cast<char>(byte)), codeset);
            ASSERT_EQ(one.size(), 1u) << byte;
            const auto out = static_cast<unsigned char>(one[0]);
            const bool lineControl = byte == '\r' || byte == '\n' || byte == '\f';
            // These three stay control bytes on purpose and would fail the check below.
            if (lineControl) {
                EXPECT_EQ(out, byte);
                continue;
            }
            // 0x80..0x9F are the C1 controls in the Latin sets, which a terminal may act on
            // instead of showing.
            EXPECT_TRUE(out >= 0x20 && out != 0x7F && (out < 0x80 || out >= 0xA0)) << "a control byte for " << byte;
            if (codeset == Codeset::Ascii) {
                EXPECT_LT(out, 0x80) << byte;
            }
            // A byte above ASCII is the very glyph, never a different character.
            if (out >= 0x80) {
                // A Latin-1 byte's value is also its code point (0xE9 is U+00E9), so it compares
                // directly.
                EXPECT_EQ(char32_t{out}, cp437ToUnicode(static_cast<std::uint8_t>(byte))) << byte;
            }
        }
    }
}

}  // namespace
}  // namespace calward::platform
