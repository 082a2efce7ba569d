// How a dialog message is broken into its three centred rows.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "support/case_names.hpp"
#include "ui/dialogs.hpp"

namespace calward {
namespace {

using calward::testing::ByName;

// A row as the dialog shows it: `offset` blanks, the text, blanks up to the width.
std::string row(int offset, const std::string& text, int width = 51) {
    // The offset must not be negative: the cast to an unsigned size would turn it into a huge
    // length.
    std::string shown(static_cast<std::size_t>(offset), ' ');
    shown += text;
    // Pads short rows, but would also cut a row longer than the width, so offset plus text has to
    // fit for the expectation to mean what it says.
    shown.resize(static_cast<std::size_t>(width), ' ');
    return shown;
}
std::string blankRow(int width = 51) { return std::string(static_cast<std::size_t>(width), ' '); }

// One message, the row width it is wrapped to, and the three full-width rows expected. The name
// becomes the test's name through ByName, so it has to be unique and made of characters that
// GoogleTest accepts.
struct Case {
    const char* name;
    std::string message;
    int width;
    // There are three entries even for a short or empty message; unused rows are blanks of the
    // full width, not empty strings.
    std::array<std::string, 3> expected;
};

class WrapMessage : public ::testing::TestWithParam<Case> {};

TEST_P(WrapMessage, BreaksIntoThreeCentredRows) {
    const Case& c = GetParam();
    EXPECT_EQ(wrapMessage(c.message, c.width), c.expected);
}

// Longer than a 51-column row and without a blank, so it can only be split by cutting: 51 letters,
// then the remaining 9.
const std::string Ws(60, 'w');

// The offsets are (width - length + 1) / 2, so an odd remainder goes to the left: "Line one" has 8
// characters and starts after (51 - 8 + 1) / 2 = 22 blanks. A row breaks at a semicolon within
// reach, otherwise at the last blank inside the width. The blank itself must lie within the width,
// which is why "ending", finishing exactly on column 51, moves down. Blanks at the end of a row do
// not count for centring. In the case with x, y and z only 3 * 51 = 153 characters are used: 51 +
// 1 + 51 are gone before the z, leaving 50.
INSTANTIATE_TEST_SUITE_P(
    Cases, WrapMessage,
    ::testing::Values(
        Case{"SemicolonStartsTheSecondRow",
             "The system date is INVALID: January 1, 1980;Are you sure you want to EXIT the program?",
             51,
             {row(4, "The system date is INVALID: January 1, 1980"),
              row(5, "Are you sure you want to EXIT the program?"), blankRow()}},
        Case{"SixtyCharactersBreakAtTheLastBlankInTheRow",
             "A message of sixty characters that will not fit on a row, ok",
             51,
             {row(1, "A message of sixty characters that will not fit on"), row(21, "a row, ok"), blankRow()}},
        Case{"ShortMessageIsOneCentredRow", "Date Set...", 51, {row(20, "Date Set..."), blankRow(), blankRow()}},
        Case{"LongWordIsCutHardAtTheWidth",
             "See " + Ws,
             51,
             {row(24, "See"), row(0, std::string(51, 'w')), row(21, std::string(9, 'w'))}},
        Case{"WordEndingOnTheLastColumnMovesDown",
             "This row has just forty-five characters, and ending moves to the next row",
             51,
             {row(4, "This row has just forty-five characters, and"), row(12, "ending moves to the next row"),
              blankRow()}},
        Case{"SemicolonBeyondTheRowDoesNotDecideItsBreak",
             "This first part runs on well past the fifty-one columns of a row; then a second part",
             51,
             {row(2, "This first part runs on well past the fifty-one"), row(18, "columns of a row"),
              row(17, "then a second part")}},
        Case{"TwoSemicolonsLeaveABlankRow",
             "Line one;;Line three",
             51,
             {row(22, "Line one"), blankRow(), row(21, "Line three")}},
        Case{"TextBeyondThreeRowsIsDropped",
             "One;Two;Three;Four",
             51,
             {row(24, "One"), row(24, "Two"), row(23, "Three")}},
        Case{"TextBeyondThreeWidthsIsDropped",
             std::string(51, 'x') + " " + std::string(51, 'y') + std::string(60, 'z'),
             51,
             {row(0, std::string(51, 'x')), row(0, std::string(51, 'y')), row(1, std::string(50, 'z'))}},
        Case{"LeadingBlanksOfEveryRowAreDropped",
             "   First;      second",
             51,
             {row(23, "First"), row(23, "second"), blankRow()}},
        Case{"EmptyMessageGivesBlankRows", "", 72, {blankRow(72), blankRow(72), blankRow(72)}},
        Case{"WideInEffectNoticeKeepsItsThreeLines",
             "CALWARD Program: Lower Year Limit override value \"2000\" is in effect,;specified by command line: "
             "CALWARD /L:2000 ;See Program Information for details. (CALWARD /?) ",
             72,
             {row(2, "CALWARD Program: Lower Year Limit override value \"2000\" is in effect,", 72),
              row(15, "specified by command line: CALWARD /L:2000", 72),
              row(12, "See Program Information for details. (CALWARD /?)", 72)}},
        Case{"WideSemicolonFollowedByBlanks",
             "CALWARD Error: The Lower Year Limit override value \"AB  \" (specified by command line: CALWARD "
             "/L:AB  ) is unusable since it is non-numeric.;  Using default Lower Year Limit of 1999.",
             72,
             {row(1, "CALWARD Error: The Lower Year Limit override value \"AB  \" (specified by", 72),
              row(3, "command line: CALWARD /L:AB  ) is unusable since it is non-numeric.", 72),
              row(17, "Using default Lower Year Limit of 1999.", 72)}}),
    ByName{});

}  // namespace
}  // namespace calward
