// Console text's pens and moves as each style of console takes them.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/console_controls.hpp"

namespace calward::platform {
namespace {

TEST(ConsoleControls, APcAttributeAsEachStyleOfConsoleShowsIt) {
    struct Case {
        std::optional<std::uint8_t> attribute;
        std::string colour, monochrome;
    };
    const Case cases[] = {
        {0x8C, "\x1b[0;5;91;40m", "\x1b[0;1;5m"},  // blinking light red on black
        {0x0C, "\x1b[0;91;40m", "\x1b[0;1m"},
        {0x07, "\x1b[0;37;40m", "\x1b[0m"},  // the console's own light grey
        {0x1F, "\x1b[0;97;44m", "\x1b[0;1m"},  // PC blue is ANSI 4, PC white bright 7
        {0x4E, "\x1b[0;93;41m", "\x1b[0;1m"},  // yellow (bright brown) on red
        {0x30, "\x1b[0;30;46m", "\x1b[0m"},    // black on cyan
        {std::nullopt, "\x1b[0m", "\x1b[0m"},  // the terminal's own colours
    };
    for (const Case& c : cases) {
        EXPECT_EQ(consolePen(ConsoleStyle::Colour, c.attribute), c.colour) << int(c.attribute.value_or(0));
        EXPECT_EQ(consolePen(ConsoleStyle::Monochrome, c.attribute), c.monochrome) << int(c.attribute.value_or(0));
        EXPECT_EQ(consolePen(ConsoleStyle::Plain, c.attribute), "") << "a file takes no pen";
    }
}

TEST(ConsoleControls, MovesAndTheStyleOfAProfile) {
    EXPECT_EQ(consoleMove(ConsoleStyle::Colour, ConsoleMove::RowsAboveBottom, 5), "\x1b[999;1H\x1b[5A");
    EXPECT_EQ(consoleMove(ConsoleStyle::Monochrome, ConsoleMove::RowsUp, 5), "\r\x1b[5A");
    EXPECT_EQ(consoleMove(ConsoleStyle::Colour, ConsoleMove::EraseRow), "\x1b[2K");
    EXPECT_EQ(consoleMove(ConsoleStyle::Colour, ConsoleMove::EraseRowRest), "\x1b[K");
    EXPECT_EQ(consoleMove(ConsoleStyle::Colour, ConsoleMove::ClearScreen), "\x1b[H\x1b[2J");
    EXPECT_EQ(consoleMove(ConsoleStyle::Plain, ConsoleMove::ClearScreen), "");

    // Where erases take the default colours, the count of cells is written as blanks in the pen.
    EXPECT_EQ(consoleMove(ConsoleStyle::ColourErasedByBlanks, ConsoleMove::EraseRowRest, 3), "\x1b[K   ");
    EXPECT_EQ(consoleMove(ConsoleStyle::ColourErasedByBlanks, ConsoleMove::EraseRow, 4), "\x1b[2K    \r");
    EXPECT_EQ(consolePen(ConsoleStyle::ColourErasedByBlanks, 0x0C), "\x1b[0;91;40m");

    TerminalProfile profile;
    EXPECT_EQ(consoleStyleOf(profile), ConsoleStyle::Colour);
    profile.erasesInBackground = false;  // GNU screen
    EXPECT_EQ(consoleStyleOf(profile), ConsoleStyle::ColourErasedByBlanks);
    profile.colours = ColourModel::Vt100;
    EXPECT_EQ(consoleStyleOf(profile), ConsoleStyle::Monochrome);
    profile.cursorAddressing = false;
    EXPECT_EQ(consoleStyleOf(profile), ConsoleStyle::Plain);
}

}  // namespace
}  // namespace calward::platform
