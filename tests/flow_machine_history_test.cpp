// The machine's history on whole runs: a clock reset inside the years is caught, the guard
// outlives 2030, a person still has the last word, and a file of no use never raises an alarm.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "flow/startup.hpp"
#include "support/correction_run.hpp"
#include "support/simulated_platform.hpp"
#include "ui/key_codes.hpp"

namespace calward {
namespace {

using platform::LogPriority;
using testing::Script;
using testing::SimulatedPlatform;
using testing::start;
using LogLine = SimulatedPlatform::LogLine;

// The tests for an unusable file and for a failed write build their expected lines from this path
// and compare the text whole, so it has to match the path the program reports.
const std::string HistoryName = "/var/lib/calward/last-good-date";

// A machine that keeps its history, the file holding `file` (none: no file yet).
void keepHistory(SimulatedPlatform& machine, std::optional<std::string> file) {
    // The flag and the file are set apart because they mean different things. With the flag up and
    // no file, a good date starts a history. With a file but the flag down, the file is neither
    // used nor written, as the last test here shows.
    machine.historyKept = true;
    machine.historyFile = std::move(file);
}

// A board whose hardware clock lost its years, the init system having set the system clock to
// its own build date meanwhile.
void resetHardwareClock(SimulatedPlatform& machine, const char* tail) {
    // The system clock gets a good date, 2026-03-02, and only the hardware clock is then moved
    // back, so an alarm on this machine has to name the hardware clock.
    start(machine, tail, 2026, 3, 2, 8, 0);
    // The year 2000 lies inside the default limits 1999-2030. Only the history of 2026 can make
    // this date a bad one, which is what the tests using this machine rely on.
    machine.setHardwareClock(2000, 1, 1, 8, 0);
    keepHistory(machine, "2026-03-01\n");
}

// The history's year becomes the lower limit and the upper one lies 15 years on: a history of
// 2026-03-01 gives 2026-2041.
TEST(MachineHistory, AClockResetInsideTheDefaultYearsRaisesTheAlarmWithTheHistorysLimits) {
    SimulatedPlatform machine;
    resetHardwareClock(machine, "");
    Script script(machine);
    script.press(Key::Escape);
    runProgram();
    EXPECT_NE(machine.out.find("A date other than the years 2026-2041 was reported!"), std::string::npos)
        << machine.out;
    EXPECT_EQ(machine.exitCode, 1);
    // The log is compared as a whole, so a second line would fail the test too. Priority follows
    // the outcome: Error when the alarm is left with Escape, Warning after a correction, Info for
    // a date that was good at once.
    EXPECT_EQ(machine.log, (std::vector<LogLine>{{LogPriority::Error,
                                                  "hardware clock 2000-01-01 outside 2026-2041: left with Escape at "
                                                  "the alarm; limits from the history of 2026-03-01"}}));
    EXPECT_EQ(machine.err, "");
    // The rejected date must not reach the file. If 2000-01-01 were stored, the next boot would
    // take its limits from it and accept the reset clock.
    EXPECT_TRUE(machine.historyWrites.empty());
}

// Nothing keeps the system clock at a floor (sysvinit, busybox, a container): the clock reset
// to 2000 is caught by the history, which the alarm leaves as it was.
TEST(MachineHistory, AHistoryFarAheadOfTheClockIsTrustedAndOutlivesTheAlarm) {
    SimulatedPlatform machine;
    // The last test boots with this same date and no history and gets exit code 0, so the alarm
    // here comes from the history alone. Its year 2027 gives 2027-2042.
    start(machine, "", 2000, 1, 1, 8, 0);
    keepHistory(machine, "2027-01-04\n");
    Script script(machine);
    script.press(Key::Escape);
    runProgram();
    EXPECT_NE(machine.out.find("A date other than the years 2027-2042 was reported!"), std::string::npos)
        << machine.out;
    EXPECT_EQ(machine.exitCode, 1);
    EXPECT_EQ(machine.err, "") << "the history is no fault of its own";
    EXPECT_EQ(machine.log, (std::vector<LogLine>{{LogPriority::Error,
                                                  "system clock 2000-01-01 outside 2027-2042: left with Escape at "
                                                  "the alarm; limits from the history of 2027-01-04"}}));
    EXPECT_TRUE(machine.historyWrites.empty());
}

// A history that was itself wrong costs one alarm: the person's date, held to the command
// line's limits, mends it, and the next boot is good.
TEST(MachineHistory, AWrongHistoryInTheFutureCostsOneAlarmAndAPersonsCorrectionMendsIt) {
    SimulatedPlatform machine;
    start(machine, "", 2026, 3, 2, 8, 0);
    // Fifteen years on from 2070 would be 2085, but the expected range ends at 2078: the upper
    // limit is capped there.
    keepHistory(machine, "2070-01-01\n");
    Script script(machine);
    // 2026 is far below the alarm's lower limit of 2070. It is accepted because a typed date is
    // held to the lower limit of the command line or the default, here 1999, and not to the
    // history's.
    script.toCorrectionScreen().type("03/02/2026").press(Key::Enter);
    script.press(Key::Enter).press(Key::Enter);  // "Set Date?" yes, "Date Set..." continue
    script.exitWithGoodDate();
    runProgram();
    EXPECT_NE(machine.out.find("A date other than the years 2070-2078 was reported!"), std::string::npos)
        << machine.out;
    const testing::View* screen = script.find("<correction screen>");
    ASSERT_NE(screen, nullptr);
    // The screen still explains the alarm with the history's range, although a date below that
    // range may be typed on it.
    EXPECT_NE(testing::textIn(*screen, 8, 4, 76).find("the year is not between 2070-2078."), std::string::npos);
    EXPECT_NE(script.find("Date Set..."), nullptr);
    EXPECT_EQ(script.find("WARNING! INVALID DATE!"), nullptr);
    EXPECT_EQ(machine.exitCode, 0);
    EXPECT_EQ(machine.err, "");
    // The stored date moves back here, from 2070 to 2026. A correction by a person can do that; a
    // boot that merely finds a good date earlier than the history leaves the file alone.
    EXPECT_EQ(machine.historyWrites, std::vector<std::string>{"2026-03-02\n"});

    // A second machine plays the next boot and is fed the exact text the first one wrote, so this
    // also checks that the written form can be read back. Its limits come from 2026-03-02, giving
    // 2026-2041.
    SimulatedPlatform next;
    start(next, "", 2026, 3, 3, 8, 0);
    keepHistory(next, machine.historyWrites.back());
    runProgram();
    EXPECT_EQ(next.exitCode, 0);
    EXPECT_EQ(next.log, (std::vector<LogLine>{{LogPriority::Info,
                                               "system clock 2026-03-03 within 2026-2041; limits from the history of "
                                               "2026-03-02"}}));
    EXPECT_EQ(next.historyWrites, std::vector<std::string>{"2026-03-03\n"});
}

TEST(MachineHistory, APersonSetsADateBeforeTheHistorysYearAndItBecomesTheHistory) {
    SimulatedPlatform machine;
    resetHardwareClock(machine, "");
    Script script(machine);
    script.toCorrectionScreen().type("06/01/2020").press(Key::Enter);
    script.press(Key::Enter).press(Key::Enter);  // "Set Date?" yes, "Date Set..." continue
    script.exitWithGoodDate();
    runProgram();

    const testing::View* screen = script.find("<correction screen>");
    ASSERT_NE(screen, nullptr);
    EXPECT_NE(testing::textIn(*screen, 8, 4, 76).find("the year is not between 2026-2041."), std::string::npos);
    EXPECT_NE(script.find("Date Set..."), nullptr);
    // The date just set is the history now: leaving does not call it invalid.
    EXPECT_EQ(script.find("WARNING! INVALID DATE!"), nullptr);
    // The correction has to reach the hardware clock, the one that was judged bad, and not just
    // the history file.
    EXPECT_EQ(machine.hardwareDate()->year, 2020);
    EXPECT_EQ(machine.historyWrites, std::vector<std::string>{"2020-06-01\n"});
    EXPECT_EQ(machine.exitCode, 0);
    EXPECT_EQ(machine.log, (std::vector<LogLine>{{LogPriority::Warning,
                                                  "hardware clock 2000-01-01 outside 2026-2041: corrected to "
                                                  "2020-06-01; limits from the history of 2026-03-01"}}));
}

// The two limits on a typed date have different sources. The lower is the default 1999 or the /L:
// value, and the upper is 2041 from the history of 2026-03-01. The cases sit on both sides of each
// edge: 2041 is taken and 2042 refused.
TEST(MachineHistory, ATypedDateIsHeldToTheCommandLineLowerLimitAndTheWidenedUpperOne) {
    struct Case {
        const char* tail;
        const char* typed;
        std::string title;
        std::string secondLine;  // of a rejection
    };
    // 12/31/2025 is the case that separates the two rules: it is below the history's year 2026,
    // yet it gets the question and no error.
    const Case cases[] = {
        {"", "12/31/1998", "ERROR! Invalid Date!", "is not valid, it is less than the year 1999."},
        {"", "01/01/1999", "Set Date?", ""},
        {"", "12/31/2025", "Set Date?", ""},
        {"", "12/31/2041", "Set Date?", ""},
        {"", "01/01/2042", "ERROR! Invalid Date!", "is not valid, it is beyond the year 2041."},
        {"/L:2010", "12/31/2009", "ERROR! Invalid Date!", "is not valid, less than the Override value: 2010."},
        {"/L:2010", "01/01/2010", "Set Date?", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tail) + " " + c.typed);
        SimulatedPlatform machine;
        resetHardwareClock(machine, c.tail);
        Script script(machine);
        // The view is noted straight after Enter, so the last one seen is the program's answer to
        // the typed date. An accepted date stops at the unanswered "Set Date?", which is why no
        // case may write a history.
        script.toCorrectionScreen(std::string(c.tail).empty() ? 0 : 1).type(c.typed).press(Key::Enter).note();
        runProgram();
        ASSERT_FALSE(script.seen().empty());
        const testing::View& answered = script.seen().back();
        EXPECT_EQ(answered.title, c.title);
        if (!c.secondLine.empty()) {
            EXPECT_EQ(answered.lines[1], c.secondLine);
        }
        EXPECT_TRUE(machine.historyWrites.empty()) << "nothing was set";
    }
}

TEST(MachineHistory, AGoodDateMovesTheHistoryForwardAtMostOnceADayAndNeverInAnyDemonstration) {
    struct Case {
        const char* name;
        const char* tail;
        std::optional<std::string> file;
        int year, month, day;
        std::vector<std::string> writes;
    };
    // A write needs a date later than the stored one. An equal or earlier day leaves the file
    // untouched, so several boots on one day write once at most. The 2031 case passes only because
    // the history of 2030 lifts the upper limit above the default 2030.
    const Case cases[] = {
        {"a missing file starts the history", "", std::nullopt, 2026, 3, 1, {"2026-03-01\n"}},
        {"a later day", "", "2026-03-01\n", 2026, 3, 2, {"2026-03-02\n"}},
        {"past 2030 with a history of 2030", "", "2030-12-31\n", 2031, 6, 1, {"2031-06-01\n"}},
        {"the same day again", "", "2026-03-01\n", 2026, 3, 1, {}},
        {"an earlier day is no reason to go back", "", "2026-03-05\n", 2026, 3, 1, {}},
        {"the listing with a good date", "/?", "2026-03-01\n", 2026, 3, 2, {"2026-03-02\n"}},
        {"the printout does not look at the date", "/P", "2026-03-01\n", 2026, 3, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimulatedPlatform machine;
        start(machine, c.tail, c.year, c.month, c.day, 8, 0);
        keepHistory(machine, c.file);
        Script script(machine);
        script.press(Key::Enter, 20);  // the listing's pauses
        runProgram();
        EXPECT_EQ(machine.exitCode, 0);
        EXPECT_EQ(machine.historyWrites, c.writes);
    }

    // The demonstration runs apart from the table because it has to go through the correction
    // screens. Its date is a day later than the history, so an ordinary run would have written it.
    SimulatedPlatform machine;
    start(machine, "/D", 2026, 3, 2, 8, 0);
    keepHistory(machine, "2026-03-01\n");
    Script script(machine);
    script.toCorrectionScreen(0, 1).press(Key::Enter).press(Key::Enter).press(Key::Enter).exitWithGoodDate();
    runProgram();
    // Without this check the empty list of writes would prove little, since a run that never
    // reached the setting of the date would pass as well.
    EXPECT_NE(script.find("Date Set..."), nullptr) << "the demonstration set the date";
    EXPECT_TRUE(machine.historyWrites.empty());
}

TEST(MachineHistory, PastTwentyThirtyTheBannerNamesTheWidenedLimitsAndTheLogTheirSource) {
    SimulatedPlatform machine;
    // The command line's 2040 replaces the 2045 that the history of 2030 would give, while the
    // lower limit still comes from the history. 2031 is beyond the default years, so the date is
    // good only under these limits.
    start(machine, "/U:2040", 2031, 6, 1, 8, 0);
    keepHistory(machine, "2030-12-31\n");
    Script script(machine);
    script.press(Key::Enter);  // the in-effect notice
    runProgram();
    EXPECT_NE(machine.out.find("Year is in the range 2030 to 2040"), std::string::npos) << machine.out;
    EXPECT_EQ(machine.log,
              (std::vector<LogLine>{{LogPriority::Info,
                                     "system clock 2031-06-01 within 2030-2040; lower limit from the history of "
                                     "2030-12-31, upper from the command line"}}));
}

TEST(MachineHistory, AFileOfNoUseIsToldInOneLineAndTakenAsAbsent) {
    struct Case {
        const char* name;
        std::optional<std::string> file;
        std::string unreadable;
        std::string told;  // after "the history <name> "
        std::vector<std::string> writes;
    };
    // A file that cannot be read is left alone, while one that was read but holds no date is
    // overwritten with today's good date. In each case the run falls back to the default limits.
    const Case cases[] = {
        {"not a file", std::nullopt, "is not a regular file", "is not a regular file", {}},
        {"no permission",
         std::nullopt,
         "cannot be opened (Permission denied)",
         "cannot be opened (Permission denied)",
         {}},
        {"garbage, replaced",
         "\x7f"
         "ELF\x02\x01",
         "",
         "does not hold one line YYYY-MM-DD",
         {"2026-03-02\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimulatedPlatform machine;
        start(machine, "", 2026, 3, 2, 8, 0);
        keepHistory(machine, c.file);
        machine.historyUnreadable = c.unreadable;
        runProgram();
        // One text serves both outputs: the error stream adds the program's name in front and the
        // log takes it bare.
        const std::string line = "the history " + HistoryName + " " + c.told + "; going on without it";
        EXPECT_EQ(machine.err, "calward: " + line + "\n");
        // The order counts: the warning about the file comes before the verdict on the date, which
        // then names the defaults as the source of its limits.
        EXPECT_EQ(machine.log,
                  (std::vector<LogLine>{
                      {LogPriority::Warning, line},
                      {LogPriority::Info, "system clock 2026-03-02 within 1999-2030; limits from the defaults"},
                  }));
        EXPECT_EQ(machine.exitCode, 0) << "no alarm of its own";
        EXPECT_EQ(machine.historyWrites, c.writes);
    }
}

TEST(MachineHistory, AFailedWriteIsToldAndChangesNothingElse) {
    SimulatedPlatform machine;
    start(machine, "", 2026, 3, 2, 8, 0);
    // The stored day is one before the clock's, so a write is due. With an equal day none would be
    // tried and the fault below would never show.
    keepHistory(machine, "2026-03-01\n");
    machine.historyWriteFault = "cannot be written: no temporary file in /var/lib/calward (Read-only file system)";
    runProgram();
    const std::string line = "the history " + HistoryName + " " + machine.historyWriteFault;
    EXPECT_EQ(machine.err, "calward: " + line + "\n");
    // The failed write is logged last, after the date has been judged, so it cannot alter the
    // verdict or the exit code.
    EXPECT_EQ(machine.log.back(), (LogLine{LogPriority::Warning, line}));
    EXPECT_EQ(machine.exitCode, 0);
}

TEST(MachineHistory, WithoutTheOptionNothingIsReadOrWrittenAndTheLimitsAreTheDefaults) {
    SimulatedPlatform machine;
    // With the history of 2026 in use this date would raise the alarm; here it passes within
    // 1999-2030, which shows that the file was ignored.
    start(machine, "", 2000, 1, 1, 8, 0);
    machine.historyFile = "2026-03-01\n";  // there, but no history is kept
    runProgram();
    EXPECT_EQ(machine.exitCode, 0);
    EXPECT_TRUE(machine.historyWrites.empty());
    EXPECT_EQ(machine.log,
              (std::vector<LogLine>{
                  {LogPriority::Info, "system clock 2000-01-01 within 1999-2030; limits from the defaults"}}));
}

}  // namespace
}  // namespace calward
