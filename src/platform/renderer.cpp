#include "platform/renderer.hpp"

#include <algorithm>
#include <cstdlib>
#include <array>
#include <optional>
#include <unordered_map>
#include <utility>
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

// What a render sends, or only how long that would be: the search for an order judges its trial
// paints by their sizes, and only the order chosen is painted with its bytes.
class Output {
public:
    explicit Output(bool keepsBytes) : keepsBytes_(keepsBytes) {}

    Output& operator+=(std::string_view text) {
        size_ += text.size();
        if (keepsBytes_) bytes_ += text;
        return *this;
    }
    Output& operator+=(char c) { return *this += std::string_view(&c, 1); }
    // Bytes whose length is known beforehand, made only where they are kept.
    template <typename Make>
    void add(std::size_t size, const Make& make) {
        size_ += size;
        if (keepsBytes_) bytes_ += make();
    }
    std::size_t size() const { return size_; }
    std::string takeBytes() { return std::move(bytes_); }

    // What was sent so far taken away, for a trial that starts from here to carry none of it.
    Output split() {
        Output done = std::move(*this);
        *this = Output(done.keepsBytes_);
        return done;
    }
    // What was taken away put back before what was sent since.
    void join(Output done) {
        done += bytes_;
        done.size_ += size_ - bytes_.size();
        *this = std::move(done);
    }

private:
    bool keepsBytes_;
    std::size_t size_ = 0;
    std::string bytes_;
};

// An SGR sequence, asked for many times a draw: its fields are texts that stay (digits made
// once), so that neither the heap nor a formatting of numbers is needed to weigh it. The
// longest: ESC [ 0;38;2;r;g;b;48;2;r;g;b;22;24;25;27 m.
class SgrSequence {
public:
    void field(std::string_view text) {
        if (count_ == fields_.size()) return;
        if (count_ > 0) ++size_;  // the separator
        fields_[count_++] = text;
        size_ += text.size();
    }
    bool empty() const { return count_ == 0; }
    std::size_t length() const { return count_ == 0 ? 0 : size_ + 3; }  // with ESC [ and m
    void appendTo(Output& out) const {
        if (count_ == 0) return;
        out += "\x1b[";
        for (std::size_t i = 0; i < count_; ++i) {
            if (i > 0) out += ';';
            out += fields_[i];
        }
        out += 'm';
    }

private:
    static constexpr std::size_t MostFields = 7;  // a reset, two colours, four attributes
    std::array<std::string_view, MostFields> fields_{};
    std::size_t count_ = 0;
    std::size_t size_ = 0;
};

// The field that sets a colour: an ANSI code (bright ones only in the 16-colour profile), or the
// VGA colour as RGB.
std::string_view colourField(bool foreground, int colour, ColourModel model) {
    constexpr std::size_t Colours = VgaPalette.size();
    // By RGB or not, foreground or background, colour.
    auto slot = [](bool rgb, bool fore, std::size_t pc) { return ((rgb ? 2u : 0u) + (fore ? 0u : 1u)) * Colours + pc; };
    static const std::array<std::string, 4 * Colours> fields = [&] {
        std::array<std::string, 4 * Colours> all;
        for (bool fore : {true, false}) {
            for (std::size_t pc = 0; pc < Colours; ++pc) {
                const Rgb& c = VgaPalette[pc];
                all[slot(true, fore, pc)] = (fore ? "38;2;" : "48;2;") + std::to_string(c.red) + ';' +
                                            std::to_string(c.green) + ';' + std::to_string(c.blue);
                const int base = (fore ? 30 : 40) + (pc >= 8 ? 60 : 0);
                all[slot(false, fore, pc)] = std::to_string(base + ansiColour(static_cast<int>(pc & 7)));
            }
        }
        return all;
    }();
    return fields[slot(model == ColourModel::Truecolor, foreground, static_cast<std::size_t>(colour))];
}

// SGR fields that take the terminal from `current` (unknown: anything) to `target`, from a reset
// or from the current pen.
SgrSequence penChange(const std::optional<Pen>& current, const Pen& target, bool reset, ColourModel model) {
    SgrSequence fields;
    const Pen from = reset ? Pen{} : *current;
    if (reset) fields.field("0");
    if (model != ColourModel::Vt100) {
        if (reset || from.foreground != target.foreground) fields.field(colourField(true, target.foreground, model));
        if (reset || from.background != target.background) fields.field(colourField(false, target.background, model));
    }
    // After a reset everything is off; the Pen{} defaults say so for the flags.
    if (target.bold != from.bold) fields.field(target.bold ? "1" : "22");
    if (target.underline != from.underline) fields.field(target.underline ? "4" : "24");
    if (target.blink != from.blink) fields.field(target.blink ? "5" : "25");
    if (target.reverse != from.reverse) fields.field(target.reverse ? "7" : "27");
    return fields;
}

