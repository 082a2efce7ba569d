/*
 * Turns a PC colour attribute or a named cursor move into the bytes that one kind of terminal
 * takes. The style is chosen from the terminal's profile first and then handed to each later call.
 * Nothing is kept between calls and nothing is written here: the caller sends the returned string.
 * A plain style gets an empty string, so a caller need not test for it.
 */
#include "platform/console_controls.hpp"

#include <algorithm>
#include <string_view>

#include "platform/control_sequences.hpp"
#include "platform/pc_colours.hpp"

namespace calward::platform {
namespace {

using namespace sequences;

constexpr std::uint8_t Bright = 0x08;
constexpr std::uint8_t Blink = 0x80;
constexpr int BackgroundShift = 4;
constexpr int ForegroundBits = 0x0F;
constexpr int BackgroundBits = 0x07;  // bit 7 blinks: console text is shown in blink mode
inline constexpr std::string_view HomeAndClear = Joined<CursorHome, EraseDisplay>::value;

template <typename Sequence>
std::string bytesOf(std::string before, const Sequence& sequence) {
    sequence.appendTo(before);
    return before;
}

}  // namespace

ConsoleStyle consoleStyleOf(const TerminalProfile& profile) {
    // Tested first: a terminal that cannot place its cursor is plain, whatever colours its profile
    // gives.
    if (!profile.cursorAddressing) return ConsoleStyle::Plain;
    if (profile.colours == ColourModel::Vt100) return ConsoleStyle::Monochrome;
    return profile.erasesInBackground ? ConsoleStyle::Colour : ConsoleStyle::ColourErasedByBlanks;
}

// From a reset, so that nothing of an earlier pen stays: "ESC[0;5;91;40m".
std::string consolePen(ConsoleStyle style, std::optional<std::uint8_t> attribute) {
    if (style == ConsoleStyle::Plain) return {};
    SgrSequence pen;
    pen.field("0");
    // For 0x8C the blink bit adds 5, the low nibble gives foreground 12, and (0x8C >> 4) & 7 gives
    // background 0. Monochrome makes ESC[0;1;5m of the same byte.
    if (attribute) {
        const std::uint8_t a = *attribute;
        if (style == ConsoleStyle::Monochrome && (a & Bright) != 0) pen.field("1");
        if ((a & Blink) != 0) pen.field("5");
        if (style != ConsoleStyle::Monochrome) {
            pen.field(sgrColourField(true, a & ForegroundBits, false));
            pen.field(sgrColourField(false, (a >> BackgroundShift) & BackgroundBits, false));
        }
    }
    return bytesOf({}, pen);
}

std::string consoleMove(ConsoleStyle style, ConsoleMove move, int count) {
    if (style == ConsoleStyle::Plain) return {};
    const CountedSequence up{Counted::CursorUp, count};
    switch (move) {
        case ConsoleMove::RowsUp: return bytesOf(std::string(CarriageReturn), up);
        case ConsoleMove::RowsAboveBottom: return bytesOf(std::string(LastRowStart), up);
        case ConsoleMove::EraseRow:
            if (style == ConsoleStyle::ColourErasedByBlanks) {
                // The erase goes first, since it would wipe blanks written before it. A negative
                // count is held at 0, as the cast to an unsigned size would turn it into a huge
                // length.
                return std::string(EraseLine) + std::string(static_cast<std::size_t>(std::max(count, 0)), ' ') +
                       std::string(CarriageReturn);
            }
            return std::string(EraseLine);
        case ConsoleMove::EraseRowRest:
            if (style == ConsoleStyle::ColourErasedByBlanks) {
                return std::string(EraseToLineEnd) + std::string(static_cast<std::size_t>(std::max(count, 0)), ' ');
            }
            return std::string(EraseToLineEnd);
        case ConsoleMove::ClearScreen: return std::string(HomeAndClear);
    }
    return {};
}

}  // namespace calward::platform
