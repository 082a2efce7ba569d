// The form of every code page 437 byte of console text in each character set a console takes,
// made at compile time: what console text is converted with, and what text made ahead of time
// (the good-date banner) is made of.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/locale_codeset.hpp"

namespace calward::platform::console_forms {

// Each byte's glyph.
inline constexpr std::array<char16_t, 256> Glyphs = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A,
    0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190,
    0x221F, 0x2194, 0x25B2, 0x25BC, 0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029,
    0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F, 0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F, 0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045,
    0x0046, 0x0047, 0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053,
    0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F, 0x0060, 0x0061,
    0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077, 0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D,
    0x007E, 0x2302, 0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561,
    0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C,
    0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564,
    0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6,
    0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A,
    0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// The UTF-8 form of every glyph, made once at compile time: console text converted as it is
// written costs a table look-up and a copy a byte.
struct alignas(8) Utf8Form {
    std::array<char, 4> bytes{};  // a fourth byte so that every form is copied as one word
    std::uint32_t length = 0;     // a word too: a form is one aligned 8-byte load away
};

constexpr Utf8Form encode(char32_t c) {
    Utf8Form form;
    if (c < 0x80) {
        form.bytes[0] = static_cast<char>(c);
        form.length = 1;
    } else if (c < 0x800) {
        form.bytes[0] = static_cast<char>(0xC0 | (c >> 6));
        form.bytes[1] = static_cast<char>(0x80 | (c & 0x3F));
        form.length = 2;
    } else {
        form.bytes[0] = static_cast<char>(0xE0 | (c >> 12));
        form.bytes[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        form.bytes[2] = static_cast<char>(0x80 | (c & 0x3F));
        form.length = 3;
    }
    return form;
}

constexpr std::array<Utf8Form, 256> makeForms(bool console) {
    std::array<Utf8Form, 256> forms{};
    for (std::size_t i = 0; i < 256; ++i) forms[i] = encode(Glyphs[i]);
    if (console) {
        for (char c : {'\r', '\n', '\f'}) forms[static_cast<unsigned char>(c)] = encode(static_cast<char32_t>(c));
    }
    return forms;
}

inline constexpr std::array<Utf8Form, 256> GlyphForms = makeForms(false);
inline constexpr std::array<Utf8Form, 256> ConsoleForms = makeForms(true);

// The nearest ASCII character of each glyph, for a set that lacks the glyph: boxes as + - = |,
// shades and blocks as : % #, letters without their accents.
inline constexpr std::string_view AsciiBelowSpace = " oo****.#o#*****><|!PS-|^v><L-^v";
inline constexpr std::string_view AsciiAbove127 =
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf"
    "aiounNao?--%%!<>"
    ":%#|"
    "++++++"
    "|"
    "+++++"
    "++++"
    "-"
    "++++++++"
    "="
    "++"
    "+++++++++++"
    "#####"
    "aBGpSsutFOOd8fen"
    "=+><()/~o..vn2# ";

constexpr char nearestAscii(std::size_t byte) {
    if (byte < 0x20) return AsciiBelowSpace[byte];
    if (byte == 0x7F) return '^';  // the house glyph
    if (byte >= 0x80) return AsciiAbove127[byte - 0x80];
    return static_cast<char>(byte);
}

// Latin-9 put other characters where Latin-1 has these.
constexpr bool replacedInLatin9(char32_t c) {
    return c == 0xA4 || c == 0xA6 || c == 0xA8 || c == 0xB4 || c == 0xB8 || c == 0xBC || c == 0xBD || c == 0xBE;
}

constexpr std::array<char, 256> makeEightBitForms(Codeset codeset) {
    std::array<char, 256> forms{};
    for (std::size_t i = 0; i < 256; ++i) {
        const char32_t glyph = Glyphs[i];
        const bool latin = codeset == Codeset::Latin1 || codeset == Codeset::Latin9;
        const bool inSet =
            latin && glyph >= 0xA0 && glyph <= 0xFF && !(codeset == Codeset::Latin9 && replacedInLatin9(glyph));
        forms[i] = inSet ? static_cast<char>(glyph) : nearestAscii(i);
    }
    for (char c : {'\r', '\n', '\f'}) forms[static_cast<unsigned char>(c)] = c;
    return forms;
}

inline constexpr std::array<char, 256> Latin1Forms = makeEightBitForms(Codeset::Latin1);
inline constexpr std::array<char, 256> Latin9Forms = makeEightBitForms(Codeset::Latin9);
inline constexpr std::array<char, 256> AsciiForms = makeEightBitForms(Codeset::Ascii);

// Code page 437 itself: every byte as it is.
inline constexpr std::array<char, 256> Cp437Forms = [] {
    std::array<char, 256> forms{};
    for (std::size_t i = 0; i < forms.size(); ++i) forms[i] = static_cast<char>(i);
    return forms;
}();

// The bytes a code page 437 byte of console text becomes in `codeset` (CR, LF and form feed
// unchanged).
constexpr std::string_view consoleForm(std::uint8_t byte, Codeset codeset) {
    switch (codeset) {
        case Codeset::Utf8: return {ConsoleForms[byte].bytes.data(), ConsoleForms[byte].length};
        case Codeset::CodePage437: return {&Cp437Forms[byte], 1};
        case Codeset::Latin1: return {&Latin1Forms[byte], 1};
        case Codeset::Latin9: return {&Latin9Forms[byte], 1};
        case Codeset::Ascii: break;
    }
    return {&AsciiForms[byte], 1};
}

}  // namespace calward::platform::console_forms
