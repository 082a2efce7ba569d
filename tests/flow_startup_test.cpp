/*
 * Runs the whole program on a simulated machine to check what start-up decides and what it leaves
 * behind. Version and date are set after the program state is reset and before runProgram(); the
 * results are then read from the machine's output and exit code, or from the shared state. The
 * dates lie within the limits, so no keys are queued.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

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
    // The major number decides first: 4.0 passes although its minor number is below 30. 3.29 and
    // 3.30 sit on either side of the limit.
    const Case cases[] = {{1, 0, true},   {2, 11, true}, {3, 0, true},  {3, 29, true},
                          {3, 30, false}, {4, 0, false}, {7, 10, false}};
    for (const Case& c : cases) {
        SimulatedPlatform machine;
        testing::resetProgramState(machine);
        machine.version = {c.major, c.minor};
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
    // Planted after the reset, so the 52 blanks found later must come from the run itself.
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
    // The text keeps a width of 18: the September date fills it, and October's 16 characters get
    // two blanks.
    EXPECT_EQ(TodayText.view(), "October 31, 1999  ");
}

}  // namespace
}  // namespace calward
