// Console text's colours and cursor moves, said in PC terms, as a console of each style shows
// them: the one place that knows how a PC attribute looks outside the full screens.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/terminal_profile.hpp"

namespace calward::platform {

// What a console takes of console text's colours and cursor moves.
enum class ConsoleStyle {
    Plain,       // a file, a pipe, or a terminal that cannot move its cursor (TERM=dumb)
    Monochrome,  // cursor moves, bold and blink, no colour
    Colour,
    // Colour on a terminal whose erases take its own default background, not the pen's (GNU
    // screen without defbce): blanks are written where the rest of a row is erased.
    ColourErasedByBlanks,
};

// Settled once from what is known of the terminal.
ConsoleStyle consoleStyleOf(const TerminalProfile& profile);

enum class ConsoleMove {
    RowsUp,           // to column 1, that many rows up
    RowsAboveBottom,  // to column 1 of the row that many rows above the last, whatever the height
    // The two erases take the count of cells to fill in the pen, from the cursor on, where
    // the terminal's erases do not (ColourErasedByBlanks): the rest of the row is erased first.
    EraseRow,      // the whole row, in the pen; the cursor to column 1
    EraseRowRest,  // from the cursor to the row's end, in the pen
    ClearScreen,      // every row in the pen, the cursor home
};

// The pen for console text in a PC attribute (low nibble foreground, bits 4-6 background, bit 7
// blinks); none: the terminal's own colours. Without colour, bright is bold. Empty for Plain.
std::string consolePen(ConsoleStyle style, std::optional<std::uint8_t> attribute);
// Empty for Plain.
std::string consoleMove(ConsoleStyle style, ConsoleMove move, int count = 1);

}  // namespace calward::platform
