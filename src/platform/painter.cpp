#include "platform/painter.hpp"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "platform/control_sequences.hpp"
#include "platform/cp437.hpp"
#include "platform/pc_colours.hpp"

namespace calward::platform {
namespace {

using namespace sequences;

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
    // A sequence counted by its size, its bytes made only where they are kept.
    template <typename Sequence>
    void send(const Sequence& sequence) {
        size_ += sequence.size();
        if (keepsBytes_) sequence.appendTo(bytes_);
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
void appendPenChange(Output& out, const std::optional<Pen>& current, const Pen& target,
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
            return utf8Glyph(cell.character).size() + (fitsCharset(cell.character) ? 0 : AsciiSet.size());
        }
        if (fitsCharset(cell.character)) return 1;
        return 1 + (narrowGlyph(cell.character).decGraphics ? LineDrawingSet.size() : AsciiSet.size());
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
        CursorMove best;
        best.size = CursorPosition{row, column}.size();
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
            const std::size_t fromStart = CarriageReturn.size() + forwardFromStart(column);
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
            lines.size = static_cast<std::size_t>(row - cursorRow) * NextLine.size() + forwardFromStart(column);
            if (lines.size < best.size) best = lines;
        }
        return best;
    }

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
                case CursorMove::Across::Back:
                    CountedSequence{Counted::CursorBack, plan.columns}.appendTo(bytes);
                    break;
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