// The shorter of the two roads; a terminal without the VT220's controls cannot switch a single
// attribute off, and an unknown pen needs the reset.
void appendPenChange(Output& out, const std::optional<Pen>& current, const Pen& target,
                     const TerminalProfile& profile) {
    SgrSequence chosen = penChange(current, target, true, profile.colours);
    if (current) {
        const bool switchesOff = (current->bold && !target.bold) || (current->blink && !target.blink) ||
                                 (current->reverse && !target.reverse) || (current->underline && !target.underline);
        if (profile.vt220 || !switchesOff) {
            SgrSequence step = penChange(current, target, false, profile.colours);
            if (step.length() <= chosen.length()) chosen = step;
        }
    }
    chosen.appendTo(out);
}

// A cell an erase makes exactly: a blank whose pen has nothing beyond its colours. Terminals
// differ in what else of the pen an erase takes (the Linux console keeps reverse and blink,
// libvterm and xterm only the colours), so no other blank is ever erased.
bool erasable(const ShownCell& cell) {
    return cp437ToUnicode(cell.character) == U' ' && cell.pen == Pen{cell.pen.foreground, cell.pen.background};
}

int digits(int value) { return value >= 100 ? 3 : value >= 10 ? 2 : 1; }

// Builds the output of one render, tracking what the terminal is known to hold.
class Writer {
public:
    // A writer for a trial paint keeps no bytes, only their count.
    Writer(const TerminalProfile& profile, TerminalSize size, bool keepsBytes)
        : out(keepsBytes), profile_(&profile), size_(size) {}

    Output out;
    std::optional<Pen> pen;
    bool cursorKnown = false;
    int cursorRow = 0;
    int cursorColumn = 0;

    // Set while box pieces come that are worth the DEC line-drawing set on a UTF-8 terminal
    // that has it; once in that set, the pieces stay in it until a character needs ASCII.
    bool preferLineDrawing = false;
    bool lineDrawingPass = false;  // the frame's sides, drawn last: always worth the set

    // Bytes of a cell's glyph when written with the current character set.
    std::size_t glyphCost(const ShownCell& cell) const {
        if (profile_->utf8) {
            if (decSet_ && lineGlyph(cell.character) != 0) return 1;
            return utf8Glyph(cell.character).size() + (fitsCharset(cell.character) ? 0 : 3);
        }
        return fitsCharset(cell.character) ? 1 : 4;
    }

    // The DEC line-drawing form of a glyph, where the terminal takes it in UTF-8; else 0.
    char lineGlyph(std::uint8_t character) const {
        return profile_->utf8 && profile_->lineDrawingInUtf8 ? decLineGlyph(character) : 0;
    }
    bool inLineDrawing() const { return decSet_; }

    // The shortest move from the cursor to row, column, by cursor controls alone: its parts
    // chosen by their lengths, its bytes made only when it is sent (the search for an order
    // asks the length for every pair of pieces).
    struct CursorMove {
        enum class Way { Absolute, Relative, Lines } way = Way::Absolute;
        int rows = 0;  // Relative: down (+) or up (-); Lines: how many NELs
        enum class Across { None, Forward, Back, Backspace, FromStart } across = Across::None;
        int columns = 0;  // Forward, Back, Backspace: how far
        std::size_t size = 0;
    };

    CursorMove planMove(int row, int column) const {
        auto relativeSize = [](int count) { return static_cast<std::size_t>(count == 1 ? 3 : 3 + digits(count)); };
        CursorMove best;
        best.size = 3;  // CSI H
        if (row != 1 || column != 1) best.size += static_cast<std::size_t>(digits(row));
        if (column != 1) best.size += 1 + static_cast<std::size_t>(digits(column));
        if (!cursorKnown) return best;
        // One row down or up: IND or RI, two bytes that keep the column (the cursor is never on
        // the terminal's last or first row when it moves that way, so nothing scrolls).
        CursorMove relative{CursorMove::Way::Relative, row - cursorRow};
        if (row != cursorRow) relative.size = row == cursorRow + 1 || row == cursorRow - 1 ? 2 : relativeSize(std::abs(row - cursorRow));
        if (column != cursorColumn) {
            CursorMove::Across across = column > cursorColumn ? CursorMove::Across::Forward : CursorMove::Across::Back;
            std::size_t size = relativeSize(std::abs(column - cursorColumn));
            // Backspace: one byte a column to the left.
            if (column < cursorColumn && cursorColumn - column <= 2) {
                across = CursorMove::Across::Backspace;
                size = static_cast<std::size_t>(cursorColumn - column);
            }
            const std::size_t fromStart = 1 + (column > 1 ? relativeSize(column - 1) : 0);
            if (fromStart < size) {
                across = CursorMove::Across::FromStart;
                size = fromStart;
            }
            relative.across = across;
            relative.columns = std::abs(column - cursorColumn);
            relative.size += size;
        }
        if (relative.size < best.size) best = relative;
        // A few rows down to the start of a row: NEL, two bytes a row. Not CR LF, which output
        // processing (ONLCR) would send as three.
        if (row > cursorRow && row - cursorRow <= 3) {
            CursorMove lines{CursorMove::Way::Lines, row - cursorRow};
            lines.size = static_cast<std::size_t>(2 * (row - cursorRow)) + (column > 1 ? relativeSize(column - 1) : 0);
            if (lines.size < best.size) best = lines;
        }
        return best;
    }

