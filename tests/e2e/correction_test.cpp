// The real binary down the alarm and correction road, typed and clicked as a user would.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/calward_roads.hpp"
#include "e2e/vterm_harness.hpp"

namespace calward::e2e {
namespace {

std::string trimmed(const std::string& text) {
    std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Every cell of the run has the attribute (and the text, when given).
::testing::AssertionResult cellsAre(const Session& s, int row, int col, int length, int attribute,
                                    std::string_view text = {}) {
    if (!text.empty() && s.text(row, col, length) != text) {
        return ::testing::AssertionFailure() << "row " << row << ", column " << col << " reads \""
                                             << s.text(row, col, length) << "\", not \"" << text << "\"\n"
                                             << s.screenDump();
    }
    for (int c = col; c < col + length; ++c) {
        if (s.cell(row, c).pcAttribute() != attribute) {
            return ::testing::AssertionFailure() << "row " << row << ", column " << c << " has attribute 0x" << std::hex
                                                 << s.cell(row, c).pcAttribute() << ", not 0x" << attribute << "\n"
                                                 << s.attributeDump(row);
        }
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult blinking(const Session& s, int row, int col, int length, bool wanted = true) {
    for (int c = col; c < col + length; ++c) {
        if (s.cell(row, c).blink != wanted) {
            return ::testing::AssertionFailure()
                   << "row " << row << ", column " << c << (wanted ? " does not blink" : " blinks");
        }
    }
    return ::testing::AssertionSuccess();
}

// The dialog's three message rows (57-column window: rows 11 to 13 from column 15), trimmed.
std::array<std::string, 3> messageRows(const Session& s) {
    return {trimmed(s.text(11, 15, 51)), trimmed(s.text(12, 15, 51)), trimmed(s.text(13, 15, 51))};
}

// The terminal given back as it was found.
void expectTerminalGivenBack(const Session& s) {
    EXPECT_TRUE(s.terminalSettingsRestored());
    EXPECT_FALSE(s.altScreenActive()) << s.screenDump();
    EXPECT_TRUE(s.cursorVisible());
    EXPECT_FALSE(s.mouseReporting());
    EXPECT_NE(s.decMode(7), false) << "autowrap left off";
}

TEST(Alarm, BlinkingLightRedLineAndFourRedLinesAtTheBottomThenEscapeEndsWithTheClosingBox) {
    Session s({"--simulate-date=1980-01-01T12:00"});
    ASSERT_TRUE(alarmWaiting(s));
    EXPECT_FALSE(s.altScreenActive()) << "the alarm is console text";

    struct Line {
        int row;
        std::string_view text;
        int attribute;
    };
    const Line lines[] = {
        {20, "  --[ WARNING: BIOS date NOT within acceptable parameters: January  1, 1980", 0x8C},
        {21, "  --[      A date other than the years 1999-2030 was reported! ", 0x0C},
        {22, "  --[      CALWARD program will now run unless [ESC] key is pressed to Exit...", 0x0C},
        {24, AlarmPrompt, 0x0C},
    };
    for (const Line& line : lines) {
        SCOPED_TRACE(line.row);
        const int length = static_cast<int>(line.text.size());
        EXPECT_TRUE(cellsAre(s, line.row, 1, length, line.attribute, line.text));
        EXPECT_TRUE(blinking(s, line.row, 1, length, line.attribute == 0x8C));
    }
    EXPECT_EQ(trimmed(s.rowText(23)), "");
    EXPECT_EQ(s.cursor(), (ScreenPosition{25, 1}));

    s.press(Key::Escape);
    EXPECT_EQ(s.waitForExit(), 1);
    // The red and the blinking are gone, the text stays light grey on black (on a terminal
    // whose own colours may be black on white), and the closing box follows.
    std::optional<ScreenPosition> warning = s.find("--[ WARNING: BIOS date NOT within acceptable parameters");
    ASSERT_TRUE(warning.has_value()) << s.screenDump();
    for (int row = warning->row; row < warning->row + 5; ++row) {
        for (int col = 1; col <= 80; ++col) {
            const Cell cell = s.cell(row, col);
            ASSERT_FALSE(cell.blink) << ScreenPosition{row, col};
            ASSERT_EQ(cell.pcAttribute(), 0x07) << ScreenPosition{row, col} << "\n" << s.attributeDump(row);
        }
    }
    std::optional<ScreenPosition> box = s.find("End of CALWARD Program Information");
    ASSERT_TRUE(box.has_value()) << s.screenDump();
    EXPECT_GT(box->row, warning->row + 4);
    EXPECT_EQ(s.text(box->row, 1, 3), " │ ");
    EXPECT_EQ(s.text(box->row - 1, 1, 3), " ┌─");
    EXPECT_EQ(s.text(box->row + 1, 1, 3), " └─");
    expectTerminalGivenBack(s);
}

// A rehearsal of a corrupt hardware clock: years beyond 1801..2099 are named in the alarm, the
// note and the screen like any other day.
TEST(Alarm, AClockBeyondTheDayNumbersIsNamedOnTheConsoleAndTheScreens) {
    struct Case {
        std::vector<std::string> start;
        std::string_view alarm;
        std::string_view note;
        std::string_view current;
        bool belowTheLimits;  // Exit then warns twice
    };
    const Case cases[] = {
        {{"--simulate-date=2100-01-01T12:00"},
         "  --[ WARNING: BIOS date NOT within acceptable parameters: January  1, 2100",
         "Date Error: January  1, 2100",
         " 1/01/2100",
         false},
        {{"--simulate-date=1800-12-31T12:00"},
         "  --[ WARNING: BIOS date NOT within acceptable parameters: December 31, 1800",
         "Date Error: December 31, 1800",
         "12/31/1800",
         true},
        // The hardware clock is the one judged: its year is the one named.
        {{"--simulate-date=2026-12-24T12:00", "--simulate-rtc-date=2100-01-01T12:00"},
         "  --[ WARNING: BIOS date NOT within acceptable parameters: January  1, 2100",
         "Date Error: January  1, 2100",
         " 1/01/2100",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start.back());
        Session s(c.start);
        ASSERT_TRUE(alarmWaiting(s));
        EXPECT_TRUE(cellsAre(s, 20, 1, static_cast<int>(c.alarm.size()), 0x8C, c.alarm));
        ASSERT_TRUE(toCorrectionScreen(s, {c.note, "Navigation Note:"}));
        EXPECT_EQ(s.text(10, 26, 10), c.current);

        s.pressAlt('x');
        if (c.belowTheLimits) {
            ASSERT_TRUE(waitingWith(s, "WARNING! INVALID DATE!"));
            EXPECT_EQ(messageRows(s)[0], described({"The system date is INVALID: ", c.note.substr(12)}));
            s.pressAlt('o');
            ASSERT_TRUE(waitingWith(s, "FINAL WARNING! INVALID DATE!"));
            s.pressAlt('o');
        } else {
            ASSERT_TRUE(answer(s, "Change System Time?", Key::Escape));
            ASSERT_TRUE(waitingWith(s, "Quit Program?"));
            s.press(Key::Enter);
        }
        // Neither road corrects anything: the date is still outside the limits.
        EXPECT_EQ(s.waitForExit(), 1);
        expectTerminalGivenBack(s);
    }
}

TEST(CorrectionScreen, OpensWithItsFrameWarningStatusDateFieldAndButtons) {
    Session s({"--simulate-date=1980-01-01T12:00"});
    ASSERT_TRUE(toCorrectionScreen(s));
    EXPECT_TRUE(s.altScreenActive());

    // The main screen around it: title bar and the two parts of the status bar.
    EXPECT_TRUE(cellsAre(s, 1, 1, 80, 0x1F));
    EXPECT_EQ(s.text(1, 3, 77), "CALWARD Year 2000 Check & Change, released to ZOR and general public.   v1.5 ");
    EXPECT_TRUE(cellsAre(s, 25, 1, 56, 0x1E));
    EXPECT_TRUE(cellsAre(s, 25, 57, 24, 0x1A));

    // The single-line frame, white on blue, with the warning in its top edge.
    EXPECT_TRUE(cellsAre(s, 2, 1, 25, 0x1F, "┌───────────────────────["));
    EXPECT_TRUE(cellsAre(s, 2, 27, 8, 0xCF, "WARNING:"));
    EXPECT_TRUE(blinking(s, 2, 27, 8));
    EXPECT_TRUE(cellsAre(s, 2, 36, 20, 0x4F, "BIOS DATE INCORRECT!"));
    EXPECT_TRUE(blinking(s, 2, 36, 20, false));
    EXPECT_TRUE(cellsAre(s, 2, 57, 24, 0x1F, "]──────────────────────┐"));
    for (int row = 3; row <= 23; ++row) {
        EXPECT_TRUE(cellsAre(s, row, 1, 1, 0x1F, "│"));
        EXPECT_TRUE(cellsAre(s, row, 80, 1, 0x1F, "│"));
    }
    EXPECT_TRUE(cellsAre(s, 24, 1, 1, 0x1F, "└"));
    EXPECT_TRUE(cellsAre(s, 24, 80, 1, 0x1F, "┘"));

    // The limits, the current date and its blinking status; the other two statuses hidden.
    EXPECT_TRUE(cellsAre(s, 8, 68, 4, 0x70, "1999"));
    EXPECT_TRUE(cellsAre(s, 8, 73, 4, 0x70, "2030"));
    EXPECT_TRUE(cellsAre(s, 10, 7, 18, 0x71, "Current BIOS date:"));
    EXPECT_TRUE(cellsAre(s, 10, 26, 10, 0x74, " 1/01/1980"));
    EXPECT_TRUE(cellsAre(s, 10, 56, 19, 0xF4, "  INVALID DATE!    "));
    EXPECT_TRUE(blinking(s, 10, 56, 19));
    EXPECT_EQ(trimmed(s.text(9, 56, 19)), "");
    EXPECT_EQ(trimmed(s.text(11, 56, 19)), "");

    // The date field, being edited: white on black, no digits yet, the cursor at its start.
    EXPECT_EQ(s.text(17, 6, 19), "Enter correct date:");
    EXPECT_TRUE(cellsAre(s, 17, 26, 10, 0x0F, "  /  /    "));
    EXPECT_EQ(s.cursor(), (ScreenPosition{17, 26}));
    EXPECT_EQ(s.text(17, 37, 13), "←(MM/DD/YYYY)");

    // The buttons, light grey on blue with their hot letters x and I in white, Exit two rows
    // high; neither blinks while not selected.
    EXPECT_TRUE(cellsAre(s, 17, 53, 3, 0x17, "  E"));
    EXPECT_TRUE(cellsAre(s, 17, 56, 1, 0x1F, "x"));
    EXPECT_TRUE(cellsAre(s, 17, 57, 4, 0x17, "it  "));
    EXPECT_TRUE(cellsAre(s, 18, 53, 8, 0x17, "        "));
    EXPECT_TRUE(cellsAre(s, 17, 64, 2, 0x17, "  "));
    EXPECT_TRUE(cellsAre(s, 17, 66, 1, 0x1F, "I"));
    EXPECT_TRUE(cellsAre(s, 17, 67, 10, 0x17, "nfo [F1]  "));
    EXPECT_TRUE(blinking(s, 17, 53, 24, false));
}

// A kernel message or another program writing over the screen does not stay: Ctrl+L paints it
// whole again, and the program never sees the key.
TEST(CorrectionScreen, CtrlLPaintsTheScreenWholeAgainAfterSomethingElseWroteOverIt) {
    Session s({"--simulate-date=1980-01-01T12:00"});
    ASSERT_TRUE(toCorrectionScreen(s));
    std::vector<std::string> whole;
    for (int row = 1; row <= 25; ++row) whole.push_back(s.rowText(row));

    s.writeAsAnotherProgram("\x1b[17;1H[  OK  ] Finished calward.service - a line that was not ours\r\n");
    ASSERT_TRUE(s.waitForText("a line that was not ours"));
    s.sendKeys("\x0c");
    ASSERT_TRUE(s.waitForTextGone("a line that was not ours"));
    ASSERT_TRUE(dateFieldWaiting(s));
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(s.rowText(row), whole[static_cast<std::size_t>(row - 1)]) << row;
    // Still in the date field, nothing typed.
    s.sendKeys("01/03/2027");
    EXPECT_TRUE(s.waitForTextAt(17, 26, "01/03/2027")) << s.screenDump();
}

TEST(CorrectionRoad, DateTypedSetAndLeftTheTerminalRestored) {
    Session s({"--simulate-date=1980-01-01T12:00"});
    ASSERT_TRUE(toCorrectionScreen(s));
    AlongTheRoad look;
    look.setDate = [&] { EXPECT_EQ(messageRows(s)[0], "Set the date to: 10/05/1999?"); };
    look.dateSet = [&] {
        EXPECT_EQ(messageRows(s), (std::array<std::string, 3>{"Date has been set to: 10/05/1999",
                                                              "If machine does not boot with correct date",
                                                              "next time, this program will run again."}));
        EXPECT_EQ(trimmed(s.text(15, 24, 12)), "Continue");
    };
    // The current date shown stays the one read at opening.
    look.backInTheField = [&] { EXPECT_EQ(s.text(10, 26, 10), " 1/01/1980"); };
    look.changeTime = [&] {
        EXPECT_EQ(messageRows(s)[0].rfind("Current system time is: ", 0), 0u) << messageRows(s)[0];
        EXPECT_EQ(messageRows(s)[1], "Do you want to change it?");
    };
    look.quit = [&] { EXPECT_EQ(messageRows(s)[0], "Are you sure you want to EXIT the program?"); };
    ASSERT_TRUE(correctedAndLeft(s, "10/05/1999", look));
    expectTerminalGivenBack(s);
    // The console is cleared as the screen was, light grey on black: neither the screens nor the
    // red alarm remain.
    EXPECT_FALSE(s.screenContains(CorrectionTitle)) << s.screenDump();
    EXPECT_FALSE(s.screenContains("BIOS date NOT within acceptable parameters")) << s.screenDump();
    for (int row = 1; row <= 25; ++row) {
        for (int col = 1; col <= 80; ++col) {
            ASSERT_FALSE(s.cell(row, col).blink) << ScreenPosition{row, col};
            ASSERT_EQ(s.cell(row, col).pcAttribute(), 0x07) << ScreenPosition{row, col} << "\n" << s.attributeDump(row);
        }
    }
}

// What each information page is known by, in the order they come.
constexpr std::array<std::string_view, 7> PageMarks = {
    "Released \"as-is\" to all ZOR personnel",
    "Failures in leap year progression",
    "[ WARNING ]",
    "Command Line Options:",
    "Use of Year Limit Overrides",
    "--[ Version History ]--",
    "Continue, return to program",
};

// Pages 1 to 7 in turn, each left by its Continue button: pressed with Enter or clicked.
void readAllPages(Session& s, bool click) {
    for (int page = 1; page <= 7; ++page) {
        SCOPED_TRACE(::testing::Message() << "page " << page);
        const std::string number = std::to_string(page);
        ASSERT_TRUE(s.waitUntil(
            [&] {
                return settled(s) && s.text(23, 53, 18) == "Information Screen" && s.text(23, 72, 1) == number &&
                       s.screenContains(PageMarks[static_cast<std::size_t>(page - 1)]);
            },
            "information page " + number));
        EXPECT_EQ(s.text(23, 74, 4), "of 7");
        if (click) {
            // Pages 1 to 6 have their button on row 22 from column 35, page 7 on row 21 from 25.
            page < 7 ? s.click(22, 40) : s.click(21, 35);
        } else {
            s.press(Key::Enter);
        }
    }
}

TEST(CorrectionRoad, InformationPagesOneToSevenThroughF1AndThroughAClickOnInfo) {
    Session s({"--simulate-date=1980-01-01T12:00"});
    ASSERT_TRUE(toCorrectionScreen(s));
    s.press(Key::F1);
    readAllPages(s, false);
    ASSERT_TRUE(dateFieldWaiting(s));
    EXPECT_TRUE(s.screenContains(CorrectionTitle));

    ASSERT_TRUE(s.mouseReporting());
    s.click(17, 68);  // the Info button
    readAllPages(s, true);
    ASSERT_TRUE(s.waitUntil([&] { return settled(s) && !s.screenContains("Information Screen"); },
                            "the correction screen back"));
    EXPECT_TRUE(s.screenContains(CorrectionTitle));
    EXPECT_EQ(s.text(10, 56, 19), "  INVALID DATE!    ");
}

TEST(CorrectionRoad, ADateTypedAfterF1OnTheExitButtonIsCheckedOnItsFirstEnter) {
    Session s({"--simulate-date=1980-01-01T12:00"});
    ASSERT_TRUE(toCorrectionScreen(s));
    s.press(Key::Tab);  // the Exit button
    s.press(Key::F1);
    readAllPages(s, false);
    ASSERT_TRUE(s.waitUntil([&] { return settled(s) && !s.screenContains("Information Screen"); },
                            "the correction screen back"));
    s.press(Key::Tab);  // Info
    s.press(Key::Tab);  // round to the date field
    ASSERT_TRUE(dateFieldWaiting(s));
    AlongTheRoad look;
    look.setDate = [&] { EXPECT_EQ(messageRows(s)[0], "Set the date to: 10/05/1999?"); };
    ASSERT_TRUE(correctedAndLeft(s, "10/05/1999", look));
    expectTerminalGivenBack(s);
}

TEST(CorrectionRoad, TimeChangedTo2359OnTheTimeChangeScreen) {
    // Demonstration mode with a good date: Exit offers the time change at once.
    Session s({"--simulate-date=2000-06-01T10:15", "/D"});
    ASSERT_TRUE(toCorrectionScreen(s, {"Date Error:", "Navigation Note:", "Demonstration Mode"}));
    EXPECT_EQ(s.text(17, 26, 10), " 6/01/2000") << "the entry opens on today's date in demonstration mode";
    s.pressAlt('x');
    ASSERT_TRUE(answer(s, "Change System Time?", Key::Enter));

    // The 22 x 45 window, centred: rows 2 to 23, columns 18 to 62.
    ASSERT_TRUE(waitingWith(s, "Enter New Time:"));
    EXPECT_EQ(s.text(4, 23, 36), "Current System Time: 10:15 (10:15AM)");
    EXPECT_EQ(s.text(14, 28, 21), "Enter New Time: 10:15");
    EXPECT_EQ(s.cursor(), (ScreenPosition{14, 44}));
    EXPECT_EQ(s.cell(2, 18).glyph, U'█');
    EXPECT_EQ(s.cell(23, 19).glyph, U'▄');
    s.sendKeys("23:59");
    ASSERT_TRUE(s.waitForTextAt(14, 44, "23:59"));
    s.press(Key::Enter);
    // Set at once; the screen stays, showing the time read when it opened.
    ASSERT_TRUE(s.waitUntil(
        [&] {
            return settled(s) && s.cursor() == ScreenPosition{14, 44};
        },
        "the time entry waiting again"));
    EXPECT_EQ(s.text(4, 44, 5), "10:15");
    s.pressAlt('x');

    // Not quitting yet: Exit again shows the clock now reading 23:59.
    ASSERT_TRUE(answer(s, "Quit Program?", Key::Escape));
    ASSERT_TRUE(
        s.waitUntil([&] { return settled(s) && s.screenContains(CorrectionTitle); }, "the correction screen back"));
    s.pressAlt('x');
    ASSERT_TRUE(waitingWith(s, "Change System Time?"));
    EXPECT_EQ(messageRows(s)[0], "Current system time is: 23:59 (11:59PM)");
    ASSERT_TRUE(answer(s, "Change System Time?", Key::Escape));
    ASSERT_TRUE(answer(s, "Quit Program?", Key::Enter));
    EXPECT_EQ(s.waitForExit(), 0);
    expectTerminalGivenBack(s);
}

TEST(CorrectionRoad, ExitBeforeAnyCorrectionAfterBothWarningsAnsweredYes) {
    Session s({"--simulate-date=1980-01-01T12:00"});
    ASSERT_TRUE(toCorrectionScreen(s));
    s.pressAlt('x');

    ASSERT_TRUE(waitingWith(s, "WARNING! INVALID DATE!"));
    EXPECT_EQ(messageRows(s), (std::array<std::string, 3>{"The system date is INVALID: January  1, 1980",
                                                          "Are you sure you want to EXIT the program?", ""}));
    // The focus starts on Cancel/No: blinking light grey on red.
    EXPECT_EQ(trimmed(s.text(15, 46, 12)), "Cancel/No");
    EXPECT_EQ(s.cell(15, 47).pcAttribute(), 0xC7) << s.attributeDump(15);
    EXPECT_TRUE(s.cell(15, 47).blink);
    EXPECT_EQ(s.cell(15, 25).pcAttribute() & 0x80, 0) << "Ok/Yes not focused";
    s.pressAlt('o');

    ASSERT_TRUE(waitingWith(s, "FINAL WARNING! INVALID DATE!"));
    EXPECT_EQ(messageRows(s), (std::array<std::string, 3>{"LAST WARNING! System date is INVALID: prior to",
                                                          "1999.  Continuing may cause", "DATA LOSS!  Exit anyway?"}));
    EXPECT_EQ(s.cell(15, 47).pcAttribute(), 0xC7) << s.attributeDump(15);
    s.pressAlt('o');

    EXPECT_EQ(s.waitForExit(), 1);  // the date is still bad
    expectTerminalGivenBack(s);
}

}  // namespace
}  // namespace calward::e2e

namespace calward::e2e {
namespace {

// The hardware clock at 1980, the system clock moved on since boot: the hardware clock is the
// one named and corrected, and the time kept and offered is its own.
TEST(CorrectionRoad, AHangUpWithSighupIgnoredEndsWithOneWhileTheDateIsBad) {
    SessionOptions options;
    options.hangUpIgnored = true;  // as under nohup: the hang-up reaches the program as a closed terminal
    Session s({"--simulate-date=1980-01-01T12:00"}, options);
    ASSERT_TRUE(toCorrectionScreen(s));
    s.hangUp();
    EXPECT_EQ(s.waitForExit(), 1);
}

TEST(HardwareClock, IsTheClockJudgedAndTheCorrectionEndsWithBothClocksGood) {
    Session s({"--simulate-date=2026-04-27T14:37", "--simulate-rtc-date=1980-01-01T09:00"});
    ASSERT_TRUE(alarmWaiting(s));
    EXPECT_TRUE(s.screenContains("BIOS date NOT within acceptable parameters: January  1, 1980")) << s.screenDump();
    ASSERT_TRUE(toCorrectionScreen(s));
    EXPECT_EQ(s.text(10, 26, 10), " 1/01/1980");
    // Past the bad-date warnings: the clock judged now reads 1999.
    AlongTheRoad look;
    look.changeTime = [&] { EXPECT_EQ(messageRows(s)[0], "Current system time is:  9:00 ( 9:00AM)"); };
    ASSERT_TRUE(correctedAndLeft(s, "10/05/1999", look));
    expectTerminalGivenBack(s);
}

TEST(HardwareClock, AGoodHardwareClockGivesTheBannerThoughTheSystemClockSays1980) {
    Session s({"--simulate-date=1980-01-01T12:00", "--simulate-rtc-date=2026-06-01T12:00"});
    EXPECT_EQ(s.waitForExit(), 0);
    EXPECT_TRUE(s.screenContains("BIOS date within acceptable parameters: June  1, 2026")) << s.screenDump();
    EXPECT_FALSE(s.screenContains("NOT within")) << s.screenDump();
}

}  // namespace
}  // namespace calward::e2e
