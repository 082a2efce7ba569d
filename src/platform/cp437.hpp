// Code page 437: every byte as its glyph, control codes included, and the stand-ins where a
// terminal or a character set lacks the glyph.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/locale_codeset.hpp"

namespace calward::platform {

char32_t cp437ToUnicode(std::uint8_t byte);
// The code page 437 byte showing this character, when there is one above ASCII.
std::optional<std::uint8_t> unicodeToCp437(char32_t codePoint);
// The UTF-8 form of the glyph of a byte.
std::string_view utf8Glyph(std::uint8_t byte);
// The character a non-UTF-8 terminal gets for a byte: ASCII, or a character of the DEC
// line-drawing set when `decGraphics` is set.
struct NarrowGlyph {
    char character = ' ';
    bool decGraphics = false;
};
NarrowGlyph narrowGlyph(std::uint8_t byte);
// The character of the DEC line-drawing set that is exactly this glyph (the single-line box
// pieces), or 0: what a UTF-8 terminal with that set can be sent in one byte instead of three.
char decLineGlyph(std::uint8_t byte);
// Console text: CR, LF and form feed pass unchanged, every other byte becomes its glyph.
std::string consoleTextToUtf8(std::string_view bytes);
// Console text in the locale's character set: UTF-8 as above, code page 437 unchanged, and in an
// 8-bit set each byte as its glyph where the set has it, else the nearest ASCII character
// (+ - = | for the boxes). CR, LF and form feed pass unchanged; no other control byte comes out.
std::string consoleText(std::string_view bytes, Codeset codeset);
// The same, appended to `out`: for the short values put into text made ahead of time.
void appendConsoleText(std::string& out, std::string_view bytes, Codeset codeset);
// Text in the locale's character set (a command line) as code page 437: each character as the
// byte that shows it, '?' for one the code page lacks and for a byte that is no character.
std::string localeTextToCp437(std::string_view bytes, Codeset codeset);

}  // namespace calward::platform
