// A frame as the cells a terminal is to show (the profile's pens, the size note), and what
// differs between two of them: the pens most changed cells are in, the pen to clear in.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/pc_colours.hpp"
#include "platform/renderer.hpp"

namespace calward::platform {

struct ShownCell {
    std::uint8_t character = ' ';
    Pen pen;
    friend bool operator==(const ShownCell&, const ShownCell&) = default;
};

Pen penFor(std::uint8_t attribute, bool blinkMode, ColourModel model);

// The rows of the screen a paint looks at, each with the place of its cells in what is kept for
// them: every row the terminal shows for a whole draw, and for a change of the same screen only
// the rows that changed (and the cursor's), so that a key costs its row and not the screen.
class PaintRows {
public:
    static PaintRows all(const Viewport& viewport);
    // The rows whose cells differ between the frames, with `alsoRow` (0: none) among them.
    static PaintRows changed(const Frame& previous, const Frame& next, const Viewport& viewport, int alsoRow);

    const std::vector<int>& rows() const { return rows_; }
    bool holds(int row) const { return row >= 1 && row <= ScreenRows && slot_[static_cast<std::size_t>(row)] >= 0; }
    // The index of the row's first cell.
    std::size_t first(int row) const {
        return static_cast<std::size_t>(slot_[static_cast<std::size_t>(row)]) * static_cast<std::size_t>(columns_);
    }
    std::size_t cellCount() const { return rows_.size() * static_cast<std::size_t>(columns_); }
    bool whole() const { return whole_; }

private:
    void add(int row);

    std::vector<int> rows_;  // in screen order
    std::array<int, ScreenRows + 1> slot_{};
    int columns_ = ScreenColumns;
    bool whole_ = false;
};

// The cells of the frame on the part of the terminal the viewport shows, row by row: those of
// the rows given.
std::vector<ShownCell> shownCells(const Frame& frame, const TerminalProfile& profile, const Viewport& viewport,
                                  const PaintRows& rows);

bool cursorShown(const Frame& frame, const Viewport& viewport);

// A cell an erase makes exactly: a blank whose pen has nothing beyond its colours. Terminals
// differ in what else of the pen an erase takes (the Linux console keeps reverse and blink,
// libvterm and xterm only the colours), so no other blank is ever erased.
bool erasable(const ShownCell& cell);

// Cells counted by their pen, the pens in the order first seen. A screen has a few pens, looked
// for one by one; a frame of hundreds (random cells) is counted through an index.
class PenCounts {
public:
    void add(const Pen& pen);
    // The pen counted most (the first seen of equals), if any.
    std::optional<std::pair<Pen, int>> most() const;
    // The pens counted, commonest first (equals in the order first seen), at most `count`.
    std::vector<Pen> commonest(std::size_t count);

private:
    static constexpr std::size_t LookedForInTurn = 16;
    static std::uint32_t key(const Pen& pen);
    std::size_t find(const Pen& pen) const;

    std::vector<std::pair<Pen, int>> counts_;
    std::unordered_map<std::uint32_t, std::size_t> index_;  // once there are more than that
};

// The pen a whole draw clears in. Outside the screen the terminal stays black, never in its
// own colours; a terminal no larger than the screen is cleared in the pen of most of its
// blanks, which then need no writing.
Pen clearPen(const std::vector<ShownCell>& now, const TerminalProfile& profile, TerminalSize size);

// The pens most of the cells to draw over `start` are in, commonest first (over a clear: all).
std::vector<Pen> commonestPens(const std::vector<ShownCell>& now, const std::vector<ShownCell>& start,
                               std::size_t count);

}  // namespace calward::platform
