/*
 * Converts text and single glyphs between code page 437 and the character sets of terminals and
 * locales. Going out, a byte is mostly an index into a 256-entry table made at compile time, so no
 * byte value falls outside it. Coming in, text is decoded to Unicode characters first, and each
 * one past ASCII is then searched for in the code page, with a question mark for what is not
 * found. Nothing is kept between calls.
 */
#include "platform/cp437.hpp"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/console_forms.hpp"

namespace calward::platform {
namespace {

using namespace console_forms;

// Each copy writes four bytes but moves on only by the form's length, so the next form overwrites
// the padding. Two three-byte glyphs get 7 bytes of room and the second copy fills bytes 3 to 6,
// which is why the one extra byte is needed.
std::string convert(std::string_view bytes, const std::array<Utf8Form, 256>& forms) {
    // At most three bytes a glyph, and room for the fourth of the last word.
    std::string out(bytes.size() * 3 + 1, '\0');
    char* to = out.data();
    for (char c : bytes) {
        const Utf8Form& form = forms[static_cast<unsigned char>(c)];
        std::memcpy(to, form.bytes.data(), form.bytes.size());
        to += form.length;
    }
    out.resize(static_cast<std::size_t>(to - out.data()));
    return out;
}

// ASCII stand-ins for the screens on a terminal without UTF-8, with the DEC line-drawing set
// for boxes and blocks.
constexpr std::array<NarrowGlyph, 256> buildNarrowTable() {
    // The strings run in step: a D in the second means the character at the same place is to be
    // drawn in the line-drawing set. Byte 0xC4 is entry 68 of High, a q, with a D at entry 68 of
    // HighDec. A change to one string must keep its partner aligned.
    std::array<NarrowGlyph, 256> table{};
    constexpr std::string_view Low = " oo*`**~#o#*****><|!PS-|^v><L-^v";
    constexpr std::string_view LowDec = "    D  D                        ";
    constexpr std::string_view High =
        "CueaaaaceeeiiiAA"
        "EaAooouuyOUc}YPf"
        "aiounNao?--%%!<>"
        "aaaxuuukkuxkjjjk"
        "mvwtqnttmlvwtqnv"
        "vwwmmllnnjlaaaaa"
        "aBG{SsutFOOd8fen"
        "=gzy()/~f~~vn2a ";
    constexpr std::string_view HighDec =
        "                "
        "            D   "
        "                "
        "DDDDDDDDDDDDDDDD"
        "DDDDDDDDDDDDDDDD"
        "DDDDDDDDDDDDDDDD"
        "   D            "
        " DDD    DDD   D ";
    for (std::size_t i = 0; i < 32; ++i) table[i] = {Low[i], LowDec[i] == 'D'};
    for (std::size_t i = 32; i < 127; ++i) table[i] = {static_cast<char>(i), false};
    table[127] = {'^', false};
    for (std::size_t i = 0; i < 128; ++i) table[128 + i] = {High[i], HighDec[i] == 'D'};
    return table;
}
constexpr std::array<NarrowGlyph, 256> NarrowTable = buildNarrowTable();

constexpr char Unshowable = '?';

// ASCII passes unchanged, control characters included; only the rest is searched for.
char cp437Byte(char32_t character) {
    if (character < 0x80) return static_cast<char>(character);
    std::optional<std::uint8_t> byte = unicodeToCp437(character);
    return byte ? static_cast<char>(*byte) : Unshowable;
}

// The character a Latin-9 byte stands for where Latin-9 differs from Latin-1.
char32_t latin9Character(unsigned char byte) {
    switch (byte) {
        case 0xA4: return 0x20AC;
        case 0xA6: return 0x0160;
        case 0xA8: return 0x0161;
        case 0xB4: return 0x017D;
        case 0xB8: return 0x017E;
        case 0xBC: return 0x0152;
        case 0xBD: return 0x0153;
        case 0xBE: return 0x0178;
        default: return byte;
    }
}

// One UTF-8 character from the front of `bytes`, and its length; none for a malformed one,
// whose first byte alone is then passed.
std::optional<char32_t> utf8Character(std::string_view bytes, std::size_t& length) {
    // Needs at least one byte, which the caller's loop ensures. The length stays 1 until every
    // check has passed, so a sequence cut short, such as E2 94, fails twice, once for each byte.
    const auto lead = static_cast<unsigned char>(bytes[0]);
    length = 1;
    if (lead < 0x80) return lead;
    std::size_t expected = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (lead > 0xF4 || expected == 0 || bytes.size() < expected) return std::nullopt;
    // Masks off the lead's length bits. For E2 94 80 the lead leaves 2, the next byte makes it
    // 0x94 and the last 0x2500.
    char32_t character = lead & (0x7Fu >> expected);
    for (std::size_t i = 1; i < expected; ++i) {
        const auto next = static_cast<unsigned char>(bytes[i]);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        character = (character << 6) | (next & 0x3Fu);
    }
    constexpr std::array<char32_t, 5> Smallest{0, 0, 0x80, 0x800, 0x10000};
    // Refuses overlong forms (E0 80 80 would give 0, below 0x800), surrogates and values past the
    // end of Unicode.
    if (character < Smallest[expected] || character > 0x10FFFF || (character >= 0xD800 && character <= 0xDFFF)) {
        return std::nullopt;
    }
    length = expected;
    return character;
}

std::string convertEightBit(std::string_view bytes, const std::array<char, 256>& forms) {
    std::string out(bytes.size(), '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) out[i] = forms[static_cast<unsigned char>(bytes[i])];
    return out;
}
}  // namespace

char32_t cp437ToUnicode(std::uint8_t byte) { return Glyphs[byte]; }

std::optional<std::uint8_t> unicodeToCp437(char32_t codePoint) {
    // Searches the upper half only, so a glyph of a lower byte, such as U+263A at byte 1, is not
    // found.
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        if (cp437ToUnicode(static_cast<std::uint8_t>(byte)) == codePoint) return static_cast<std::uint8_t>(byte);
    }
    return std::nullopt;
}

// The view points into a static table and stays valid for the whole run. Control bytes give their
// glyphs here: 0x0D is U+266A, where console text keeps it as a carriage return.
std::string_view utf8Glyph(std::uint8_t byte) {
    const Utf8Form& form = GlyphForms[byte];
    return {form.bytes.data(), form.length};
}

NarrowGlyph narrowGlyph(std::uint8_t byte) { return NarrowTable[byte]; }

// Knows single-line boxes only; 0 means no such glyph, double lines included, though narrowGlyph
// gives 0xCD a q.
char decLineGlyph(std::uint8_t byte) {
    switch (byte) {
        case 0xC4: return 'q';  // ─
        case 0xB3: return 'x';  // │
        case 0xDA: return 'l';  // ┌
        case 0xBF: return 'k';  // ┐
        case 0xC0: return 'm';  // └
        case 0xD9: return 'j';  // ┘
        case 0xC3: return 't';  // ├
        case 0xB4: return 'u';  // ┤
        case 0xC2: return 'w';  // ┬
        case 0xC1: return 'v';  // ┴
        case 0xC5: return 'n';  // ┼
        default: return 0;
    }
}

std::string consoleTextToUtf8(std::string_view bytes) { return convert(bytes, ConsoleForms); }

std::string consoleText(std::string_view bytes, Codeset codeset) {
    switch (codeset) {
        case Codeset::Utf8: return consoleTextToUtf8(bytes);
        case Codeset::CodePage437: return std::string(bytes);
        case Codeset::Latin1: return convertEightBit(bytes, Latin1Forms);
        case Codeset::Latin9: return convertEightBit(bytes, Latin9Forms);
        case Codeset::Ascii: return convertEightBit(bytes, AsciiForms);
    }
    return convertEightBit(bytes, AsciiForms);
}

void appendConsoleText(std::string& out, std::string_view bytes, Codeset codeset) {
    // Printable ASCII is itself in every set: a date or a year goes in as it is.
    constexpr char FirstPrintable = ' ';
    constexpr char Delete = '\x7F';
    // Bytes from 0x80 up fail whether char is signed or not: they are either negative or above
    // Delete. Empty text passes and appends nothing.
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return c >= FirstPrintable && c < Delete; })) {
        out.append(bytes);
        return;
    }
    for (char c : bytes) out.append(consoleForm(static_cast<std::uint8_t>(c), codeset));
}

std::string localeTextToCp437(std::string_view bytes, Codeset codeset) {
    if (codeset == Codeset::CodePage437) return std::string(bytes);
    std::string out;
    while (!bytes.empty()) {
        std::size_t length = 1;
        const auto byte = static_cast<unsigned char>(bytes[0]);
        std::optional<char32_t> character;
        switch (codeset) {
            case Codeset::Utf8: character = utf8Character(bytes, length); break;
            case Codeset::Latin1: character = byte; break;
            case Codeset::Latin9: character = latin9Character(byte); break;
            default: character = byte < 0x80 ? std::optional<char32_t>(byte) : std::nullopt; break;
        }
        out.push_back(character ? cp437Byte(*character) : Unshowable);
        // The length is at least 1 even after a malformed character, so the loop always ends.
        bytes.remove_prefix(length);
    }
    return out;
}

}  // namespace calward::platform