    // From the row's start to the column.
    static std::size_t forwardFromStart(int column) {
        return column > 1 ? CountedSequence{Counted::CursorForward, column - 1}.size() : 0;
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
        // Writing the unchanged cells again can be shorter than a move, and never where there
        // are as many as the longest move has bytes.
        constexpr int LongestMove = static_cast<int>(CursorPosition{ScreenRows, ScreenColumns}.size());
        if (cursorKnown && row == cursorRow && column > cursorColumn && column - cursorColumn < LongestMove && pen) {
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
        out.send(PlannedMove{planMove(row, column), row, column});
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
        if (count == 0) {
            out += EraseToLineEnd;
        } else {
            out.send(CountedSequence{Counted::EraseCharacters, count});
        }
    }

    // Repeats the glyph just drawn, in the same pen (REP).
    void repeat(int count) {
        out.send(CountedSequence{Counted::RepeatCharacter, count});
        cursorColumn = std::min(cursorColumn + count, size_.columns);
    }

    void finish() {
        if (decSet_) out += AsciiSet;
        decSet_ = false;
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

    const TerminalProfile* profile_;  // a pointer, so that a trial writer can be kept
    TerminalSize size_;
    bool decSet_ = false;
    std::size_t utf8TextEnd_ = std::string::npos;  // where text with a UTF-8 sequence in it ends
};

// Into the line-drawing set and out again costs its two switches, and each box piece drawn in it
// saves the rest of its UTF-8 form: worth it for this many pieces (a run repeated by REP counts once).
constexpr std::size_t SetSwitches = LineDrawingSet.size() + AsciiSet.size();
constexpr std::size_t SavedByAPiece = std::string_view("\u2500").size() - 1;
constexpr int PiecesWorthTheSet = static_cast<int>(SetSwitches / SavedByAPiece + 1);

// A run of cells of one pen left for a later pass, on one row.
struct Piece {
    int row, first, last;
};

// Paints the cells of the scene that differ from what the terminal shows, pass by pass, keeping
// `shown` to what the terminal holds.
class Painter {
public:
    Painter(const PaintScene& scene, Writer writer, std::vector<ShownCell> shown, std::optional<Pen> outsidePen)
        : scene_(scene),
          now_(scene.now),
          writer_(std::move(writer)),
          shown_(std::move(shown)),
          outsidePen_(outsidePen),
          columns_(scene.viewport.columns) {}

    // Pens left for later passes, one pass each, save switching the pen twice wherever their cells
    // stand among others (a border on every row, a coloured word in a line of text), for moves.
    void drawChanges(const std::vector<Pen>& deferred, bool thorough) {
        drawPass([&](const Pen& pen) { return std::find(deferred.begin(), deferred.end(), pen) == deferred.end(); });
        for (const Pen& later : deferred) drawPieces(later, thorough);
    }

    Writer& writer() { return writer_; }

private:
    std::size_t at(int row, int column) const { return static_cast<std::size_t>((row - 1) * columns_ + (column - 1)); }
    bool unchanged(int row, int column) const { return now_[at(row, column)] == shown_[at(row, column)]; }
    void showAs(int row, int first, int last, const ShownCell& cell) {
        for (int c = first; c <= last; ++c) shown_[at(row, c)] = cell;
    }

    // Draws the cells between two columns of a row that differ from what the terminal shows and
    // whose pen is wanted. A run of blanks in one plain pen is erased where that is shorter.
    template <typename Wanted>
    void drawSpan(const Wanted& wanted, int row, int first, int last) {
        for (int column = first; column <= last; ++column) {
            const ShownCell& cell = now_[at(row, column)];
            if (unchanged(row, column) || !wanted(cell.pen)) continue;
            if (scene_.profile->erasesInBackground && erasable(cell)) {
                const Erased erased = eraseRun(wanted, row, column);
                if (erased == Erased::RowEnd) return;
                if (erased == Erased::Run) continue;
            }
            if (writer_.lineGlyph(cell.character) != 0 && !writer_.inLineDrawing())
                chooseLineDrawing(wanted, row, column, last);
            writer_.draw(row, column, cell, shown_, columns_);
            shown_[at(row, column)] = cell;
            if (scene_.profile->repeatsCharacters) repeatRun(row, column);
        }
    }

    enum class Erased { None, Run, RowEnd };

    // The run of blanks at `column` erased (ECH, or EL to the end of the row) where that is
    // shorter than writing it; `column` then stands on the run's last cell.
    template <typename Wanted>
    Erased eraseRun(const Wanted& wanted, int row, int& column) {
        const ShownCell& cell = now_[at(row, column)];
        int end = column;  // past the run of cells that want this blank
        int lastChanged = column;
        while (end <= columns_ && now_[at(row, end)] == cell) {
            if (!(shown_[at(row, end)] == cell)) lastChanged = end;
            ++end;
        }
        const int count = lastChanged - column + 1;
        // Past the run, the rest of the row may hold only cells left for a later pass (a
        // frame's side): they are drawn after it whatever an erase does to them.
        bool restLater = true;
        for (int c = end; c <= columns_ && restLater; ++c)
            restLater = !unchanged(row, c) && !wanted(now_[at(row, c)].pen);
        // EL also blanks the terminal's cells right of the screen: only where they hold
        // this blank already, or there are none.
        const bool toRowEnd = restLater && (scene_.size.columns <= columns_ || outsidePen_ == cell.pen);
        if (toRowEnd && count > static_cast<int>(EraseToLineEnd.size())) {
            writer_.erase(row, column, 0, cell.pen, shown_, columns_);
            showAs(row, column, columns_, cell);
            return Erased::RowEnd;
        }
        // The cursor stays where an ECH leaves it: a move past the run comes with it.
        const std::size_t eraseCost = CountedSequence{Counted::EraseCharacters, count}.size() +
                                      CountedSequence{Counted::CursorForward, count}.size();
        if (scene_.profile->vt220 && static_cast<std::size_t>(count) > eraseCost) {
            writer_.erase(row, column, count, cell.pen, shown_, columns_);
            showAs(row, column, column + count - 1, cell);
            column += count - 1;
            return Erased::Run;
        }
        return Erased::None;
    }

    // Whether the box pieces from `column` on are worth the line-drawing set: enough of them
    // before a character that needs ASCII.
    template <typename Wanted>
    void chooseLineDrawing(const Wanted& wanted, int row, int column, int last) {
        int pieces = 0;
        for (int c = column; c <= last && pieces < PiecesWorthTheSet; ++c) {
            const ShownCell& ahead = now_[at(row, c)];
            if (unchanged(row, c) || !wanted(ahead.pen)) continue;
            if (writer_.lineGlyph(ahead.character) == 0) {
                if (!writer_.heldInLineDrawing(ahead.character)) break;
                continue;
            }
            if (!(scene_.profile->repeatsCharacters && c > column && ahead == now_[at(row, c - 1)])) ++pieces;
        }
        writer_.preferLineDrawing = writer_.lineDrawingPass || pieces >= PiecesWorthTheSet;
    }

    // The same cell again and again after `column` (a line of a box): REP repeats the glyph just
    // drawn, where that is shorter; `column` then stands on the last repeated.
    void repeatRun(int row, int& column) {
        const ShownCell& cell = now_[at(row, column)];
        int count = 0;
        while (column + count < columns_ && now_[at(row, column + count + 1)] == cell) ++count;
        if (count > 0 && writer_.glyphCost(cell) * static_cast<std::size_t>(count) >
                             CountedSequence{Counted::RepeatCharacter, count}.size()) {
            writer_.repeat(count);
            showAs(row, column + 1, column + count, cell);
            column += count;
        }
    }

    // Each row drawn as it is, or, where that is shorter, erased from its first change on in the
    // pen of most of the blanks there (EL) and drawn over that: a row that held something else
    // before (the screen under a dialog, another screen) then needs none of those blanks written.
    template <typename Wanted>
    void drawPass(const Wanted& wanted) {
        for (int row = 1; row <= scene_.viewport.rows; ++row) {
            int first = 1;
            while (first <= columns_ && (unchanged(row, first) || !wanted(now_[at(row, first)].pen))) ++first;
            if (first > columns_) continue;
            const std::optional<Pen> blank = rowBlank(row, first);
            if (blank) {
                drawRowOverErase(wanted, row, first, *blank);
            } else {
                drawSpan(wanted, row, 1, columns_);
            }
        }
    }

    // The pen to erase a row in from `first` on: every cell from there must be a change, or the
    // blank already, so that the erase costs nothing beyond itself.
    std::optional<Pen> rowBlank(int row, int first) const {
        if (!scene_.profile->erasesInBackground) return std::nullopt;
        PenCounts blanks;
        for (int c = first; c <= columns_; ++c) {
            const ShownCell& cell = now_[at(row, c)];
            if (cell == shown_[at(row, c)]) {
                if (!erasable(cell)) return std::nullopt;
            } else if (erasable(cell)) {
                blanks.add(cell.pen);
            }
        }
        const auto most = blanks.most();
        if (!most || most->second <= static_cast<int>(EraseToLineEnd.size())) return std::nullopt;
        if (scene_.size.columns > columns_ && !(outsidePen_ == most->first)) return std::nullopt;
        for (int c = first; c <= columns_; ++c) {
            if (unchanged(row, c) && !(now_[at(row, c)].pen == most->first)) return std::nullopt;
        }
        return most->first;
    }

    // The row drawn both ways, as it is and over the erase, and the shorter kept.
    template <typename Wanted>
    void drawRowOverErase(const Wanted& wanted, int row, int first, const Pen& blank) {
        const auto rowBegin = shown_.begin() + static_cast<std::ptrdiff_t>(at(row, 1));
        const auto rowEnd = rowBegin + columns_;
        const std::vector<ShownCell> before(rowBegin, rowEnd);
        Output done = writer_.suspend();
        const Writer start = writer_;
        drawSpan(wanted, row, 1, columns_);
        Writer plain = std::move(writer_);
        const std::vector<ShownCell> afterPlain(rowBegin, rowEnd);
        std::copy(before.begin(), before.end(), rowBegin);
        writer_ = start;
        writer_.erase(row, first, 0, blank, shown_, columns_);
        showAs(row, first, columns_, ShownCell{' ', blank});
        drawSpan(wanted, row, 1, columns_);
        if (plain.out.size() <= writer_.out.size()) {
            std::copy(afterPlain.begin(), afterPlain.end(), rowBegin);
            writer_ = std::move(plain);
        }
        writer_.resume(std::move(done));
    }

    std::vector<Piece> piecesOf(const Pen& deferred) const {
        auto pending = [&](int row, int column) {
            return now_[at(row, column)].pen == deferred && !unchanged(row, column);
        };
        std::vector<Piece> pieces;
        for (int row = 1; row <= scene_.viewport.rows; ++row) {
            for (int column = 1; column <= columns_; ++column) {
                if (!pending(row, column)) continue;
                int last = column;
                while (last < columns_ && pending(row, last + 1)) ++last;
                pieces.push_back({row, column, last});
                column = last;
            }
        }
        return pieces;
    }

    // A frame's sides are pieces of one glyph each: the line-drawing set pays for itself.
    bool worthLineDrawing(const std::vector<Piece>& pieces) const {
        int lineGlyphs = 0;
        for (const Piece& piece : pieces) {
            for (int column = piece.first; column <= piece.last; ++column) {
                if (writer_.lineGlyph(now_[at(piece.row, column)].character) != 0) ++lineGlyphs;
            }
        }
        return lineGlyphs >= PiecesWorthTheSet;
    }

    // From the cursor, the piece it reaches cheapest, and so on (in row order without the
    // search); `first`, when given, is drawn first.
    void drawInOrder(const std::vector<Piece>& pieces, const Pen& deferred, std::optional<std::size_t> first,
                     bool search) {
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
                    const std::size_t cost = writer_.moveCost(pieces[i].row, pieces[i].first);
                    if (next == pieces.size() || cost < nextCost) {
                        next = i;
                        nextCost = cost;
                    }
                }
            }
            done[next] = true;
            drawSpan([&](const Pen& pen) { return pen == deferred; }, pieces[next].row, pieces[next].first,
                     pieces[next].last);
        }
    }

    // The nearest piece first can lead the cursor the long way round a frame (up a side by RI
    // and Backspace where NEL would take it down): the first and last pieces of the pass and
    // the nearest few are each tried first.
    std::vector<std::size_t> firstsTried(const std::vector<Piece>& pieces) const {
        std::vector<std::size_t> firsts{0, pieces.size() - 1};
        std::vector<std::pair<std::size_t, std::size_t>> nearest;
        for (std::size_t i = 1; i + 1 < pieces.size(); ++i)
            nearest.emplace_back(writer_.moveCost(pieces[i].row, pieces[i].first), i);
        const std::size_t near = std::min(scene_.budget.nearestFirsts, nearest.size());
        std::partial_sort(nearest.begin(), nearest.begin() + static_cast<std::ptrdiff_t>(near), nearest.end());
        for (std::size_t k = 0; k < near; ++k) firsts.push_back(nearest[k].second);
        return firsts;
    }

    // The cells of one pen left for last (the border of a screen, a dialog's shadow) lie in short
    // pieces far apart: each piece is drawn next that the cursor reaches for the fewest bytes, so
    // that a frame's sides go down a column each (IND, NEL) instead of across every row.
    void drawPieces(const Pen& deferred, bool thorough) {
        const std::vector<Piece> pieces = piecesOf(deferred);
        writer_.lineDrawingPass = worthLineDrawing(pieces);
        const bool search = pieces.size() <= scene_.budget.piecesSearched;
        if (!thorough || !search || pieces.size() < 2) {
            drawInOrder(pieces, deferred, std::nullopt, search);
        } else {
            const std::vector<std::size_t> firsts = firstsTried(pieces);
            Output done = writer_.suspend();
            const Writer startWriter = writer_;
            const std::vector<ShownCell> startShown = shown_;
            drawInOrder(pieces, deferred, std::nullopt, search);
            Writer bestWriter = std::move(writer_);
            std::vector<ShownCell> bestShown = std::move(shown_);
            for (std::size_t first : firsts) {
                writer_ = startWriter;
                shown_ = startShown;
                drawInOrder(pieces, deferred, first, search);
                if (writer_.out.size() < bestWriter.out.size()) {
                    bestWriter = std::move(writer_);
                    bestShown = std::move(shown_);
                }
            }
            writer_ = std::move(bestWriter);
            shown_ = std::move(bestShown);
            writer_.resume(std::move(done));
        }
        writer_.lineDrawingPass = false;
    }

    const PaintScene& scene_;
    const std::vector<ShownCell>& now_;
    Writer writer_;
    std::vector<ShownCell> shown_;
    std::optional<Pen> outsidePen_;  // what the terminal holds right of the screen, where known
    int columns_;
};

