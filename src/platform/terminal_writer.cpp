#include "platform/terminal_writer.hpp"

#include <algorithm>
#include <cstdlib>

#include "platform/pc_colours.hpp"

namespace calward::platform {
namespace {

using namespace sequences;

// The field that sets a colour: an ANSI code (bright ones only in the 16-colour profile), or the
// VGA colour as RGB.
std::string_view colourField(bool foreground, int colour, ColourModel model) {
    return sgrColourField(foreground, colour, model == ColourModel::Truecolor);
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
void appendPenChange(RenderOutput& out, const std::optional<Pen>& current, const Pen& target,
                     const TerminalProfile& profile) {
    SgrSequence chosen = penChange(current, target, true, profile.colours);
    if (current) {
        const bool switchesOff = (current->bold && !target.bold) || (current->blink && !target.blink) ||
                                 (current->reverse && !target.reverse) || (current->underline && !target.underline);
        if (profile.vt220 || !switchesOff) {
            SgrSequence step = penChange(current, target, false, profile.colours);
            if (step.size() <= chosen.size()) chosen = step;
        }
    }
    out.send(chosen);
}

// From the row's start to the column.
std::size_t forwardFromStart(int column) {
    return column > 1 ? CountedSequence{Counted::CursorForward, column - 1}.size() : 0;
}

using CursorMove = TerminalWriter::CursorMove;

// The bytes of a planned move to row, column: a sequence whose size the plan knows.
struct PlannedMove {
    CursorMove plan;
    int row, column;
    std::size_t size() const { return plan.size; }
    void appendTo(std::string& bytes) const {
        if (plan.way == CursorMove::Way::Absolute) return CursorPosition{row, column}.appendTo(bytes);
        if (plan.way == CursorMove::Way::Lines) {
            for (int n = 0; n < plan.rows; ++n) bytes += NextLine;
            return forwardFromStart(bytes);
        }
        if (plan.rows == 1) {
            bytes += Index;
        } else if (plan.rows == -1) {
            bytes += ReverseIndex;
        } else if (plan.rows != 0) {
            CountedSequence{plan.rows > 0 ? Counted::CursorDown : Counted::CursorUp, std::abs(plan.rows)}.appendTo(
                bytes);
        }
        switch (plan.across) {
            case CursorMove::Across::None: break;
            case CursorMove::Across::Forward:
                CountedSequence{Counted::CursorForward, plan.columns}.appendTo(bytes);
                break;
            case CursorMove::Across::Back: CountedSequence{Counted::CursorBack, plan.columns}.appendTo(bytes); break;
            case CursorMove::Across::Backspace:
                for (int n = 0; n < plan.columns; ++n) bytes += Backspace;
                break;
            case CursorMove::Across::FromStart:
                bytes += CarriageReturn;
                forwardFromStart(bytes);
                break;
        }
    }
    void forwardFromStart(std::string& bytes) const {
        if (column > 1) CountedSequence{Counted::CursorForward, column - 1}.appendTo(bytes);
    }
};

}  // namespace

TerminalWriter::CursorMove TerminalWriter::planMove(int row, int column) const {
    // Where on the terminal the cell is, for the moves that name a place or start from the row's start.
    const int terminalRow = row + top_;
    const int terminalColumn = column + left_;
    CursorMove best;
    best.size = CursorPosition{terminalRow, terminalColumn}.size();
    if (!cursorKnown) return best;
    // One row down or up: IND or RI, two bytes that keep the column (the cursor is never on
    // the terminal's last or first row when it moves that way, so nothing scrolls).
    CursorMove relative{CursorMove::Way::Relative, row - cursorRow};
    if (row != cursorRow) {
        relative.size = row == cursorRow + 1 || row == cursorRow - 1
                            ? Index.size()
                            : CountedSequence{Counted::CursorDown, std::abs(row - cursorRow)}.size();
    }
    if (column != cursorColumn) {
        CursorMove::Across across = column > cursorColumn ? CursorMove::Across::Forward : CursorMove::Across::Back;
        std::size_t size = CountedSequence{Counted::CursorForward, std::abs(column - cursorColumn)}.size();
        // Backspace: one byte a column to the left.
        if (column < cursorColumn && cursorColumn - column <= 2) {
            across = CursorMove::Across::Backspace;
            size = static_cast<std::size_t>(cursorColumn - column) * Backspace.size();
        }
        const std::size_t fromStart = CarriageReturn.size() + forwardFromStart(terminalColumn);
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
        lines.size = static_cast<std::size_t>(row - cursorRow) * NextLine.size() + forwardFromStart(terminalColumn);
        if (lines.size < best.size) best = lines;
    }
    return best;
}

void TerminalWriter::moveTo(int row, int column, const ShownCell* shownRow) {
    if (cursorKnown && cursorRow == row && cursorColumn == column) return;
    const std::size_t moveSize = planMove(row, column).size;
    // Writing the unchanged cells again can be shorter than a move, and never where there
    // are as many as the longest move has bytes.
    constexpr int LongestMove = static_cast<int>(CursorPosition{ScreenRows, ScreenColumns}.size());
    if (cursorKnown && row == cursorRow && column > cursorColumn && column - cursorColumn < LongestMove && pen) {
        std::size_t cost = 0;
        bool usable = true;
        for (int c = cursorColumn; c < column && usable; ++c) {
            const ShownCell& cell = shownRow[c - 1];
            usable = cell.pen == *pen && fitsCharset(cell.character);
            cost += glyphCost(cell);
        }
        if (usable && cost < moveSize) {
            for (int c = cursorColumn; c < column; ++c) {
                glyph(shownRow[c - 1].character);
            }
            cursorColumn = column;
            return;
        }
    }
    out.send(PlannedMove{planMove(row, column), row + top_, column + left_});
    cursorKnown = true;
    cursorRow = row;
    cursorColumn = column;
}

void TerminalWriter::setPen(const Pen& target) {
    if (pen && *pen == target) return;
    appendPenChange(out, pen, target, *profile_);
    pen = target;
}

void TerminalWriter::draw(int row, int column, const ShownCell& cell, const ShownCell* shownRow) {
    moveTo(row, column, shownRow);
    setPen(cell.pen);
    glyph(cell.character);
    // Autowrap is off: at the terminal's last column the cursor stays put.
    cursorColumn = std::min(column + 1, size_.columns - left_);
}

void TerminalWriter::erase(int row, int column, int count, const Pen& blank, const ShownCell* shownRow) {
    moveTo(row, column, shownRow);
    setPen(blank);
    if (count == 0) {
        out += EraseToLineEnd;
    } else {
        out.send(CountedSequence{Counted::EraseCharacters, count});
    }
}

void TerminalWriter::repeat(int count) {
    out.send(CountedSequence{Counted::RepeatCharacter, count});
    cursorColumn = std::min(cursorColumn + count, size_.columns - left_);
}

void TerminalWriter::glyph(std::uint8_t character) {
    if (profile_->utf8) {
        const char line = lineGlyph(character);
        if (line != 0 && (decSet_ || preferLineDrawing)) {
            // Text that follows a UTF-8 sequence with no control between is read on by
            // libvterm in UTF-8, without the set: designating it again ends that text
            // (other terminals lose nothing by it).
            const bool afterUtf8 = utf8TextEnd_ == out.size();
            if (!decSet_ || afterUtf8) out += LineDrawingSet;
            decSet_ = true;
            out += line;
            return;
        }
        if (!fitsCharset(character)) {
            out += AsciiSet;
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
        out += narrow.decGraphics ? LineDrawingSet : AsciiSet;
        decSet_ = narrow.decGraphics;
    }
    out += narrow.character;
}

}  // namespace calward::platform
