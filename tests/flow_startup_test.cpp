/*
 * Runs the whole program on a simulated machine and checks how it starts: the version it demands,
 * the shared texts it settles, and how it reports unusable options of its own. Each run is
 * prepared by resetProgramState or start, because the program's records are globals shared by all
 * runs in the process. Clock, version, boot flag and keys are then set, and runProgram plays them
 * through. The outcome is read from the machine's output, log and exit code, or from those
 * globals.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/program_settings.hpp"
#include "flow/startup.hpp"
#include "support/correction_run.hpp"
#include "support/simulated_platform.hpp"
#include "ui/dialog_lines.hpp"
#include "ui/key_codes.hpp"

namespace calward {
namespace {

using testing::SimulatedPlatform;

TEST(StartUp, RefusesAnOperatingSystemBelowVersionThreeThirty) {
    struct Case {
        int major, minor;
        bool refused;
    };
    // The major number decides first and the minor only on a tie: 3.29 is refused and 3.30
    // accepted, while 4.0 passes although its minor is below 30.
    const Case cases[] = {{1, 0, true},   {2, 11, true}, {3, 0, true},  {3, 29, true},
                          {3, 30, false}, {4, 0, false}, {7, 10, false}};
    for (const Case& c : cases) {
        SimulatedPlatform machine;
        testing::resetProgramState(machine);
        machine.version = {c.major, c.minor};
        // The last day within the default limits, so an accepted version ends at the banner with
        // exit code 0 and needs no key.
        machine.setNow(2030, 12, 31);
        runProgram();
        // Compared byte for byte, including the line end, which is newline first and then carriage
        // return.
        const std::string refusal = "This Program Requires MS-DOS Version 3.3 Or Greater.\n\r";
        if (c.refused) {
            EXPECT_EQ(machine.err, refusal) << c.major << "." << c.minor;
            EXPECT_EQ(machine.out, "") << "nothing else happens";
            EXPECT_EQ(machine.exitCode, std::optional<int>(1));
        } else {
            EXPECT_EQ(machine.err, "") << c.major << "." << c.minor;
            EXPECT_EQ(machine.exitCode, std::optional<int>(0)) << "a good date ends with the banner";
        }
    }
}

TEST(StartUp, SettlesTheRecordAndTheSharedTexts) {
    SimulatedPlatform machine;
    testing::resetProgramState(machine);
    // Written after the reset, so it is the run itself that must replace it with the 52 blanks
    // checked below.
    DialogLine1 = "left over";
    machine.setNow(1999, 9, 30);
    runProgram();
    EXPECT_EQ(TodayText.view(), "September 30, 1999");
    EXPECT_EQ(ProgramSettings.LowerYearLimit.view(), "1999");
    EXPECT_EQ(ProgramSettings.UpperYearLimit.view(), "2030");
    EXPECT_EQ(ProgramSettings.InfoPageCount.view(), "7");
    EXPECT_EQ(DialogLine1.view(), std::string(52, ' '));

    SimulatedPlatform october;
    testing::resetProgramState(october);
    october.setNow(1999, 10, 31);
    runProgram();
    // Padded to 18 characters, the length of "September 30, 1999"; this date alone takes 16, hence
    // the two blanks.
    EXPECT_EQ(TodayText.view(), "October 31, 1999  ");
}

// The whole line as standard error shows it. The log holds the same text without the leading
// "calward: " and the newline, which is why the test adds both before comparing.
const std::string LowerRefused =
    "calward: the Lower Year Limit override /L:20x6 is unusable since it is non-numeric: ignored; limits in effect "
    "1999-2030 (limits from the defaults)\n";
const std::string UpperRefused =
    "calward: the Upper Year Limit override /U:2079 is too high (beyond 2079): ignored; limits in effect 1999-2030 "
    "(limits from the defaults)\n";

bool namesHold(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// At boot nothing but the alarm, and what a key that answered it leads to, waits for a key: the
// notices of calward's own options are lines at the end of the run, whatever road it takes, after
// the banner or the alarm. The script holds exactly the keys each road needs without the notices.
TEST(StartUp, AtBootNoNoticeOfItsOwnOptionsWaitsOnAnyRoad) {
    struct Case {
        const char* name;
        int year;
        std::function<void(testing::Script&)> keys;
        int exitCode;
    };
    const Case cases[] = {
        {"good date", 2030, [](testing::Script&) {}, 0},
        {"Escape at the alarm", 1980, [](testing::Script& s) { s.press(Key::Escape); }, 1},
        {"the correction screen", 1980, [](testing::Script& s) { s.toCorrectionScreen().exitWithBadDate(); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimulatedPlatform machine;
        testing::start(machine, "/L:20x6 /U:2079", c.year, 6, 15);
        // The switch between the two behaviours: set before the run, it turns the notices into
        // lines, while the test by hand below leaves it alone and gets the dialog.
        machine.boot = true;
        testing::Script script(machine);
        c.keys(script);
        runProgram();

        EXPECT_FALSE(namesHold(script.names(), "CALWARD Message: Lower Year Limit Error"));
        EXPECT_FALSE(namesHold(script.names(), "CALWARD Message: Upper Year Limit Error"));
        // Together with the next check this pins the number of waits exactly: no key was left
        // over, and none was asked for beyond the script.
        EXPECT_EQ(machine.pendingSteps(), 0u);
        EXPECT_EQ(machine.readsWhenScriptEmpty, 0) << "nothing else waited";
        EXPECT_EQ(machine.err, LowerRefused + UpperRefused) << "one line each, at the end";
        // The two notices, lower limit first, and then the run's own line. An ASSERT, because the
        // lines are indexed below.
        ASSERT_EQ(machine.log.size(), 3u);
        EXPECT_EQ("calward: " + machine.log[0].text + "\n", LowerRefused);
        EXPECT_EQ("calward: " + machine.log[1].text + "\n", UpperRefused);
        EXPECT_EQ(machine.exitCode, std::optional<int>(c.exitCode));
    }
}

// A person running calward by hand gets the notice as its dialog, which waits for Ok.
TEST(StartUp, ByHandTheNoticeOfItsOwnOptionsIsItsDialog) {
    SimulatedPlatform machine;
    testing::start(machine, "/L:20x6", 2030, 6, 15);
    testing::Script script(machine);
    // The only key, meant for the dialog's Ok: 2030-06-15 is a good date, so no alarm asks for
    // another.
    script.press(Key::Enter);
    runProgram();
    EXPECT_EQ(script.names(), std::vector<std::string>{"CALWARD Message: Lower Year Limit Error"});
    EXPECT_EQ(machine.pendingSteps(), 0u);
    // The dialog takes the place of the line on standard error, and of the one in the log too.
    EXPECT_EQ(machine.err, "");
    EXPECT_EQ(machine.log.size(), 1u) << "the run's own line only";
    EXPECT_EQ(machine.exitCode, std::optional<int>(0));
}

}  // namespace
}  // namespace calward
