// The plain draw of a frame that the renderer's economical one must equal on a terminal, made
// here and not by the renderer's own writer: cleared to black, then every cell of the screen
// written at its place, in its own full SGR, with the colours worked out anew from the PC
// attribute (VGA palette, ANSI order, the Linux console's bold and blink, monochrome rules).
#pragma once

#include <array>
#include <string>

#include "platform/cp437.hpp"
#include "platform/renderer.hpp"

namespace calward::testing {

namespace plain_draw {

using platform::ColourModel;

struct Rgb {
    int red, green, blue;
};
constexpr std::array<Rgb, 16> Vga = {{{0, 0, 0},
                                      {0, 0, 170},
                                      {0, 170, 0},
                                      {0, 170, 170},
                                      {170, 0, 0},
                                      {170, 0, 170},
                                      {170, 85, 0},
                                      {170, 170, 170},
                                      {85, 85, 85},
                                      {85, 85, 255},
                                      {85, 255, 85},
                                      {85, 255, 255},
                                      {255, 85, 85},
                                      {255, 85, 255},
                                      {255, 255, 85},
                                      {255, 255, 255}}};

// PC colours count blue-green-red, ANSI colours red-green-blue; the bright bit stays.
inline int ansiOrder(int pc) { return (pc & 8) | ((pc & 1) << 2) | (pc & 2) | ((pc & 4) >> 2); }

// Perceived brightness, by the ITU-R 601 weights.
inline int brightness(int pc) {
    const Rgb& c = Vga[static_cast<std::size_t>(pc)];
    return 299 * c.red + 587 * c.green + 114 * c.blue;
}

inline std::string colour(bool foreground, int pc, ColourModel model) {
    if (model == ColourModel::Truecolor) {
        const Rgb& c = Vga[static_cast<std::size_t>(pc)];
        return std::string(foreground ? "38;2;" : "48;2;") + std::to_string(c.red) + ";" + std::to_string(c.green) +
               ";" + std::to_string(c.blue);
    }
    const int ansi = ansiOrder(pc);
    const int base = (foreground ? 30 : 40) + (ansi >= 8 ? 60 : 0);
    return std::to_string(base + (ansi & 7));
}

// The full SGR, from a reset, of a PC attribute on a terminal of that colour model.
inline std::string sgr(std::uint8_t attribute, bool blinkMode, ColourModel model) {
    const int foreground = attribute & 0x0F;
    int background = (attribute >> 4) & 0x07;
    const bool high = (attribute & 0x80) != 0;
    if (high && !blinkMode) background += 8;
    bool blink = high && blinkMode;
    std::string out = "\x1b[0";
    auto add = [&](const std::string& field) { out += ";" + field; };
    switch (model) {
        case ColourModel::Truecolor:
        case ColourModel::Ansi16:
            add(colour(true, foreground, model));
            add(colour(false, background, model));
            break;
        case ColourModel::LinuxConsole:
            add(colour(true, foreground & 7, model));
            add(colour(false, background & 7, model));
            if ((foreground & 8) != 0) add("1");
            blink = blink || (background & 8) != 0;
            break;
        case ColourModel::Vt100: {
            // Dark on light is reverse video, a bright foreground bold, a background other than
            // black, blue or grey (a focused button, a banner) underlined.
            const bool reverse = brightness(background) > brightness(foreground);
            const int hue = background & 7;
            if (!reverse && (foreground & 8) != 0) add("1");
            if (!reverse && hue != 0 && hue != 1 && hue != 7) add("4");
            if (reverse) add("7");
            break;
        }
    }
    if (blink) add("5");
    return out + "m";
}

inline std::string glyph(std::uint8_t character, bool utf8) {
    if (utf8) return std::string(platform::utf8Glyph(character));
    const platform::NarrowGlyph narrow = platform::narrowGlyph(character);
    if (!narrow.decGraphics) return std::string(1, narrow.character);
    return std::string("\x1b(0") + narrow.character + "\x1b(B";
}

inline std::string at(int row, int column) {
    return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

}  // namespace plain_draw

inline std::string plainDraw(const platform::Frame& frame, const platform::TerminalProfile& profile,
                             platform::TerminalSize size) {
    using namespace plain_draw;
    if (size.rows <= 0 || size.columns <= 0) size = platform::TerminalSize{};
    const platform::Viewport viewport = platform::viewportFor(size);
    const std::string_view note =
        viewport.columns >= static_cast<int>(platform::SizeNote.size()) ? platform::SizeNote : platform::ShortSizeNote;
    std::string out = "\x1b[?7l\x1b[?25l" + sgr(0x07, false, profile.colours) + "\x1b[2J";
    for (int row = 1; row <= viewport.rows; ++row) {
        for (int column = 1; column <= viewport.columns; ++column) {
            platform::Cell cell = frame.at(row, column);
            bool blinkMode = frame.blink;
            if (!viewport.shows(row, column)) {
                cell = {static_cast<std::uint8_t>(note[static_cast<std::size_t>(column - viewport.noteColumn)]),
                        platform::SizeNoteAttribute};
                blinkMode = false;
            }
            out +=
                at(row, column) + sgr(cell.attribute, blinkMode, profile.colours) + glyph(cell.character, profile.utf8);
        }
    }
    if (frame.cursorVisible && viewport.shows(frame.cursorRow, frame.cursorColumn)) {
        out += at(frame.cursorRow, frame.cursorColumn) + "\x1b[?25h";
    }
    return out;
}

}  // namespace calward::testing
