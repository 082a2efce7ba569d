#include "platform/renderer.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "platform/cp437.hpp"

namespace calward::platform {
namespace {

// What the terminal is asked to show for one cell, after the profile has had its say.
struct Pen {
    std::uint8_t foreground = 7;  // PC colour 0..15 (0..7 on the Linux console, unused on vt100)
    std::uint8_t background = 0;
    bool bold = false;
    bool blink = false;
    bool reverse = false;
    bool underline = false;  // monochrome only
    friend bool operator==(const Pen&, const Pen&) = default;
};

struct ShownCell {
    std::uint8_t character = ' ';
    Pen pen;
    friend bool operator==(const ShownCell&, const ShownCell&) = default;
};

struct Rgb {
    int red, green, blue;
};

constexpr std::array<Rgb, 16> VgaPalette = {{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xAA},
    {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00},
    {0xAA, 0x00, 0xAA},
    {0xAA, 0x55, 0x00},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0x55, 0x55, 0xFF},
    {0x55, 0xFF, 0x55},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55},
    {0xFF, 0x55, 0xFF},
    {0xFF, 0xFF, 0x55},
    {0xFF, 0xFF, 0xFF},
}};

int luminance(int colour) {
    const Rgb& c = VgaPalette[static_cast<std::size_t>(colour)];
    return 299 * c.red + 587 * c.green + 114 * c.blue;
}

// PC colours count blue-green-red, ANSI colours red-green-blue.
int ansiColour(int pcColour) { return (pcColour & 2) | ((pcColour & 1) << 2) | ((pcColour & 4) >> 2); }

Pen penFor(std::uint8_t attribute, bool blinkMode, ColourModel model) {
    int foreground = attribute & 0x0F;
    int background = (attribute >> 4) & 0x07;
    bool highBit = (attribute & 0x80) != 0;
    bool blinking = highBit && blinkMode;
    if (highBit && !blinkMode) background += 8;
    Pen pen;
    switch (model) {
        case ColourModel::Truecolor:
        case ColourModel::Ansi16:
            pen.foreground = static_cast<std::uint8_t>(foreground);
            pen.background = static_cast<std::uint8_t>(background);
            pen.blink = blinking;
            break;
        case ColourModel::LinuxConsole:
            pen.foreground = static_cast<std::uint8_t>(foreground & 7);
            pen.bold = (foreground & 8) != 0;
            pen.background = static_cast<std::uint8_t>(background & 7);
            pen.blink = blinking || (background & 8) != 0;
            break;
        case ColourModel::Vt100:
            // Light on dark reads as normal text, dark on light as reverse video, a bright
            // foreground as bold. The screens stand on black, blue and light grey; a background
            // of any other colour (red, with or without the blink bit) is how they mark the
            // focused button and their banners, and without colour that would be lost: it is
            // underlined. Hot letters are the bright ones, so they stay bold, focused or not.
            pen.foreground = 0;
            pen.background = 0;
            pen.reverse = luminance(background) > luminance(foreground);
            pen.bold = !pen.reverse && (foreground & 8) != 0;
            pen.underline = !pen.reverse && (background & 7) != 0 && (background & 7) != 1 && (background & 7) != 7;
            pen.blink = blinking;
            break;
    }
    return pen;
}

void appendNumber(std::string& out, int value) { out += std::to_string(value); }

void appendColour(std::string& out, bool foreground, int colour, ColourModel model) {
    if (model == ColourModel::Truecolor) {
        const Rgb& c = VgaPalette[static_cast<std::size_t>(colour)];
        out += foreground ? "38;2;" : "48;2;";
        appendNumber(out, c.red);
        out += ';';
        appendNumber(out, c.green);
        out += ';';
        appendNumber(out, c.blue);
        return;
    }
    int base = foreground ? 30 : 40;
    if (colour >= 8) base += 60;  // only the 16-colour profile has bright codes
    appendNumber(out, base + ansiColour(colour & 7));
}

