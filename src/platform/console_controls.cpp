#include "platform/console_controls.hpp"

#include <array>
#include <string_view>

namespace calward::platform {
namespace {

constexpr std::uint8_t Bright = 0x08;
constexpr std::uint8_t Blink = 0x80;
constexpr int BackgroundShift = 4;
constexpr std::uint8_t ColourBits = 0x07;
// PC colour numbers (blue 1, red 4) in ANSI's order (red 1, blue 4).
constexpr std::array<int, 8> AnsiOfPc{0, 4, 2, 6, 1, 5, 3, 7};
constexpr int AnsiForeground = 30;
constexpr int AnsiBrightForeground = 90;
constexpr int AnsiBackground = 40;
// Further down than any console is tall: the cursor stops at the last row.
constexpr int BeyondTheLastRow = 999;

// Built by appending: GCC 12 warns falsely on a literal added to a temporary string.
std::string csi(std::string_view before, int count, char final) {
    std::string sequence(before);
    sequence.append("\x1b[").append(std::to_string(count)).push_back(final);
    return sequence;
}

}  // namespace

ConsoleStyle consoleStyleOf(const TerminalProfile& profile) {
    if (!profile.cursorAddressing) return ConsoleStyle::Plain;
    return profile.colours == ColourModel::Vt100 ? ConsoleStyle::Monochrome : ConsoleStyle::Colour;
}

// From a reset, so that nothing of an earlier pen stays: "ESC[0;5;91;40m".
std::string consolePen(ConsoleStyle style, std::optional<std::uint8_t> attribute) {
    if (style == ConsoleStyle::Plain) return {};
    std::string pen = "\x1b[0";
    if (attribute) {
        const std::uint8_t a = *attribute;
        if (style == ConsoleStyle::Monochrome && (a & Bright) != 0) pen.append(";1");
        if ((a & Blink) != 0) pen.append(";5");
        if (style == ConsoleStyle::Colour) {
            const int foreground = (a & Bright) != 0 ? AnsiBrightForeground : AnsiForeground;
            pen.append(";").append(std::to_string(foreground + AnsiOfPc[a & ColourBits]));
            pen.append(";").append(std::to_string(AnsiBackground + AnsiOfPc[(a >> BackgroundShift) & ColourBits]));
        }
    }
    pen.push_back('m');
    return pen;
}

std::string consoleMove(ConsoleStyle style, ConsoleMove move, int count) {
    if (style == ConsoleStyle::Plain) return {};
    switch (move) {
        case ConsoleMove::RowsUp: return csi("\r", count, 'A');
        case ConsoleMove::RowsAboveBottom: {
            std::string sequence = csi("", BeyondTheLastRow, ';');
            sequence.append("1H");
            return csi(sequence, count, 'A');
        }
        case ConsoleMove::EraseRow: return "\x1b[2K";
        case ConsoleMove::EraseRowRest: return "\x1b[K";
        case ConsoleMove::ClearScreen: return "\x1b[H\x1b[2J";
    }
    return {};
}

}  // namespace calward::platform
