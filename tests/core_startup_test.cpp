/*
 * Runs the whole program through runProgram and checks the version gate, the texts settled at the
 * start and a date correction that the clock refuses. Each run is prepared first, with the state
 * reset and the clock, version or keys set, and is then judged by what the machine recorded and by
 * the shared texts. The last test replaces the simulated clock with the real one, so it depends on
 * the privileges and the date of the system it runs on.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "core/program_settings.hpp"
#include "core/startup.hpp"
#include "platform/linux_clock.hpp"
#include "support/correction_run.hpp"
#include "support/simulated_platform.hpp"
#include "ui/dialog_lines.hpp"
#include "ui/key_codes.hpp"
#include "support/clock_privilege.hpp"

namespace calward {
namespace {

using testing::SimulatedPlatform;

TEST(StartUp, RefusesAnOperatingSystemBelowVersionThreeThirty) {
    struct Case {
        int major, minor;
        bool refused;
    };
    // Major and minor have to be judged together: 4.0 passes although its minor number is below
    // 30, and 3.29 just fails.
    const Case cases[] = {{1, 0, true}, {2, 11, true}, {3, 0, true}, {3, 29, true},
                          {3, 30, false}, {4, 0, false}, {7, 10, false}};
    for (const Case& c : cases) {
        SimulatedPlatform machine;
        testing::resetProgramState(machine);
        machine.version = {c.major, c.minor};
        // The last day of the default upper year still counts as a good date, so accepted versions
        // finish without asking for a correction.
        machine.setNow(2030, 12, 31);
        runProgram();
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
    // Filled beforehand so that the 52 blanks expected below prove that the run clears the line.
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
    // The field holds 18 characters, the length of "September 30, 1999", so this shorter date ends
    // in two blanks.
    EXPECT_EQ(TodayText.view(), "October 31, 1999  ");
}


// The real clock, refused for want of the privilege: the read-back finds the old date and the
// correction screen reports the failure.
TEST(RealClockCorrection, ARefusedSettingIsReportedByTheReadBack) {
    if (testing::holdsClockPrivilege()) {
        GTEST_SKIP() << "runs only without CAP_SYS_TIME (scripts/test drops it), so it can never move this clock";
    }
    SimulatedPlatform machine;
    testing::resetProgramState(machine);
    platform::LinuxClock realClock;
    // Only the clock entry is real. The other three still point to the simulated machine, which
    // supplies the tail and records the exit code.
    platform::install(platform::Platform{&machine, &realClock, &machine, &machine});
    platform::CalendarDate today = realClock.readDate();
    if (today.year < 1999 || today.year > 2029) GTEST_SKIP() << "needs a real date within the default limits";
    machine.tail = "/D";
    // The whole dialogue is queued before runProgram starts, so the keys must stand in the order
    // in which the screens ask for them.
    testing::Script script(machine);
    script.toCorrectionScreen(0, 1);
    script.type("06/15/2001").press(Key::Enter);
    script.press(Key::Enter);   // "Set Date?": yes, refused by the kernel
    script.press(Key::Enter);   // "ERROR!": continue
    script.press(Key::Escape);  // "Try again?": no, the correction ends
    runProgram();

    const testing::View* failure = script.find("ERROR!");
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->lines[0], "ERROR: Date did not set correctly! You may need to");
    // Only the beginning is compared, because the prior date that follows is the real one. The
    // month typed as "06" is shown with a blank in place of its zero.
    EXPECT_EQ(failure->lines[2].rfind("Attempted:  6/15/2001, Prior: ", 0), 0u) << failure->lines[2];
    EXPECT_EQ(testing::nameOf(script.seen().back()), "Try again?");
    // Comparing the year alone lets an ordinary midnight pass during the run without failing the
    // test.
    EXPECT_EQ(realClock.readDate().year, today.year);
    EXPECT_EQ(machine.exitCode, std::optional<int>(0));
}

}  // namespace
}  // namespace calward