// SGR fields that take the terminal from `current` (unknown: anything) to `target`.
void appendPenChange(std::string& out, const std::optional<Pen>& current, const Pen& target, ColourModel model) {
    std::string fields;
    auto add = [&fields](std::string_view field) {
        if (!fields.empty()) fields += ';';
        fields += field;
    };
    bool reset = !current.has_value();
    if (model == ColourModel::Vt100 && current) {
        // A real VT100 knows no way to switch a single attribute off.
        reset = (current->bold && !target.bold) || (current->blink && !target.blink) ||
                (current->reverse && !target.reverse) || (current->underline && !target.underline);
    }
    const Pen from = reset ? Pen{} : *current;
    if (reset) add("0");
    if (model != ColourModel::Vt100) {
        std::string colour;
        if (reset || from.foreground != target.foreground) {
            appendColour(colour, true, target.foreground, model);
            add(colour);
        }
        colour.clear();
        if (reset || from.background != target.background) {
            appendColour(colour, false, target.background, model);
            add(colour);
        }
    }
    // After a reset everything is off; the Pen{} defaults say so for the flags.
    const bool boldWas = reset ? false : from.bold;
    const bool blinkWas = reset ? false : from.blink;
    const bool reverseWas = reset ? false : from.reverse;
    const bool underlineWas = reset ? false : from.underline;
    if (target.bold != boldWas) add(target.bold ? "1" : "22");
    if (target.underline != underlineWas) add(target.underline ? "4" : "24");
    if (target.blink != blinkWas) add(target.blink ? "5" : "25");
    if (target.reverse != reverseWas) add(target.reverse ? "7" : "27");
    if (fields.empty()) return;
    out += "\x1b[";
    out += fields;
    out += 'm';
}

// Builds the output of one render, tracking what the terminal is known to hold.
class Writer {
public:
    Writer(const TerminalProfile& profile, TerminalSize size) : profile_(profile), size_(size) {}

    std::string out;
    std::optional<Pen> pen;
    bool cursorKnown = false;
    int cursorRow = 0;
    int cursorColumn = 0;

    // Bytes of a cell's glyph when written with the current character set.
    std::size_t glyphCost(const ShownCell& cell) const {
        if (profile_.utf8) {
            std::string bytes;
            appendUtf8(bytes, cell.character);
            return bytes.size();
        }
        return fitsCharset(narrowGlyph(cell.character)) ? 1 : 4;
    }

    void moveTo(int row, int column, const std::vector<ShownCell>& shown, int shownColumns) {
        if (cursorKnown && cursorRow == row && cursorColumn == column) return;
        std::string best = absoluteMove(row, column);
        if (cursorKnown) {
            std::string vertical;
            if (row > cursorRow) vertical = relative(row - cursorRow, 'B');
            if (row < cursorRow) vertical = relative(cursorRow - row, 'A');
            std::string horizontal;
            if (column != cursorColumn) {
                horizontal =
                    column > cursorColumn ? relative(column - cursorColumn, 'C') : relative(cursorColumn - column, 'D');
                std::string fromStart = "\r";
                if (column > 1) fromStart += relative(column - 1, 'C');
                if (fromStart.size() < horizontal.size()) horizontal = fromStart;
            }
            std::string candidate = vertical + horizontal;
            if (candidate.size() < best.size()) best = candidate;
            // Writing the unchanged cells again can be shorter than any move.
            if (row == cursorRow && column > cursorColumn && column - cursorColumn <= 8 && pen) {
                std::size_t cost = 0;
                bool usable = true;
                for (int c = cursorColumn; c < column && usable; ++c) {
                    const ShownCell& cell = shown[static_cast<std::size_t>((row - 1) * shownColumns + (c - 1))];
                    usable = cell.pen == *pen && (profile_.utf8 || fitsCharset(narrowGlyph(cell.character)));
                    cost += glyphCost(cell);
                }
                if (usable && cost < best.size()) {
                    for (int c = cursorColumn; c < column; ++c) {
                        glyph(shown[static_cast<std::size_t>((row - 1) * shownColumns + (c - 1))].character);
                    }
                    cursorColumn = column;
                    return;
                }
            }
        }
        out += best;
        cursorKnown = true;
        cursorRow = row;
        cursorColumn = column;
    }

    void draw(int row, int column, const ShownCell& cell, const std::vector<ShownCell>& shown, int shownColumns) {
        moveTo(row, column, shown, shownColumns);
        if (!pen || !(*pen == cell.pen)) {
            appendPenChange(out, pen, cell.pen, profile_.colours);
            pen = cell.pen;
        }
        glyph(cell.character);
        // Autowrap is off: at the terminal's last column the cursor stays put.
        if (column >= size_.columns) {
            cursorKnown = false;
        } else {
            cursorColumn = column + 1;
        }
    }

    void finish() {
        if (decSet_) out += "\x1b(B";
        decSet_ = false;
    }

private:
    // The DEC set replaces only 0x5F..0x7E; the rest of ASCII reads the same in both sets.
    bool fitsCharset(NarrowGlyph glyph) const {
        if (glyph.decGraphics) return decSet_;
        return !decSet_ || static_cast<unsigned char>(glyph.character) < 0x5F;
    }

    void glyph(std::uint8_t character) {
        if (profile_.utf8) {
            appendUtf8(out, character);
            return;
        }
        NarrowGlyph narrow = narrowGlyph(character);
        if (!fitsCharset(narrow)) {
            out += narrow.decGraphics ? "\x1b(0" : "\x1b(B";
            decSet_ = narrow.decGraphics;
        }
        out += narrow.character;
    }

