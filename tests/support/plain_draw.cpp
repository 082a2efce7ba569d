/*
 * Builds one string of text and escape sequences that paints a whole frame on a terminal.
 * plainDraw() gets the layout from viewportFor(), walks the viewport row by row, and for each
 * place takes a pen from sgr() and a character from the cell or, where the frame is not shown,
 * from the size note. sgr() turns a PC attribute into colours or monochrome effects by the
 * profile's colour model. The file keeps no state between calls.
 */
#include "support/plain_draw.hpp"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "platform/cp437.hpp"

namespace calward::testing {

namespace {

using platform::ColourModel;

struct Rgb {
    int red, green, blue;
};
// Indexed by the PC colour number, 0 to 15, so the order matters: bit 0 is blue, bit 1 green, bit
// 2 red, and 8 the bright half. Entry 6 leaves the pattern with green at 85, which makes it brown.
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
int ansiOrder(int pc) { return (pc & 8) | ((pc & 1) << 2) | (pc & 2) | ((pc & 4) >> 2); }

// Perceived brightness, by the ITU-R 601 weights.
int brightness(int pc) {
    const Rgb& c = Vga[static_cast<std::size_t>(pc)];
    // The weights add up to 1000, so light grey, 170 in all three channels, gives 170000. The
    // scale does not matter, as results are compared with one another.
    return 299 * c.red + 587 * c.green + 114 * c.blue;
}

std::string colour(bool foreground, int pc, ColourModel model) {
    if (model == ColourModel::Truecolor) {
        const Rgb& c = Vga[static_cast<std::size_t>(pc)];
        return std::string(foreground ? "38;2;" : "48;2;") + std::to_string(c.red) + ";" + std::to_string(c.green) +
               ";" + std::to_string(c.blue);
    }
    const int ansi = ansiOrder(pc);
    // Normal colours start at 30 and 40, bright ones at 90 and 100. PC bright blue, 9, becomes
    // ANSI 12, so as a foreground it gives 90 + 4 = 94.
    const int base = (foreground ? 30 : 40) + (ansi >= 8 ? 60 : 0);
    return std::to_string(base + (ansi & 7));
}

// The full SGR, from a reset, of a PC attribute on a terminal of that colour model.
std::string sgr(std::uint8_t attribute, bool blinkMode, ColourModel model) {
    const int foreground = attribute & 0x0F;
    int background = (attribute >> 4) & 0x07;
    const bool high = (attribute & 0x80) != 0;
    // Bit 7 means either blink or a bright background: 0x9F is white on bright blue (9) without
    // blink mode, and blinking white on blue (1) with it.
    if (high && !blinkMode) background += 8;
    bool blink = high && blinkMode;
    std::string out = "\x1b[0";
    std::vector<std::string> fields;
    auto add = [&](std::string field) { fields.push_back(std::move(field)); };
    switch (model) {
        case ColourModel::Truecolor:
        case ColourModel::Ansi16:
            add(colour(true, foreground, model));
            add(colour(false, background, model));
            break;
        case ColourModel::LinuxConsole:
            // Colours are cut to 0 to 7 here, with bold standing for a bright foreground and blink
            // for a bright background: 0x9F outside blink mode gives 37, 44, 1 and 5.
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
            // 0x70, black on light grey, compares 170000 with 0 and gives reverse alone; 0x2F,
            // white on green, gives bold and underline. Equal brightness does not reverse.
            if (!reverse && (foreground & 8) != 0) add("1");
            if (!reverse && hue != 0 && hue != 1 && hue != 7) add("4");
            if (reverse) add("7");
            break;
        }
    }
    if (blink) add("5");
    for (const std::string& field : fields) out += ";" + field;
    return out + "m";
}

void appendGlyph(std::string& out, std::uint8_t character, bool utf8) {
    if (utf8) {
        out += platform::utf8Glyph(character);
        return;
    }
    const platform::NarrowGlyph narrow = platform::narrowGlyph(character);
    if (!narrow.decGraphics) {
        out += narrow.character;
        return;
    }
    // Switches to the DEC line-drawing set for this one character and back to ASCII at once, so
    // the next glyph can assume ASCII.
    out += "\x1b(0";
    out += narrow.character;
    out += "\x1b(B";
}

void appendPosition(std::string& out, int row, int column) {
    out += "\x1b[";
    out += std::to_string(row);
    out += ';';
    out += std::to_string(column);
    out += 'H';
}

}  // namespace

std::string plainDraw(const platform::Frame& frame, const platform::TerminalProfile& profile,
                      platform::TerminalSize size) {
    if (size.rows <= 0 || size.columns <= 0) size = platform::TerminalSize{};
    const platform::Viewport viewport = platform::viewportFor(size);
    const std::string_view note =
        viewport.columns >= static_cast<int>(platform::SizeNote.size()) ? platform::SizeNote : platform::ShortSizeNote;
    // Each attribute's SGR made once a draw (the fuzz targets draw thousands a second), and sent
    // where the attribute changes; each row from its start, cell after cell (autowrap is off).
    std::array<std::string, 256> framePens;
    const std::string notePen = sgr(platform::SizeNoteAttribute, false, profile.colours);
    // The grey-on-black pen goes out before the clear, because many terminals erase with the
    // current background.
    std::string out = "\x1b[?7l\x1b[?25l" + sgr(0x07, false, profile.colours) + "\x1b[2J";
    out.reserve(static_cast<std::size_t>(viewport.rows * viewport.columns) * 8);
    for (int row = 1; row <= viewport.rows; ++row) {
        appendPosition(out, viewport.top + row, viewport.left + 1);
        // Null at the start of a row, so its first cell sends a pen whatever the row above ended
        // with.
        const std::string* current = nullptr;
        for (int column = 1; column <= viewport.columns; ++column) {
            const std::string* pen = &notePen;
            std::uint8_t character = 0;
            if (viewport.shows(row, column)) {
                const platform::Cell& cell = frame.at(row, column);
                std::string& made = framePens[cell.attribute];
                // An SGR is never empty, so an empty string means this attribute has not been met
                // yet in this draw.
                if (made.empty()) made = sgr(cell.attribute, frame.blink, profile.colours);
                pen = &made;
                character = cell.character;
            } else {
                // Relies on the viewport hiding no cell outside the note: at noteColumn the index
                // is 0, the note's first character.
                character = static_cast<std::uint8_t>(note[static_cast<std::size_t>(column - viewport.noteColumn)]);
            }
            // Compares addresses, not text: cells of one attribute share one array element, which
            // stays in place throughout the draw.
            if (pen != current) out += *pen;
            current = pen;
            appendGlyph(out, character, profile.utf8);
        }
    }
    // Otherwise the cursor stays hidden, as the opening sequence left it.
    if (frame.cursorVisible && viewport.shows(frame.cursorRow, frame.cursorColumn)) {
        appendPosition(out, viewport.top + frame.cursorRow, viewport.left + frame.cursorColumn);
        out += "\x1b[?25h";
    }
    return out;
}

}  // namespace calward::testing
