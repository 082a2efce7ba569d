// The roads by which the program reaches its console (no controlling terminal, standard output
// elsewhere, standard streams closed), Ctrl+C and Ctrl+\ on the way, and standard output that
// cannot be written.
#include <gtest/gtest.h>

#include <signal.h>

#include <string>
#include <string_view>

#include "e2e/calward_roads.hpp"
#include "e2e/vterm_harness.hpp"

namespace calward::e2e {
namespace {

// Tied to the simulated date 1980-01-01 of the tests that look for it; the day is padded to two
// places, hence the double blank.
constexpr std::string_view AlarmFirstLine =
    "  --[ WARNING: BIOS date NOT within acceptable parameters: January  1, 1980";
// Stops at the bracket because the cause behind it differs from case to case; tests match it as a
// prefix.
constexpr std::string_view FailedOutputLine = "calward: standard output could not be written (";

::testing::AssertionResult nothingBlinks(const Session& s) {
    // Rows and columns count from 1. The first blinking cell ends the search, and its position and
    // the screen go into the failure.
    for (int row = 1; row <= s.rows(); ++row) {
        for (int col = 1; col <= s.cols(); ++col) {
            if (s.cell(row, col).blink) {
                return ::testing::AssertionFailure() << ScreenPosition{row, col} << " blinks\n" << s.screenDump();
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// Counts line ends, so text after the last one is not counted: "a\nb" gives 1. Together with the
// prefix check, a count of 1 shows that the message came once.
int linesOf(const std::string& text) {
    int lines = 0;
    for (char c : text) lines += c == '\n' ? 1 : 0;
    return lines;
}

// Wherever standard output goes, the alarm stands on the terminal, in its colours, and its key
// is read there; Escape takes the colours off and ends with 1.
TEST(ConsoleRoads, TheAlarmIsShownAndAnsweredOnTheTerminalOnEveryRoad) {
    struct Case {
        const char* name;
        SessionOptions options;
        // Turns on the checks of standard error, which is captured for that case alone.
        bool outputFails;  // standard output cannot take what is written
    };
    SessionOptions noControllingTerminal;
    noControllingTerminal.noControllingTerminal = true;
    SessionOptions toFile;
    toFile.captureStdout = true;
    SessionOptions toClosedPipe;
    toClosedPipe.stdoutToClosedPipe = true;
    toClosedPipe.captureStderr = true;
    SessionOptions streamsClosed;
    streamsClosed.standardStreamsClosed = true;
    const Case cases[] = {
        {"no controlling terminal", noControllingTerminal, false},
        {"standard output to a file", toFile, false},
        {"standard output a pipe nobody reads", toClosedPipe, true},
        {"descriptors 0 to 2 closed", streamsClosed, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session s({"--simulate-date=1980-01-01T12:00"}, c.options);
        // Waiting comes first because a key sent before the program's keyboard flush would be
        // thrown away.
        ASSERT_TRUE(alarmWaiting(s));
        EXPECT_EQ(s.find(AlarmFirstLine), (ScreenPosition{20, 1})) << s.screenDump();
        EXPECT_TRUE(s.cell(20, 10).blink) << s.attributeDump(20);
        // 0x0C is bright red on black in PC text attributes, with the blink bit clear, unlike the
        // line above it.
        EXPECT_EQ(s.cell(21, 10).pcAttribute(), 0x0C) << s.attributeDump(21);
        s.press(Key::Escape);
        EXPECT_EQ(s.waitForExit(), 1) << s.screenDump();
        // The alarm's text must outlast the program; just its blinking has to go.
        EXPECT_TRUE(s.screenContains(AlarmFirstLine));
        EXPECT_TRUE(nothingBlinks(s));
        EXPECT_TRUE(s.terminalSettingsRestored());
        // Searching backwards from position 0 can match at the very start and nowhere else, so a
        // result of 0 means that the text begins with the message.
        if (c.outputFails) {
            EXPECT_EQ(s.standardError().rfind(FailedOutputLine, 0), 0u) << s.standardError();
            EXPECT_EQ(linesOf(s.standardError()), 1) << s.standardError();
        }
    }
}

// The init-script road: the whole correction on the terminal of the standard streams.
TEST(ConsoleRoads, WithoutAControllingTerminalTheDateIsCorrectedOnTheStandardStreamsTerminal) {
    SessionOptions options;
    options.noControllingTerminal = true;
    Session s({"--simulate-date=1980-01-01T12:00"}, options);
    // Both helpers return at the first step that fails, with its reason; the second also requires
    // exit code 0.
    ASSERT_TRUE(toCorrectionScreen(s));
    ASSERT_TRUE(correctedAndLeft(s, "10/05/1999"));
    EXPECT_TRUE(s.terminalSettingsRestored());
    EXPECT_FALSE(s.altScreenActive());
}

// One way to interrupt the program. A signal other than 0 takes precedence, and the typed key is
// then ignored.
struct InterruptCase {
    const char* name;
    Key typed;       // sent when signal is 0
    int signal = 0;  // to the whole process group
    bool ownTerminal = true;
};

// A terminal that controls no session has no foreground group to signal, so in the last row Ctrl+C
// has to arrive as a key. The outcome must be the same in all rows.
const InterruptCase InterruptCases[] = {
    {"Ctrl+C", Key::CtrlC},
    {"Ctrl+\\", Key::CtrlBackslash},
    {"SIGINT to the process group", Key::CtrlC, SIGINT},
    {"SIGQUIT to the process group", Key::CtrlC, SIGQUIT},
    {"Ctrl+C without a controlling terminal", Key::CtrlC, 0, false},
};

// The fatal check leaves this helper but not the calling test, which then fails at its next wait.
void interrupt(Session& s, const InterruptCase& c) {
    if (c.signal == 0) {
        s.press(c.typed);
    } else {
        ASSERT_TRUE(s.sendSignalToGroup(c.signal));
    }
}

SessionOptions optionsFor(const InterruptCase& c) {
    SessionOptions options;
    options.noControllingTerminal = !c.ownTerminal;
    return options;
}

// The alarm must end with 1, as it does for Escape, whether the interrupt comes as a key or as a
// signal.
TEST(ConsoleRoads, CtrlCAtTheAlarmEndsAsEscapeDoes) {
    for (const InterruptCase& c : InterruptCases) {
        SCOPED_TRACE(c.name);
        Session s({"--simulate-date=1980-01-01T12:00"}, optionsFor(c));
        ASSERT_TRUE(alarmWaiting(s));
        interrupt(s, c);
        EXPECT_EQ(s.waitForExit(), 1) << s.screenDump();
        EXPECT_TRUE(s.screenContains("End of CALWARD Program Information")) << s.screenDump();
        EXPECT_TRUE(nothingBlinks(s));
        EXPECT_TRUE(s.terminalSettingsRestored());
    }
}

// On the screens Ctrl+C is Exit: its warnings come up, wherever on the screens it was pressed.
TEST(ConsoleRoads, CtrlCInTheDateFieldOpensTheExitWarnings) {
    for (const InterruptCase& c : InterruptCases) {
        SCOPED_TRACE(c.name);
        {
            Session s({"--simulate-date=1980-01-01T12:00"}, optionsFor(c));
            ASSERT_TRUE(toCorrectionScreen(s));
            interrupt(s, c);
            ASSERT_TRUE(waitingWith(s, "WARNING! INVALID DATE!"));
            // Answered no: back to the correction screen; yes twice: the end.
            s.press(Key::Escape);
            // Waits for the cursor to be back in the field, so that the second interrupt meets the
            // same state as the first.
            ASSERT_TRUE(dateFieldWaiting(s));
            interrupt(s, c);
            ASSERT_TRUE(waitingWith(s, "WARNING! INVALID DATE!"));
            s.pressAlt('o');
            // This title contains the previous one, so waiting for the shorter text here could
            // succeed on the first warning still being up.
            ASSERT_TRUE(waitingWith(s, "FINAL WARNING! INVALID DATE!"));
            s.pressAlt('o');
            // Any code but -1 will do; the test does not pin which one this road ends with.
            EXPECT_NE(s.waitForExit(), -1);
            EXPECT_TRUE(s.terminalSettingsRestored());
            EXPECT_FALSE(s.altScreenActive());
        }
    }
}

TEST(ConsoleRoads, CtrlCOnANoteBeforeTheCorrectionScreenOpensTheExitWarnings) {
    for (const InterruptCase& c : InterruptCases) {
        SCOPED_TRACE(c.name);
        {
            Session s({"--simulate-date=1980-01-01T12:00"}, optionsFor(c));
            ASSERT_TRUE(alarmWaiting(s));
            s.press(Key::Enter);
            ASSERT_TRUE(waitingWith(s, "Date Error:"));
            interrupt(s, c);
            // The notes and the offer of the information pages give way.
            ASSERT_TRUE(waitingWith(s, "WARNING! INVALID DATE!"));
            // This note would come next if "Date Error:" were answered with Enter.
            EXPECT_FALSE(s.screenContains("Navigation Note:"));
        }
    }
}

TEST(ConsoleRoads, CtrlCOnTheInformationPagesAndTheTimeScreenLeadsToTheExitRoad) {
    {
        SCOPED_TRACE("information pages");
        Session s({"--simulate-date=1980-01-01T12:00"});
        ASSERT_TRUE(toCorrectionScreen(s));
        s.press(Key::F1);
        ASSERT_TRUE(waitingWith(s, "Released \"as-is\""));
        s.press(Key::CtrlC);
        ASSERT_TRUE(waitingWith(s, "WARNING! INVALID DATE!"));
    }
    {
        SCOPED_TRACE("time screen: it closes, and the Exit road's own question answers no");
        // The year 2000 is a good date, shown the correction screens through /D, so Exit asks
        // about the time instead of warning of an invalid date.
        Session s({"--simulate-date=2000-06-01T12:00", "/D"});
        ASSERT_TRUE(alarmWaiting(s));
        s.press(Key::Enter);
        ASSERT_TRUE(waitingWith(s, "Date Error:"));
        s.press(Key::CtrlC);
        ASSERT_TRUE(waitingWith(s, "Change System Time?"));
        s.press(Key::Enter);
        ASSERT_TRUE(waitingWith(s, "Enter New Time:"));
        s.press(Key::CtrlC);
        ASSERT_TRUE(s.waitForTextGone("Enter New Time:"));
        // Asks for the title and a sleeping program, not for the cursor's place in the date field.
        ASSERT_TRUE(s.waitUntil([&] { return s.screenContains(CorrectionTitle) && programAsleep(s.pid()); },
                                "back on the correction screen"));
        // Declining the time change on the way out would bring this question next; leaving the
        // time screen by Ctrl+C must not.
        EXPECT_FALSE(s.screenContains("Quit Program?"));
    }
}

// A printout or banner that cannot be written says so once and ends with 1, the terminal
// untouched; the good date's banner into a pipe nobody reads no longer kills the program.
TEST(ConsoleRoads, AStandardOutputThatCannotBeWrittenIsReportedWithExitCodeOne) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        bool closedPipe;  // else /dev/full
    };
    // Printout and banner are each tried against both failing outputs, since /P takes a different
    // path from a plain run on a good date.
    const Case cases[] = {
        {"printout to a full disk", {"--simulate-date=2000-06-01T12:00", "/P"}, false},
        {"banner to a full disk", {"--simulate-date=2000-06-01T12:00"}, false},
        {"printout to a pipe nobody reads", {"--simulate-date=2000-06-01T12:00", "/P"}, true},
        {"banner to a pipe nobody reads", {"--simulate-date=2000-06-01T12:00"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SessionOptions options;
        options.captureStderr = true;
        if (c.closedPipe) {
            options.stdoutToClosedPipe = true;
        } else {
            options.stdoutPath = "/dev/full";
        }
        Session s(c.args, options);
        // Waiting for the end first lets standard error be read complete.
        EXPECT_EQ(s.waitForExit(10s), 1) << s.standardError();
        const std::string err = s.standardError();
        EXPECT_EQ(err.rfind(FailedOutputLine, 0), 0u) << err;
        EXPECT_EQ(linesOf(err), 1) << err;
        // A full device fails with ENOSPC and an unread pipe with EPIPE. The second can be
        // reported only if SIGPIPE has not ended the program first.
        EXPECT_NE(err.find(c.closedPipe ? "Broken pipe" : "No space left on device"), std::string::npos) << err;
        EXPECT_TRUE(s.terminalSettingsRestored());
        // Even control sequences would show up here, so the program must not have touched the
        // terminal at all.
        EXPECT_EQ(s.output(), "") << "nothing on the terminal";
    }
}

}  // namespace
}  // namespace calward::e2e