    static std::string relative(int count, char final) {
        std::string s = "\x1b[";
        if (count != 1) s += std::to_string(count);
        s += final;
        return s;
    }

    static std::string absoluteMove(int row, int column) {
        std::string s = "\x1b[";
        if (row != 1 || column != 1) s += std::to_string(row);
        if (column != 1) {
            s += ';';
            s += std::to_string(column);
        }
        s += 'H';
        return s;
    }

    const TerminalProfile& profile_;
    TerminalSize size_;
    bool decSet_ = false;
};

std::vector<ShownCell> shownCells(const Frame& frame, const TerminalProfile& profile, const Viewport& viewport) {
    std::vector<ShownCell> shown;
    shown.reserve(static_cast<std::size_t>(viewport.rows * viewport.columns));
    for (int row = 1; row <= viewport.rows; ++row) {
        for (int column = 1; column <= viewport.columns; ++column) {
            const Cell& cell = frame.at(row, column);
            shown.push_back({cell.character, penFor(cell.attribute, frame.blink, profile.colours)});
        }
    }
    if (viewport.note) {
        std::string_view note = viewport.columns >= static_cast<int>(SizeNote.size()) ? SizeNote : ShortSizeNote;
        Pen notePen = penFor(SizeNoteAttribute, false, profile.colours);
        for (std::size_t i = 0; i < note.size(); ++i) {
            std::size_t index =
                static_cast<std::size_t>((viewport.rows - 1) * viewport.columns + viewport.noteColumn - 1) + i;
            shown[index] = {static_cast<std::uint8_t>(note[i]), notePen};
        }
    }
    return shown;
}

bool cursorShown(const Frame& frame, const Viewport& viewport) {
    return frame.cursorVisible && viewport.shows(frame.cursorRow, frame.cursorColumn);
}

}  // namespace

bool Viewport::shows(int row, int column) const {
    if (row < 1 || row > rows || column < 1 || column > columns) return false;
    return !(note && row == rows && column >= noteColumn);
}

Viewport viewportFor(TerminalSize size) {
    Viewport viewport;
    // A terminal that cannot tell its size is taken to fit the screen.
    if (size.rows <= 0 || size.columns <= 0) return viewport;
    viewport.rows = std::min(size.rows, ScreenRows);
    viewport.columns = std::min(size.columns, ScreenColumns);
    if (viewport.rows < ScreenRows || viewport.columns < ScreenColumns) {
        int width = 0;
        if (viewport.columns >= static_cast<int>(SizeNote.size())) {
            width = static_cast<int>(SizeNote.size());
        } else if (viewport.columns >= static_cast<int>(ShortSizeNote.size())) {
            width = static_cast<int>(ShortSizeNote.size());
        }
        if (width > 0) {
            viewport.note = true;
            viewport.noteColumn = viewport.columns - width + 1;
        }
    }
    return viewport;
}

std::string renderFrame(const Frame* previous, const Frame& next, const TerminalProfile& profile, TerminalSize size) {
    if (size.rows <= 0 || size.columns <= 0) size = TerminalSize{};
    const Viewport viewport = viewportFor(size);
    const std::vector<ShownCell> now = shownCells(next, profile, viewport);
    Writer writer(profile, size);

    std::vector<ShownCell> before;
    bool cursorWasShown = false;
    if (previous != nullptr) {
        before = shownCells(*previous, profile, viewport);
        cursorWasShown = cursorShown(*previous, viewport);
        if (cursorWasShown) {
            writer.cursorKnown = true;
            writer.cursorRow = previous->cursorRow;
            writer.cursorColumn = previous->cursorColumn;
        }
    } else {
        // Everything outside the screen is cleared to black, never the terminal's own colours.
        writer.out += "\x1b[?7l\x1b[?25l";
        Pen clear{7, 0, false, false, false};
        appendPenChange(writer.out, std::nullopt, clear, profile.colours);
        writer.pen = clear;
        writer.out += "\x1b[2J";
    }

    for (int row = 1; row <= viewport.rows; ++row) {
        for (int column = 1; column <= viewport.columns; ++column) {
            std::size_t index = static_cast<std::size_t>((row - 1) * viewport.columns + (column - 1));
            if (previous != nullptr && now[index] == before[index]) continue;
            writer.draw(row, column, now[index], now, viewport.columns);
        }
    }
    const bool cursorNowShown = cursorShown(next, viewport);
    if (cursorNowShown) {
        writer.moveTo(next.cursorRow, next.cursorColumn, now, viewport.columns);
        if (previous == nullptr || !cursorWasShown) writer.out += "\x1b[?25h";
    } else if (previous != nullptr && cursorWasShown) {
        writer.out += "\x1b[?25l";
    }
    writer.finish();
    return std::move(writer.out);
}

}  // namespace calward::platform
