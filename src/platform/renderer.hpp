// Turns the 80 x 25 cell frame into terminal bytes: only what changed since the frame
// before (or since the clear), with erases for runs of blanks, the shortest cursor moves and
// SGR changes. Pure: no I/O, no state. Made of the frame's diff (frame_diff), the paint of one
// order (painter) and the search for the cheapest order (paint_search).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.hpp"
#include "platform/terminal_profile.hpp"

namespace calward::platform {

struct TerminalSize {
    int rows = ScreenRows;
    int columns = ScreenColumns;
    friend bool operator==(const TerminalSize&, const TerminalSize&) = default;
};

// The part of the screen a terminal of some size shows, and where. A terminal smaller than the
// screen shows its top-left part, with a note of the size needed at the right end of its last
// row; a larger one shows it all in its middle, blank around it.
struct Viewport {
    int rows = ScreenRows;
    int columns = ScreenColumns;
    bool note = false;
    int noteColumn = 0;  // first column covered by the note (1-based)
    int top = 0;         // the terminal's rows above the screen
    int left = 0;        // the terminal's columns left of it
    // Whether the screen cell at row, column is on the terminal and not under the note.
    bool shows(int row, int column) const;
    // Whether the terminal has columns right of the screen (an erase to the line's end reaches them).
    bool hasRightSide(TerminalSize size) const { return size.columns > left + columns; }
};

Viewport viewportFor(TerminalSize size);

// The note shown on a terminal smaller than the screen, and its colours.
inline constexpr std::string_view SizeNote = " Terminal needs 80 x 25 ";
inline constexpr std::string_view ShortSizeNote = " 80x25 ";
inline constexpr std::uint8_t SizeNoteAttribute = 0x4E;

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

// The pen the terminal is left in by a render's bytes, kept by the caller so that the next change
// of the same screen starts from it instead of a reset; none where it is not known. A whole draw
// starts from a reset.
using PenState = std::optional<Pen>;

// How far a render looks for an order cheaper than row by row: each trial is a whole paint of
// the frame, some fifty for a screen. The default finds what the program's screens want; less
// makes a render of the same kind of bytes quicker (a fuzz target explores the paints so).
struct SearchBudget {
    // A change painted row by row in fewer bytes (a key's echo, a focus moved) has no cheaper
    // order worth the trials.
    std::size_t searchedFrom = 200;
    // A screen has a dozen pens or so; a frame of more is no screen of the program's (random
    // cells) and is painted row by row.
    std::size_t mostPens = 16;
    std::size_t pensTried = 12;    // the commonest, as pens to leave for later passes
    int trialsPerStart = 48;       // paints trying pens for later passes, over the frame before and over a clear
    int laterPasses = 6;           // pens left for later passes, at most
    bool firstPiecesTried = true;  // the order found drawn again, trying other first pieces in each later pass
    // Pieces of a later pass go nearest first, which is quadratic in their number: a pen
    // scattered in more pieces is painted in row order.
    std::size_t piecesSearched = 96;
    // Besides a pass's first and last piece, the pieces nearest the cursor tried first.
    std::size_t nearestFirsts = 4;
};

// Bytes that take the terminal from showing `previous` to showing `next`. With no previous
// frame (first draw, new size, after a stop) the whole terminal is cleared and drawn.
// `previous` must have been rendered with the same profile and size.
// `pen`, when given, is the terminal's pen before (used with a previous frame) and after.
std::string renderFrame(const Frame* previous, const Frame& next, const TerminalProfile& profile, TerminalSize size,
                        PenState* pen = nullptr, const SearchBudget& budget = {});

}  // namespace calward::platform
