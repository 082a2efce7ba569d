/*
 * Runs the whole program through runProgram on a simulated machine and checks the road it took by
 * what is left behind: output, standard error, screen, tones, exit code and the moment the console
 * was taken. A test prepares the machine with start, queues the waits and keys the run will meet,
 * and then calls runProgram, so the script must be complete before that call. Callbacks queued
 * among those steps look at the machine in the middle of the run. Program settings live outside
 * the machine, which is why start resets them for a new case.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/information_text.hpp"
#include "core/program_settings.hpp"
#include "flow/console_output.hpp"
#include "flow/startup.hpp"
#include "support/console_text.hpp"
#include "support/simulated_platform.hpp"
#include "ui/key_codes.hpp"
#include "ui/screen_layer.hpp"

namespace calward {
namespace {

using testing::countOf;
using testing::SimulatedPlatform;

const std::string AlarmLine1 = "  --[ WARNING: BIOS date NOT within acceptable parameters: ";
// Corner, 77 line characters and corner make a frame 79 columns wide in the PC character set. The
// leading line break belongs to the banner, so a match at position 0 means nothing was written
// before it.
const std::string BannerTop = "\r\n\xDA" + std::string(77, '\xC4') + "\xBF\r\n";
const std::string ClosingLine = "  -------[ BIOS date within acceptable parameters: ";
const std::string Pause = " Press any key to continue...";

struct Date {
    int year, month, day;
};

// The reset comes first, so that it cannot undo the command tail and the date set after it.
void start(SimulatedPlatform& machine, const char* tail, Date today) {
    testing::resetProgramState(machine);
    machine.tail = tail;
    machine.setNow(today.year, today.month, today.day);
}

// Answers the console's pauses, each after a quiet moment so that no flush takes the key.
void answerPauses(
    SimulatedPlatform& machine, int count, const std::function<void()>& onPause = [] {}) {
    // One round is three steps: the callback runs when the program gets to the wait, then comes
    // the quiet time, then the key. A callback therefore sees the state before its pause is
    // answered.
    for (int i = 0; i < count; ++i) {
        machine.then(onPause);
        machine.pause(10);
        machine.key(' ');
    }
}

void answerAlarmWithEscape(SimulatedPlatform& machine) {
    machine.pause(10);
    machine.key(Key::Escape);
}

// Rows count from 1. The search stays inside one row, so a text wrapped over two rows is not
// found.
bool onScreen(const SimulatedPlatform& machine, std::string_view text) {
    for (int row = 1; row <= 25; ++row) {
        if (machine.rowText(row).find(text) != std::string::npos) return true;
    }
    return false;
}

TEST(MainFlow, AGoodDateLeavesTheBannerAndExitCodeZero) {
    struct Case {
        const char* tail;
        Date today;
        const char* range;  // banner line 6
    };
    // The default limits are inclusive: the first day of 1999 and the last day of 2030 both pass.
    // 2039 lies beyond the default 2030, so that case passes only if /U:2040 took effect.
    const Case cases[] = {
        {"", {2030, 12, 31}, "1999 to 2030"},
        {"", {1999, 1, 1}, "1999 to 2030"},
        {"", {2015, 6, 15}, "1999 to 2030"},
        {"/U:2040", {2039, 3, 1}, "1999 to 2040"},
        {"/L:2000 /U:2030", {2000, 1, 1}, "2000 to 2030"},
        {"/X /P", {2012, 2, 29}, "1999 to 2030"},  // a mode switch counts only in argument 1
    };
    for (const Case& c : cases) {
        SimulatedPlatform machine;
        start(machine, c.tail, c.today);
        runProgram();

        // The exit code is optional, so a run that never set one fails here instead of passing as
        // zero.
        EXPECT_EQ(machine.exitCode, std::optional<int>(0)) << c.tail;
        // Searching backwards from position 0 can match only at the very start, so this means
        // "begins with".
        EXPECT_EQ(machine.out.rfind(BannerTop, 0), 0u) << c.tail;
        testing::ConsoleText text = testing::splitConsoleText(machine.out);
        // Must stop the test on a mismatch, since the next check indexes into the lines.
        ASSERT_EQ(text.lines.size(), 24u) << c.tail;
        EXPECT_NE(text.lines[5].find(c.range), std::string::npos) << c.tail << ": " << text.lines[5];
        EXPECT_EQ(machine.out.find(AlarmLine1), std::string::npos) << c.tail;
        EXPECT_TRUE(machine.tones.empty()) << c.tail;
        EXPECT_TRUE(machine.consoleTaken.empty()) << c.tail << ": a good date leaves the boot's console alone";
    }
}

TEST(MainFlow, TheBannerCarriesTodayAsMainTookIt) {
    SimulatedPlatform machine;
    start(machine, "", {1999, 10, 31});
    runProgram();
    testing::ConsoleText text = testing::splitConsoleText(machine.out);
    ASSERT_EQ(text.lines.size(), 24u);
    // "October 31, 1999" has 16 characters and is followed by two blanks of its own, then 13 of
    // the banner up to the right border. A change in the date's padding would shift that border.
    EXPECT_NE(text.lines[4].find(": October 31, 1999  " + std::string(13, ' ') + "\xBA"), std::string::npos)
        << text.lines[4];
    EXPECT_EQ(TodayText.view(), "October 31, 1999  ");
}

TEST(MainFlow, PrintoutIsAllThatAPrintRunWritesWhateverTheDate) {
    struct Case {
        const char* tail;
        Date today;
    };
    // The dates lie below, above and inside the limits in force, so a date check that slipped into
    // the print road would show up as an alarm or another exit code.
    const Case cases[] = {
        {"/P", {1980, 1, 1}},
        {"/p", {2031, 1, 1}},
        {"/P /L:2000", {1999, 6, 1}},  // overrides are settled, their notices never shown
        {"/P /L:1999 /U:ABCD", {2010, 6, 1}},
        {"/P", {2015, 6, 15}},
    };
    // The expected text comes from calling the printout writer directly. Comparing the whole
    // output with it rules out a banner, an alarm or a closing line around the printout.
    SimulatedPlatform reference;
    testing::resetProgramState(reference);
    writeInformationPrintout();
    const std::string printout = reference.out;

    for (const Case& c : cases) {
        SimulatedPlatform machine;
        start(machine, c.tail, c.today);
        runProgram();

        EXPECT_EQ(machine.exitCode, std::optional<int>(0)) << c.tail;
        EXPECT_EQ(machine.out, printout) << c.tail;
        EXPECT_TRUE(machine.tones.empty()) << c.tail;
        EXPECT_EQ(machine.readsWhenScriptEmpty, 0) << c.tail << ": nothing waited for a key";
        EXPECT_FALSE(machine.fullScreen) << c.tail << ": no screen, no notice";
        EXPECT_TRUE(machine.consoleTaken.empty()) << c.tail;
    }
}

TEST(MainFlow, ListingWithAGoodDateEndsWithTheClosingLines) {
    SimulatedPlatform machine;
    start(machine, "/?", {2030, 12, 31});
    int waits = 0;
    answerPauses(machine, 7, [&] { ++waits; });
    runProgram();

    EXPECT_EQ(machine.exitCode, std::optional<int>(0));
    EXPECT_EQ(waits, 7);
    // No step is left over, so the run took all seven answers. Together with the counter this
    // fixes the number of waits.
    EXPECT_EQ(machine.pendingSteps(), 0u);
    const std::string& out = machine.out;
    std::size_t lastPage = out.find(", 7 of 7\r\n");
    std::size_t closing = out.find(ClosingLine + "December 31, 2030 ]-------\r\n");
    // A missing text gives npos, the largest value, and would pass as "later" in the order check
    // below. Both positions must be proven first.
    ASSERT_NE(lastPage, std::string::npos);
    ASSERT_NE(closing, std::string::npos);
    EXPECT_LT(lastPage, closing);
    EXPECT_TRUE(out.ends_with("End of CALWARD Program Information" + std::string(20, ' ') + "\xB3\r\n \xC0" +
                              std::string(76, '\xC4') + "\xD9\r\n\r\n"));
    // One pause more than in the listing with a bad date, which goes from the last page to the
    // alarm after six.
    EXPECT_EQ(countOf(out, Pause), 7u);
    EXPECT_EQ(out.find(AlarmLine1), std::string::npos);
    EXPECT_EQ(out.find(BannerTop), std::string::npos);
}

TEST(MainFlow, WithoutATerminalEachSkippedErrorOrWarningLeavesOneLineOnStandardError) {
    struct Case {
        const char* tail;
        // The dialog's text made into one line: its ';' breaks are gone and double blanks are
        // single, so "non-numeric.;  Using" becomes "non-numeric. Using".
        std::vector<std::string> lines;  // on standard error, in order
    };
    // From June 1 to the new year is 30+31+31+30+31+30+31 = 214 days. The value 201 is reported
    // with the blank that fills it to four characters, and an escape byte appears as '?', so it
    // cannot act on the terminal.
    const Case cases[] = {
        {"", {}},
        {"/L:2000", {}},  // in effect: nothing was refused
        {"/L:1999",
         {"calward: CALWARD Error: The Lower Year Limit override value \"1999\" (specified by command line: CALWARD "
          "/L:1999) is not greater than 1999, the year this program was compiled. Using default Lower Year Limit of "
          "1999."}},
        {"/L:201 /U:2079",
         {"calward: CALWARD Error: The Lower Year Limit override value \"201 \" (specified by command line: CALWARD "
          "/L:201 ) is not greater than 1999, the year this program was compiled. Using default Lower Year Limit of "
          "1999.",
          "calward: CALWARD Error: The Upper Year Limit Override value \"2079\" (specified by command line: CALWARD "
          "/U:2079) is too high (beyond 2079). Using default Upper Year Limit of 2030."}},
        {"/U:2026",
         {"calward: CALWARD Program: Upper Year Limit Override value (2026), specified by command line: CALWARD "
          "/U:2026, will cause a date error in 214 days when the new year arrives. See Program Information for "
          "details. (CALWARD /?)"}},
        {"\"/L:\x1b[2J\"",
         {"calward: CALWARD Error: The Lower Year Limit override value \"?[2J\" (specified by command line: CALWARD "
          "/L:?[2J) is unusable since it is non-numeric. Using default Lower Year Limit of 1999."}},
    };
    for (const Case& c : cases) {
        SimulatedPlatform machine;
        start(machine, c.tail, {2026, 6, 1});
        machine.terminalAvailable = false;
        runProgram();
        std::string expected;
        for (const std::string& line : c.lines) expected += line + "\n";
        EXPECT_EQ(machine.err, expected) << c.tail;
        EXPECT_EQ(machine.exitCode, std::optional<int>(0)) << c.tail;
        EXPECT_NE(machine.out.find(BannerTop), std::string::npos) << c.tail;
        if (!c.lines.empty()) {
            EXPECT_EQ(machine.framesPresented, 0) << c.tail << ": the line instead of the dialog";
        }
    }
    // With a terminal the dialogs say it, and standard error stays quiet.
    SimulatedPlatform machine;
    start(machine, "/L:1999", {2026, 6, 1});
    machine.pause(10);
    machine.key(Key::Enter);
    runProgram();
    EXPECT_EQ(machine.err, "");
    EXPECT_GT(machine.framesPresented, 0);
}

TEST(MainFlow, AnInEffectOverrideIsShownBeforeTheBanner) {
    SimulatedPlatform machine;
    start(machine, "/L:2000 /U:2030", {2005, 5, 5});
    // Left empty until the callback runs, which tells "no notice waited" apart from "nothing had
    // been written yet".
    std::optional<std::string> outAtNotice;
    bool lowerNoticeShown = false;
    // Runs at the first wait. Finding the lower limit's title there also shows that its notice
    // comes before the upper one's.
    machine.then([&] {
        outAtNotice = machine.out;
        lowerNoticeShown = onScreen(machine, "Lower Year Limit Override = 2000");
    });
    runProgram();

    ASSERT_TRUE(outAtNotice.has_value()) << "no notice waited";
    EXPECT_TRUE(lowerNoticeShown);
    EXPECT_EQ(*outAtNotice, "");
    EXPECT_EQ(machine.exitCode, std::optional<int>(0));
    EXPECT_NE(machine.out.find("( Year is in the range 2000 to 2030, "), std::string::npos);
    EXPECT_EQ(machine.out.rfind(BannerTop, 0), 0u);
}

TEST(MainFlow, WindowsSwitchesTheMouseOffBeforeAnythingElse) {
    struct Case {
        const char* windir;  // nullptr: not set
        const char* tail;
        bool mouseAtFirstWait;
    };
    const Case cases[] = {
        {"C:\\WINDOWS", "/L:2000", false},
        {"C:\\WINDOWS", "/?", false},
        {"   ", "/L:2000", true},  // blank is no value
        {nullptr, "/L:2000", true},
    };
    for (const Case& c : cases) {
        SimulatedPlatform machine;
        start(machine, c.tail, {2005, 5, 5});
        if (c.windir != nullptr) machine.env["windir"] = c.windir;
        std::optional<bool> mouseAtFirstWait;
        // Queued ahead of the listing's answers, so the mouse state is read at the first wait of
        // either road.
        machine.then([&] { mouseAtFirstWait = mouseEnabled(); });
        if (std::string_view(c.tail) == "/?") answerPauses(machine, 7);
        runProgram();

        ASSERT_TRUE(mouseAtFirstWait.has_value()) << c.tail;
        EXPECT_EQ(*mouseAtFirstWait, c.mouseAtFirstWait) << c.tail;
        EXPECT_EQ(mouseEnabled(), c.mouseAtFirstWait) << c.tail;
        EXPECT_EQ(machine.exitCode, std::optional<int>(0)) << c.tail;
    }
}

TEST(MainFlow, WindowsSwitchesTheMouseOffOnTheRoadsWithoutWaitsToo) {
    // Neither road has a wait where a callback could look, so the mouse state is read after the
    // run.
    for (const char* tail : {"", "/P"}) {
        SimulatedPlatform machine;
        start(machine, tail, {2005, 5, 5});
        machine.env["windir"] = "C:\\WINDOWS";
        runProgram();
        EXPECT_FALSE(mouseEnabled()) << tail;
        EXPECT_EQ(machine.exitCode, std::optional<int>(0)) << tail;
    }
}

TEST(MainFlow, ABadDateOrDemonstrationRaisesTheAlarm) {
    struct Case {
        const char* tail;
        Date today;
    };
    // Most dates sit one day outside a limit, default or overridden, such as 1999-12-31 against
    // /L:2000. With /D a good date raises the alarm as well, and the letter's case does not
    // matter.
    const Case cases[] = {
        {"", {1998, 12, 31}},      {"", {1980, 1, 1}},    {"", {2031, 1, 1}},   {"/L:2000", {1999, 12, 31}},
        {"/U:2010", {2011, 1, 1}}, {"/D", {2015, 6, 15}}, {"/d", {1980, 1, 1}},
    };
    for (const Case& c : cases) {
        SimulatedPlatform machine;
        start(machine, c.tail, c.today);
        answerAlarmWithEscape(machine);
        runProgram();

        const std::size_t alarm = machine.out.find(AlarmLine1);
        EXPECT_NE(alarm, std::string::npos) << c.tail;
        EXPECT_EQ(machine.out.find(BannerTop), std::string::npos) << c.tail;
        // Taken once, just before the alarm: nothing of it was written yet.
        ASSERT_EQ(machine.consoleTaken.size(), 1u) << c.tail;
        // The recorded value is a position in the output, so it can be compared with where the
        // alarm text begins.
        EXPECT_LE(machine.consoleTaken[0], alarm) << c.tail;
        EXPECT_EQ(machine.exitCode, std::optional<int>(1)) << c.tail << ": Escape at the alarm";
    }
}

TEST(MainFlow, ListingWithABadDateGoesOnToTheAlarm) {
    SimulatedPlatform machine;
    start(machine, "/?", {1980, 1, 1});
    // Six keys for the pages, then Escape for the alarm; the order of these two calls is the order
    // in which the run uses them.
    answerPauses(machine, 6);
    answerAlarmWithEscape(machine);
    runProgram();

    const std::string& out = machine.out;
    std::size_t lastPage = out.find(", 7 of 7\r\n");
    std::size_t alarm = out.find(AlarmLine1);
    ASSERT_NE(lastPage, std::string::npos);
    ASSERT_NE(alarm, std::string::npos);
    EXPECT_LT(lastPage, alarm);
    EXPECT_EQ(out.find(ClosingLine), std::string::npos);
    EXPECT_EQ(countOf(out, Pause), 6u);
    // Not for the listing's pages: only the alarm needs the console to itself.
    ASSERT_EQ(machine.consoleTaken.size(), 1u);
    EXPECT_GT(machine.consoleTaken[0], lastPage);
    EXPECT_EQ(machine.exitCode, std::optional<int>(1));
}

}  // namespace
}  // namespace calward