    std::string move(int row, int column) const {
        const CursorMove plan = planMove(row, column);
        if (plan.way == CursorMove::Way::Absolute) return absoluteMove(row, column);
        std::string bytes;
        if (plan.way == CursorMove::Way::Lines) {
            for (int n = 0; n < plan.rows; ++n) bytes += "\x1b" "E";
            if (column > 1) bytes += relative(column - 1, 'C');
            return bytes;
        }
        if (plan.rows == 1) {
            bytes = "\x1b" "D";
        } else if (plan.rows == -1) {
            bytes = "\x1b" "M";
        } else if (plan.rows != 0) {
            bytes = plan.rows > 0 ? relative(plan.rows, 'B') : relative(-plan.rows, 'A');
        }
        switch (plan.across) {
            case CursorMove::Across::None: break;
            case CursorMove::Across::Forward: bytes += relative(plan.columns, 'C'); break;
            case CursorMove::Across::Back: bytes += relative(plan.columns, 'D'); break;
            case CursorMove::Across::Backspace: bytes.append(static_cast<std::size_t>(plan.columns), '\b'); break;
            case CursorMove::Across::FromStart:
                bytes += '\r';
                if (column > 1) bytes += relative(column - 1, 'C');
                break;
        }
        return bytes;
    }

    std::size_t moveCost(int row, int column) const { return planMove(row, column).size; }

    // Takes away the bytes written so far, so that a copy of the writer for a trial carries
    // none of them; resume() puts them back before what was written since.
    Output suspend() {
        Output done = out.split();
        utf8TextEnd_ = utf8TextEnd_ == done.size() ? 0 : std::string::npos;
        return done;
    }
    void resume(Output done) {
        if (utf8TextEnd_ != std::string::npos) utf8TextEnd_ += done.size();
        out.join(std::move(done));
    }

    // `shown` holds what the terminal shows between the cursor and the target on that row.
    void moveTo(int row, int column, const std::vector<ShownCell>& shown, int shownColumns) {
        if (cursorKnown && cursorRow == row && cursorColumn == column) return;
        const std::size_t moveSize = planMove(row, column).size;
        // Writing the unchanged cells again can be shorter than any move.
        if (cursorKnown && row == cursorRow && column > cursorColumn && column - cursorColumn <= 8 && pen) {
            std::size_t cost = 0;
            bool usable = true;
            for (int c = cursorColumn; c < column && usable; ++c) {
                const ShownCell& cell = shown[static_cast<std::size_t>((row - 1) * shownColumns + (c - 1))];
                usable = cell.pen == *pen && fitsCharset(cell.character);
                cost += glyphCost(cell);
            }
            if (usable && cost < moveSize) {
                for (int c = cursorColumn; c < column; ++c) {
                    glyph(shown[static_cast<std::size_t>((row - 1) * shownColumns + (c - 1))].character);
                }
                cursorColumn = column;
                return;
            }
        }
        out.add(moveSize, [&] { return move(row, column); });
        cursorKnown = true;
        cursorRow = row;
        cursorColumn = column;
    }

    void setPen(const Pen& target) {
        if (pen && *pen == target) return;
        appendPenChange(out, pen, target, *profile_);
        pen = target;
    }

    void draw(int row, int column, const ShownCell& cell, const std::vector<ShownCell>& shown, int shownColumns) {
        moveTo(row, column, shown, shownColumns);
        setPen(cell.pen);
        glyph(cell.character);
        // Autowrap is off: at the terminal's last column the cursor stays put.
        cursorColumn = std::min(column + 1, size_.columns);
    }

    // Blanks `count` cells from row, column in the pen (ECH), or the rest of the terminal's row
    // when count is 0 (EL). The cursor stays where it is.
    void erase(int row, int column, int count, const Pen& blank, const std::vector<ShownCell>& shown,
               int shownColumns) {
        moveTo(row, column, shown, shownColumns);
        setPen(blank);
        out += count == 0 ? "\x1b[K" : relative(count, 'X');
    }

