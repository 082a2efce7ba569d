#include "platform/painter.hpp"

#include <algorithm>
#include <utility>

#include "platform/control_sequences.hpp"
#include "platform/terminal_writer.hpp"

namespace calward::platform {
namespace {

using namespace sequences;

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
    Painter(const PaintScene& scene, TerminalWriter writer, std::vector<ShownCell> shown, std::optional<Pen> outsidePen)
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

    TerminalWriter& writer() { return writer_; }

private:
    std::size_t at(int row, int column) const { return scene_.rows.first(row) + static_cast<std::size_t>(column - 1); }
    const ShownCell* shownRow(int row) const { return shown_.data() + scene_.rows.first(row); }
    bool unchanged(int row, int column) const { return now_[at(row, column)] == shown_[at(row, column)]; }
    // EL blanks the terminal's row to its end, past the screen where the terminal is wider.
    bool rightOfScreen() const { return scene_.viewport.hasRightSide(scene_.size); }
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
            writer_.draw(row, column, cell, shownRow(row));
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
        const bool toRowEnd = restLater && (!rightOfScreen() || outsidePen_ == cell.pen);
        if (toRowEnd && count > static_cast<int>(EraseToLineEnd.size())) {
            writer_.erase(row, column, 0, cell.pen, shownRow(row));
            showAs(row, column, columns_, cell);
            return Erased::RowEnd;
        }
        // The cursor stays where an ECH leaves it: a move past the run comes with it.
        const std::size_t eraseCost = CountedSequence{Counted::EraseCharacters, count}.size() +
                                      CountedSequence{Counted::CursorForward, count}.size();
        if (scene_.profile->vt220 && static_cast<std::size_t>(count) > eraseCost) {
            writer_.erase(row, column, count, cell.pen, shownRow(row));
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
        for (int row : scene_.rows.rows()) {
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
        if (rightOfScreen() && !(outsidePen_ == most->first)) return std::nullopt;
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
        RenderOutput done = writer_.suspend();
        const TerminalWriter start = writer_;
        drawSpan(wanted, row, 1, columns_);
        TerminalWriter plain = std::move(writer_);
        const std::vector<ShownCell> afterPlain(rowBegin, rowEnd);
        std::copy(before.begin(), before.end(), rowBegin);
        writer_ = start;
        writer_.erase(row, first, 0, blank, shownRow(row));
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
        for (int row : scene_.rows.rows()) {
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
            RenderOutput done = writer_.suspend();
            const TerminalWriter startWriter = writer_;
            const std::vector<ShownCell> startShown = shown_;
            drawInOrder(pieces, deferred, std::nullopt, search);
            TerminalWriter bestWriter = std::move(writer_);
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
    TerminalWriter writer_;
    std::vector<ShownCell> shown_;
    std::optional<Pen> outsidePen_;  // what the terminal holds right of the screen, where known
    int columns_;
};

// A writer where the frame before left the terminal: its pen and cursor, where known.
TerminalWriter writerFor(const PaintScene& scene, bool keepsBytes) {
    TerminalWriter writer(*scene.profile, scene.size, scene.viewport, keepsBytes);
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
    TerminalWriter writer = writerFor(scene, keepsBytes);
    if (scene.previous == nullptr) writer.out += DrawingModes;
    std::optional<Pen> outsidePen;
    // Right of the screen the terminal holds what the whole draw cleared it to.
    if (profile.erasesInBackground && scene.viewport.hasRightSide(scene.size)) outsidePen = scene.clear;
    std::vector<ShownCell> shown = *order.start;
    // A change of the cursor alone has no rows to look at, and nothing to clear.
    if (shown.empty() && !scene.now.empty()) {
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
    TerminalWriter& done = painter.writer();
    if (scene.cursorNowShown) {
        done.moveTo(scene.next->cursorRow, scene.next->cursorColumn,
                    scene.now.data() + scene.rows.first(scene.next->cursorRow));
        if (!scene.cursorWasShown) done.out += CursorShown;
    } else if (scene.cursorWasShown) {
        done.out += CursorHidden;
    }
    done.finish();
    const std::size_t size = done.out.size();
    return {size, done.out.takeBytes(), done.pen};
}

}  // namespace calward::platform