// A writer where the frame before left the terminal: its pen and cursor, where known.
Writer writerFor(const PaintScene& scene, bool keepsBytes) {
    Writer writer(*scene.profile, scene.size, keepsBytes);
    writer.pen = scene.penBefore;
    if (scene.cursorWasShown) {
        writer.cursorKnown = true;
        writer.cursorRow = scene.previous->cursorRow;
        writer.cursorColumn = scene.previous->cursorColumn;
    }
    return writer;
}

}  // namespace

Painted paint(const PaintScene& scene, const PaintOrder& order, bool keepsBytes) {
    const TerminalProfile& profile = *scene.profile;
    Writer writer = writerFor(scene, keepsBytes);
    if (scene.previous == nullptr) writer.out += DrawingModes;
    std::optional<Pen> outsidePen;
    // Right of the screen the terminal holds what the whole draw cleared it to.
    if (profile.erasesInBackground && scene.size.columns > scene.viewport.columns) outsidePen = scene.clear;
    std::vector<ShownCell> shown = *order.start;
    if (shown.empty()) {
        writer.setPen(scene.clear);
        writer.out += EraseDisplay;
        if (profile.erasesInBackground) {
            shown.assign(scene.now.size(), ShownCell{' ', scene.clear});
        } else {
            // Blanks of unknown colour, equal to no cell: every cell is written.
            shown.assign(scene.now.size(), ShownCell{0, {0xFF, 0xFF, true, true, true}});
        }
    }
    Painter painter(scene, std::move(writer), std::move(shown), outsidePen);
    painter.drawChanges(order.deferred, order.thorough);
    Writer& done = painter.writer();
    if (scene.cursorNowShown) {
        done.moveTo(scene.next->cursorRow, scene.next->cursorColumn, scene.now, scene.viewport.columns);
        if (!scene.cursorWasShown) done.out += CursorShown;
    } else if (scene.cursorWasShown) {
        done.out += CursorHidden;
    }
    done.finish();
    const std::size_t size = done.out.size();
    return {size, done.out.takeBytes(), done.pen};
}

}  // namespace calward::platform