    // Repeats the glyph just drawn, in the same pen (REP).
    void repeat(int count) {
        out += relative(count, 'b');
        cursorColumn = std::min(cursorColumn + count, size_.columns);
    }

    void finish() {
        if (decSet_) out += "\x1b(B";
        decSet_ = false;
    }

    static std::string relative(int count, char final) {
        std::string s = "\x1b[";
        if (count != 1) s += std::to_string(count);
        s += final;
        return s;
    }

    // Whether the DEC set holds the glyph: its own pieces, and the blank, which no 94-character
    // set replaces. Nothing else is written in it: DEC gives the rest of ASCII unchanged, but
    // the Linux console, tmux and GNU screen replace more (0 shows as a block), and in UTF-8 a
    // terminal may take any character through the set.
    bool heldInLineDrawing(std::uint8_t character) const {
        if (character == ' ') return true;
        if (profile_->utf8) return lineGlyph(character) != 0;
        return narrowGlyph(character).decGraphics;
    }

private:
    // Whether the glyph can be written with no switch of character set.
    bool fitsCharset(std::uint8_t character) const {
        if (decSet_) return heldInLineDrawing(character);
        return profile_->utf8 || !narrowGlyph(character).decGraphics;
    }

    void glyph(std::uint8_t character) {
        if (profile_->utf8) {
            const char line = lineGlyph(character);
            if (line != 0 && (decSet_ || preferLineDrawing)) {
                // Text that follows a UTF-8 sequence with no control between is read on by
                // libvterm in UTF-8, without the set: designating it again ends that text
                // (other terminals lose nothing by it).
                const bool afterUtf8 = utf8TextEnd_ == out.size();
                if (!decSet_ || afterUtf8) out += "\x1b(0";
                decSet_ = true;
                out += line;
                return;
            }
            if (!fitsCharset(character)) {
                out += "\x1b(B";
                decSet_ = false;
            }
            const std::string_view form = utf8Glyph(character);
            const bool textGoesOn = utf8TextEnd_ == out.size();
            out += form;
            if (textGoesOn || form.size() > 1) utf8TextEnd_ = out.size();
            return;
        }
        NarrowGlyph narrow = narrowGlyph(character);
        if (!fitsCharset(character)) {
            out += narrow.decGraphics ? "\x1b(0" : "\x1b(B";
            decSet_ = narrow.decGraphics;
        }
        out += narrow.character;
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

    const TerminalProfile* profile_;  // a pointer, so that a trial writer can be kept
    TerminalSize size_;
    bool decSet_ = false;
    std::size_t utf8TextEnd_ = std::string::npos;  // where text with a UTF-8 sequence in it ends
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

namespace {

// Cells counted by their pen, the pens in the order first seen. A screen has a few pens, looked
// for one by one; a frame of hundreds (random cells) is counted through an index.
struct PenCounts {
    static constexpr std::size_t LookedForInTurn = 16;
    std::vector<std::pair<Pen, int>> counts;
    std::unordered_map<std::uint32_t, std::size_t> index;  // once there are more than that

    static std::uint32_t key(const Pen& pen) {
        const std::uint32_t flags =
            (pen.bold ? 1u : 0u) | (pen.blink ? 2u : 0u) | (pen.reverse ? 4u : 0u) | (pen.underline ? 8u : 0u);
        return static_cast<std::uint32_t>(pen.foreground) | static_cast<std::uint32_t>(pen.background) << 8 |
               flags << 16;
    }
    std::size_t find(const Pen& pen) const {
        if (!index.empty()) {
            auto known = index.find(key(pen));
            return known == index.end() ? counts.size() : known->second;
        }
        std::size_t i = 0;
        while (i < counts.size() && !(counts[i].first == pen)) ++i;
        return i;
    }
    void add(const Pen& pen) {
        const std::size_t at = find(pen);
        if (at < counts.size()) {
            ++counts[at].second;
            return;
        }
        counts.emplace_back(pen, 1);
        if (counts.size() == LookedForInTurn + 1) {
            for (std::size_t i = 0; i < counts.size(); ++i) index.emplace(key(counts[i].first), i);
        } else if (counts.size() > LookedForInTurn + 1) {
            index.emplace(key(pen), at);
        }
    }
    // The pen counted most (the first seen of equals), if any.
    std::optional<std::pair<Pen, int>> most() const {
        auto most = std::max_element(counts.begin(), counts.end(),
                                     [](const auto& a, const auto& b) { return a.second < b.second; });
        if (most == counts.end()) return std::nullopt;
        return *most;
    }
};

// The pen a whole draw clears in. Outside the screen the terminal stays black, never in its
// own colours; a terminal no larger than the screen is cleared in the pen of most of its
// blanks, which then need no writing.
Pen clearPen(const std::vector<ShownCell>& now, const TerminalProfile& profile, TerminalSize size) {
    const Pen black{7, 0, false, false, false};
    if (!profile.erasesInBackground || size.rows > ScreenRows || size.columns > ScreenColumns) return black;
    PenCounts blanks;
    for (const ShownCell& cell : now) {
        if (erasable(cell)) blanks.add(cell.pen);
    }
    const auto most = blanks.most();
    return most ? most->first : black;
}

// The pens most of the cells to draw over `start` are in, commonest first (over a clear: all).
std::vector<Pen> commonestPens(const std::vector<ShownCell>& now, const std::vector<ShownCell>& start,
                               std::size_t count) {
    PenCounts changed;
    for (std::size_t i = 0; i < now.size(); ++i) {
        if (start.empty() || !(now[i] == start[i])) changed.add(now[i].pen);
    }
    std::vector<std::pair<Pen, int>>& counts = changed.counts;
    std::stable_sort(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    std::vector<Pen> pens;
    for (std::size_t i = 0; i < counts.size() && i < count; ++i) pens.push_back(counts[i].first);
    return pens;
}

// Draws the cells of `now` between two columns of a row that differ from what the terminal
// shows (`shown`, updated) and whose pen is wanted. A run of blanks in one plain pen is erased
// (ECH, or EL to the end of the row) where that is shorter than writing it.
template <typename Wanted>
void drawSpan(Writer& writer, std::vector<ShownCell>& shown, const std::vector<ShownCell>& now,
              const TerminalProfile& profile, TerminalSize size, const Viewport& viewport,
              std::optional<Pen> outsidePen, const Wanted& wanted, int row, int first, int last) {
    const int columns = viewport.columns;
    const bool canErase = profile.erasesInBackground;
    const std::size_t rowStart = static_cast<std::size_t>((row - 1) * columns);
    auto at = [&](int column) { return rowStart + static_cast<std::size_t>(column - 1); };
    for (int column = first; column <= last; ++column) {
        const ShownCell& cell = now[at(column)];
        if (cell == shown[at(column)] || !wanted(cell.pen)) continue;
        if (canErase && erasable(cell)) {
            int end = column;  // past the run of cells that want this blank
            int lastChanged = column;
            while (end <= columns && now[at(end)] == cell) {
                if (!(shown[at(end)] == cell)) lastChanged = end;
                ++end;
            }
            const int count = lastChanged - column + 1;
            // Past the run, the rest of the row may hold only cells left for a later pass (a
            // frame's side): they are drawn after it whatever an erase does to them.
            bool restLater = true;
            for (int c = end; c <= columns && restLater; ++c)
                restLater = !(now[at(c)] == shown[at(c)]) && !wanted(now[at(c)].pen);
            // EL also blanks the terminal's cells right of the screen: only where they hold
            // this blank already, or there are none.
            const bool toRowEnd = restLater && (size.columns <= columns || outsidePen == cell.pen);
            const int echCost = 3 + digits(count);
            const int skipCost = 3 + digits(count);  // the cursor stays: a move past the run
            if (toRowEnd && count > 3) {
                writer.erase(row, column, 0, cell.pen, shown, columns);
                for (int c = column; c <= columns; ++c) shown[at(c)] = cell;
                return;
            }
            if (profile.vt220 && count > echCost + skipCost) {
                writer.erase(row, column, count, cell.pen, shown, columns);
                for (int c = column; c < column + count; ++c) shown[at(c)] = cell;
                column += count - 1;
                continue;
            }
        }
        if (writer.lineGlyph(cell.character) != 0 && !writer.inLineDrawing()) {
            // Into the line-drawing set and out again costs six bytes: worth it for four pieces
            // or more before a character that needs ASCII (a run repeated by REP counts once).
            int pieces = 0;
            for (int c = column; c <= last && pieces < 4; ++c) {
                const ShownCell& ahead = now[at(c)];
                if (ahead == shown[at(c)] || !wanted(ahead.pen)) continue;
                if (writer.lineGlyph(ahead.character) == 0) {
                    if (!writer.heldInLineDrawing(ahead.character)) break;
                    continue;
                }
                if (!(profile.repeatsCharacters && c > column && ahead == now[at(c - 1)])) ++pieces;
            }
            writer.preferLineDrawing = writer.lineDrawingPass || pieces >= 4;
        }
        writer.draw(row, column, cell, shown, columns);
        shown[at(column)] = cell;
        if (!profile.repeatsCharacters) continue;
        // The same cell again and again (a line of a box): REP repeats the glyph just drawn.
        int count = 0;
        while (column + count < columns && now[at(column + count + 1)] == cell) ++count;
        if (count > 0 && writer.glyphCost(cell) * static_cast<std::size_t>(count) >
                             static_cast<std::size_t>(count == 1 ? 3 : 3 + digits(count))) {
            writer.repeat(count);
            for (int c = column + 1; c <= column + count; ++c) shown[at(c)] = cell;
            column += count;
        }
    }
}

// Each row drawn as it is, or, where that is shorter, erased from its first change on in the
// pen of most of the blanks there (EL) and drawn over that: a row that held something else
// before (the screen under a dialog, another screen) then needs none of those blanks written.
template <typename Wanted>
void drawPass(Writer& writer, std::vector<ShownCell>& shown, const std::vector<ShownCell>& now,
              const TerminalProfile& profile, TerminalSize size, const Viewport& viewport,
              std::optional<Pen> outsidePen, const Wanted& wanted) {
    const int columns = viewport.columns;
    for (int row = 1; row <= viewport.rows; ++row) {
        const std::size_t rowStart = static_cast<std::size_t>((row - 1) * columns);
        auto at = [&](int column) { return rowStart + static_cast<std::size_t>(column - 1); };
        int first = 1;
        while (first <= columns && (now[at(first)] == shown[at(first)] || !wanted(now[at(first)].pen))) ++first;
        if (first > columns) continue;
        std::optional<Pen> blank;
        if (profile.erasesInBackground) {
            // Every cell from there on must be a change, or the blank already: an erase then
            // costs nothing beyond itself.
            PenCounts blanks;
            bool clean = true;
            for (int c = first; c <= columns && clean; ++c) {
                const ShownCell& cell = now[at(c)];
                if (cell == shown[at(c)]) {
                    clean = erasable(cell);
                } else if (erasable(cell)) {
                    blanks.add(cell.pen);
                }
            }
            const auto most = blanks.most();
            if (clean && most && most->second > 3 &&
                (size.columns <= columns || outsidePen == most->first)) {
                blank = most->first;
                for (int c = first; c <= columns && blank; ++c) {
                    if (now[at(c)] == shown[at(c)] && !(now[at(c)].pen == *blank)) blank.reset();
                }
            }
        }
        if (!blank) {
            drawSpan(writer, shown, now, profile, size, viewport, outsidePen, wanted, row, 1, columns);
            continue;
        }
        const auto rowBegin = shown.begin() + static_cast<std::ptrdiff_t>(rowStart);
        const auto rowEnd = rowBegin + columns;
        const std::vector<ShownCell> before(rowBegin, rowEnd);
        Output done = writer.suspend();
        Writer plain = writer;
        drawSpan(plain, shown, now, profile, size, viewport, outsidePen, wanted, row, 1, columns);
        const std::vector<ShownCell> afterPlain(rowBegin, rowEnd);
        std::copy(before.begin(), before.end(), rowBegin);
        Writer erased = writer;
        erased.erase(row, first, 0, *blank, shown, columns);
        for (int c = first; c <= columns; ++c) shown[at(c)] = ShownCell{' ', *blank};
        drawSpan(erased, shown, now, profile, size, viewport, outsidePen, wanted, row, 1, columns);
        if (plain.out.size() <= erased.out.size()) {
            std::copy(afterPlain.begin(), afterPlain.end(), rowBegin);
            writer = std::move(plain);
        } else {
            writer = std::move(erased);
        }
        writer.resume(std::move(done));
    }
}

// The cells of one pen left for last (the border of a screen, a dialog's shadow) lie in short
// pieces far apart: each piece is drawn next that the cursor reaches for the fewest bytes, so
// that a frame's sides go down a column each (IND, NEL) instead of across every row.
void drawPieces(Writer& writer, std::vector<ShownCell>& shown, const std::vector<ShownCell>& now,
                const TerminalProfile& profile, TerminalSize size, const Viewport& viewport,
                std::optional<Pen> outsidePen, const Pen& deferred, bool thorough) {
    struct Piece {
        int row, first, last;
    };
    const int columns = viewport.columns;
    auto pending = [&](int row, int column) {
        const std::size_t i = static_cast<std::size_t>((row - 1) * columns + (column - 1));
        return now[i].pen == deferred && !(now[i] == shown[i]);
    };
    std::vector<Piece> pieces;
    for (int row = 1; row <= viewport.rows; ++row) {
        for (int column = 1; column <= columns; ++column) {
            if (!pending(row, column)) continue;
            int last = column;
            while (last < columns && pending(row, last + 1)) ++last;
            pieces.push_back({row, column, last});
            column = last;
        }
    }
    // A frame's sides are pieces of one glyph each: the line-drawing set pays for itself.
    int lineGlyphs = 0;
    for (const Piece& piece : pieces) {
        for (int column = piece.first; column <= piece.last; ++column) {
            const ShownCell& cell = now[static_cast<std::size_t>((piece.row - 1) * columns + (column - 1))];
            if (writer.lineGlyph(cell.character) != 0) ++lineGlyphs;
        }
    }
    writer.lineDrawingPass = lineGlyphs >= 4;
    // From the cursor, the piece it reaches cheapest, and so on; `first`, when given, is drawn
    // first. The search is quadratic: a pen scattered in many pieces is drawn in row order.
    const bool search = pieces.size() <= 96;
    auto draw = [&](Writer& w, std::vector<ShownCell>& sh, std::optional<std::size_t> first) {
        std::vector<bool> done(pieces.size(), false);
        for (std::size_t n = 0; n < pieces.size(); ++n) {
            std::size_t next = pieces.size();
            if (n == 0 && first) {
                next = *first;
            } else if (!search) {
                next = n;
            } else {
                std::size_t nextCost = 0;
                for (std::size_t i = 0; i < pieces.size(); ++i) {
                    if (done[i]) continue;
                    const std::size_t cost = w.moveCost(pieces[i].row, pieces[i].first);
                    if (next == pieces.size() || cost < nextCost) {
                        next = i;
                        nextCost = cost;
                    }
                }
            }
            done[next] = true;
            drawSpan(w, sh, now, profile, size, viewport, outsidePen,
                     [&](const Pen& pen) { return pen == deferred; }, pieces[next].row, pieces[next].first,
                     pieces[next].last);
        }
    };
    if (!thorough || !search || pieces.size() < 2) {
        draw(writer, shown, std::nullopt);
    } else {
        // The nearest piece first can lead the cursor the long way round a frame (up a side
        // by RI and Backspace where NEL would take it down): the first and last pieces of the
        // pass and the four nearest are each tried first, and the shortest way kept.
        std::vector<std::size_t> firsts{0, pieces.size() - 1};
        std::vector<std::pair<std::size_t, std::size_t>> nearest;
        for (std::size_t i = 1; i + 1 < pieces.size(); ++i)
            nearest.emplace_back(writer.moveCost(pieces[i].row, pieces[i].first), i);
        const std::size_t near = std::min<std::size_t>(4, nearest.size());
        std::partial_sort(nearest.begin(), nearest.begin() + static_cast<std::ptrdiff_t>(near), nearest.end());
        for (std::size_t k = 0; k < near; ++k) firsts.push_back(nearest[k].second);
        Output done = writer.suspend();
        Writer bestWriter = writer;
        std::vector<ShownCell> bestShown = shown;
        draw(bestWriter, bestShown, std::nullopt);
        for (std::size_t first : firsts) {
            Writer w = writer;
            std::vector<ShownCell> sh = shown;
            draw(w, sh, first);
            if (w.out.size() < bestWriter.out.size()) {
                bestWriter = std::move(w);
                bestShown = std::move(sh);
            }
        }
        writer = std::move(bestWriter);
        writer.resume(std::move(done));
        shown = std::move(bestShown);
    }
    writer.lineDrawingPass = false;
}

// Pens left for later passes, one pass each, save switching the pen twice wherever their cells
// stand among others (a border on every row, a coloured word in a line of text), for moves.
void drawChanges(Writer& writer, std::vector<ShownCell>& shown, const std::vector<ShownCell>& now,
                 const TerminalProfile& profile, TerminalSize size, const Viewport& viewport,
                 std::optional<Pen> outsidePen, const std::vector<Pen>& deferred, bool thorough) {
    drawPass(writer, shown, now, profile, size, viewport, outsidePen, [&](const Pen& pen) {
        return std::find(deferred.begin(), deferred.end(), pen) == deferred.end();
    });
    for (const Pen& later : deferred)
        drawPieces(writer, shown, now, profile, size, viewport, outsidePen, later, thorough);
}

}  // namespace

std::string renderFrame(const Frame* previous, const Frame& next, const TerminalProfile& profile, TerminalSize size,
                        PenState* pen, const SearchBudget& budget) {
    if (size.rows <= 0 || size.columns <= 0) size = TerminalSize{};
    const Viewport viewport = viewportFor(size);
    const std::vector<ShownCell> now = shownCells(next, profile, viewport);
    const Pen clear = clearPen(now, profile, size);
    const bool cursorWasShown = previous != nullptr && cursorShown(*previous, viewport);
    const bool cursorNowShown = cursorShown(next, viewport);

    // Draws over what the terminal shows, or over a clear when `shown` is empty.
    std::optional<Pen> penBefore;
    if (pen != nullptr && pen->known && previous != nullptr) {
        penBefore = Pen{pen->foreground, pen->background, pen->bold, pen->blink, pen->reverse, pen->underline};
    }
    auto paint = [&](std::vector<ShownCell> shown, const std::vector<Pen>& deferred, bool thorough, bool keepsBytes) {
        Writer writer(profile, size, keepsBytes);
        writer.pen = penBefore;
        if (cursorWasShown) {
            writer.cursorKnown = true;
            writer.cursorRow = previous->cursorRow;
            writer.cursorColumn = previous->cursorColumn;
        }
        if (previous == nullptr) writer.out += "\x1b[?7l\x1b[?25l";
        std::optional<Pen> outsidePen;
        // Right of the screen the terminal holds what the whole draw cleared it to.
        if (profile.erasesInBackground && size.columns > viewport.columns) outsidePen = clear;
        if (shown.empty()) {
            writer.setPen(clear);
            writer.out += "\x1b[2J";
            if (profile.erasesInBackground) {
                shown.assign(now.size(), ShownCell{' ', clear});
            } else {
                // Blanks of unknown colour: every cell is written.
                shown.assign(now.size(), ShownCell{0, {0xFF, 0xFF, true, true, true}});
            }
        }
        drawChanges(writer, shown, now, profile, size, viewport, outsidePen, deferred, thorough);
        if (cursorNowShown) {
            writer.moveTo(next.cursorRow, next.cursorColumn, now, viewport.columns);
            if (!cursorWasShown) writer.out += "\x1b[?25h";
        } else if (cursorWasShown) {
            writer.out += "\x1b[?25l";
        }
        writer.finish();
        return std::make_pair(std::move(writer.out), writer.pen);
    };
    auto keep = [&](std::pair<Output, std::optional<Pen>> painted) {
        if (pen != nullptr) {
            *pen = PenState{};
            if (const std::optional<Pen>& after = painted.second) {
                *pen = {true, after->foreground, after->background, after->bold, after->blink, after->reverse,
                        after->underline};
            }
        }
        return painted.first.takeBytes();
    };
    // The cheapest of a few orders: row by row, or with some pens left for later passes; from
    // the frame before, or from a clear. Trials count their bytes; the order found is painted.
    std::vector<std::vector<ShownCell>> starts;  // an empty start is a clear
    if (previous != nullptr) starts.push_back(shownCells(*previous, profile, viewport));
    // Over a frame, a clear without background-colour erase would not be black.
    if (previous == nullptr || profile.erasesInBackground) starts.emplace_back();
    auto rowByRow = paint(starts.front(), {}, false, true);
    // A few changed cells (a key's echo) have no cheaper order worth the search.
    if (previous != nullptr && rowByRow.first.size() < 200) return keep(std::move(rowByRow));
    struct Order {
        const std::vector<ShownCell>* start;
        std::vector<Pen> deferred;
        bool thorough = false;
    };
    Order bestOrder{&starts.front(), {}};
    std::size_t best = rowByRow.first.size();
    auto trial = [&](const Order& order) {
        const std::size_t length = paint(*order.start, order.deferred, order.thorough, false).first.size();
        if (length < best) {
            best = length;
            bestOrder = order;
        }
        return length;
    };
    // Pens are left for later one at a time, each time the one that shortens the draw most,
    // while one does.
    for (const std::vector<ShownCell>& start : starts) {
        std::size_t startBest = &start == &starts.front() ? best : trial({&start, {}});
        std::vector<Pen> deferred;
        // A screen has a dozen pens or so, and a budget of draws is enough for them; a frame of
        // many more pens is no screen of the program's, and draws in row order only.
        std::vector<Pen> candidates = commonestPens(now, start, 17);
        int trialsLeft = candidates.size() > 16 ? 0 : budget.trialsPerStart;
        if (candidates.size() > 12) candidates.resize(12);
        for (int round = 0; round < budget.laterPasses && trialsLeft > 0; ++round) {
            std::optional<Pen> chosen;
            for (const Pen& candidate : candidates) {
                if (std::find(deferred.begin(), deferred.end(), candidate) != deferred.end()) continue;
                if (trialsLeft-- <= 0) break;
                Order order{&start, deferred};
                order.deferred.push_back(candidate);
                const std::size_t length = trial(order);
                if (length < startBest) {
                    startBest = length;
                    chosen = candidate;
                }
            }
            if (!chosen) break;
            deferred.push_back(*chosen);
        }
    }
    // The order found, tried again with the fuller search for the way through each later pass.
    if (!bestOrder.deferred.empty() && budget.firstPiecesTried) trial({bestOrder.start, bestOrder.deferred, true});
    if (bestOrder.start == &starts.front() && bestOrder.deferred.empty()) return keep(std::move(rowByRow));
    return keep(paint(*bestOrder.start, bestOrder.deferred, bestOrder.thorough, true));
}

}  // namespace calward::platform
