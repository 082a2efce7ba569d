// The good-date banner and the closing box: the boxed texts a run leaves on the console.
#include <string>
#include <string_view>

#include "core/program_settings.hpp"
#include "flow/console_lines.hpp"
#include "flow/console_output.hpp"
#include "values/fixed_text.hpp"

namespace calward {
namespace {

// Code page 437 box characters.
constexpr char SingleTopLeft = '\xDA';
// Each is a single byte, and the rows below count one character as one column, so the length of a
// string is its width in the box. A multi-byte encoding here would push the right-hand borders out
// of line.
constexpr char SingleTopRight = '\xBF';
constexpr char SingleBottomLeft = '\xC0';
constexpr char SingleBottomRight = '\xD9';
constexpr char SingleHorizontal = '\xC4';
constexpr char SingleVertical = '\xB3';
constexpr char DoubleTopLeft = '\xC9';
constexpr char DoubleTopRight = '\xBB';
constexpr char DoubleBottomLeft = '\xC8';
constexpr char DoubleBottomRight = '\xBC';
constexpr char DoubleHorizontal = '\xCD';
constexpr char DoubleVertical = '\xBA';

std::string repeated(char c, std::size_t count) { return std::string(count, c); }

// A row of the outer box: its border, the text, its border.
std::string boxRow(std::string_view text) {
    // Nothing is padded or cut here, so the caller has to bring exactly 77 characters: 1 + 77 + 1
    // gives the 79 columns of the top edge. The parentheses make the 1 a count; in braces it would
    // become a character in front of the border.
    std::string row(1, SingleVertical);
    row += text;
    row += SingleVertical;
    return row;
}

// A row of the inner double box, inside the outer one.
std::string innerBoxRow(std::string_view text) {
    // Three columns on either side leave 73 for the text, since 3 + 73 + 3 = 79. The braces are
    // right here: they list the characters themselves.
    std::string row{SingleVertical, ' ', DoubleVertical};
    row += text;
    row += {DoubleVertical, ' ', SingleVertical};
    return row;
}

std::string innerBoxEdge(char left, char right) {
    // The same 3 + 73 + 3 columns as an inner row, so the corners stand exactly over its double
    // borders.
    return std::string{SingleVertical, ' ', left} + repeated(DoubleHorizontal, 73) +
           std::string{right, ' ', SingleVertical};
}

// A blank first, then the text, blank-filled to 76: the notice rows at the foot of the banner.
std::string noticeRow(std::string_view text) { return boxRow(" " + FixedText<76>(text)); }

}  // namespace

// Needs TodayText and the year limits filled in beforehand, which Main does before it calls this.
void writeGoodDateBanner() {
    const ProgramSettingsRecord& s = ProgramSettings;
    const FixedText<58> releaseNotice{" by the CALWARD developers, released 1998-1999 as-is."};

    writeEmptyConsoleLines(1);
    writeConsoleLine(SingleTopLeft + repeated(SingleHorizontal, 77) + SingleTopRight);
    // The fixed parts take 16 and 58 columns, which leaves 3 of the 77 for the version. A longer
    // version text needs a shorter release notice.
    writeConsoleLine(boxRow(" CALWARD Check v" + s.Version + releaseNotice));
    writeConsoleLine(innerBoxEdge(DoubleTopLeft, DoubleTopRight));
    // 42 columns of text, the 18 that Main cuts the date to, and 13 blanks make 73.
    writeConsoleLine(innerBoxRow("  BIOS date within acceptable parameters: " + TodayText + std::string(13, ' ')));
    // These are the limits in force, overrides included, the same two settings the date test
    // compares with. The fixed text takes 65 columns, leaving four for each year.
    writeConsoleLine(innerBoxRow("  ( Year is in the range " + s.LowerYearLimit + " to " + s.UpperYearLimit +
                                 ", see program info for details. )   "));
    writeConsoleLine(innerBoxEdge(DoubleBottomLeft, DoubleBottomRight));
    writeConsoleLine(boxRow(" Command Line Options:" + std::string(55, ' ')));
    writeConsoleLine(boxRow("    To run the program from AUTOEXEC.BAT (normal)...: CALWARD                "));
    writeConsoleLine(boxRow("    To view program information, use command line...: CALWARD /?             "));
    writeConsoleLine(boxRow("    To demonstrate program alert operation, type....: CALWARD /D             "));
    writeConsoleLine(boxRow("    For a printout of the program information.......: CALWARD /P > LPT1      "));
    writeConsoleLine(boxRow("       - or LPT2, etc. as appropriate                                        "));
    // The escaped quotes make this source line look too long; printed, it is 77 columns like its
    // neighbours.
    writeConsoleLine(boxRow("    To \"print\" the information out to a text file...: CALWARD /P > filename  "));
    writeConsoleLine(boxRow("       - where the \"filename\" might be CALWARD.TXT                           "));
    // The defaults, whatever this run's overrides: they tell what /L: and /U: move away from.
    writeConsoleLine(
        boxRow("    Override Lower Year Limit from *" + s.CompileYear + " to YYYY....: CALWARD /L:YYYY        "));
    // 36 columns before the year and 37 after it: the row closes at 77 only with a four-character
    // year.
    writeConsoleLine(
        boxRow("    Override Upper Year Limit from *" + s.DefaultUpperYear + " to YYYY....: CALWARD /U:YYYY        "));
    writeConsoleLine(boxRow("       * Default value, see program information for reasons and usage.       "));
    writeConsoleLine(boxRow(std::string(77, ' ')));
    writeConsoleLine(noticeRow("This program is released as-is, without warranty of any kind."));
    writeConsoleLine(noticeRow("The CALWARD developers accept no liability for any loss or damage."));
    writeConsoleLine(noticeRow("It is free of charge, and may be copied and shared freely."));
    writeConsoleLine(noticeRow("For warnings, notes and the release notice see program info: CALWARD /?"));
    writeConsoleLine(SingleBottomLeft + repeated(SingleHorizontal, 77) + SingleBottomRight);
}

// Narrower than the banner by one column but indented by one blank, so both right-hand borders
// fall in column 79.
void writeClosingBox() {
    writeEmptyConsoleLines(1);
    writeConsoleLine(std::string{' ', SingleTopLeft} + repeated(SingleHorizontal, 76) + SingleTopRight);
    // 22 blanks, 34 characters of text and 20 blanks fill the 76 columns between the borders.
    writeConsoleLine(std::string{' ', SingleVertical} + std::string(22, ' ') + "End of CALWARD Program Information" +
                     std::string(20, ' ') + SingleVertical);
    writeConsoleLine(std::string{' ', SingleBottomLeft} + repeated(SingleHorizontal, 76) + SingleBottomRight);
    writeEmptyConsoleLines(1);
}

}  // namespace calward
