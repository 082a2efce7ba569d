// The correction against the machine's real clock, which the tests may only ever fail to set.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "flow/startup.hpp"
#include "platform/linux/linux_clock.hpp"
#include "support/clock_privilege.hpp"
#include "support/correction_run.hpp"
#include "support/simulated_platform.hpp"
#include "ui/key_codes.hpp"

namespace calward {
namespace {

using testing::SimulatedPlatform;

// The real clock, refused for want of the privilege: the read-back finds the old date and the
// correction screen reports the failure.
TEST(RealClockCorrection, ARefusedSettingIsReportedByTheReadBack) {
    if (testing::holdsClockPrivilege()) {
        GTEST_SKIP() << "runs only without CAP_SYS_TIME (scripts/test drops it), so it can never move this clock";
    }
    SimulatedPlatform machine;
    testing::resetProgramState(machine);
    platform::LinuxClock realClock;
    platform::install(platform::Platform{&machine, &realClock, &machine, &machine});
    platform::CalendarDate today = realClock.readDate();
    // Limits around the real year, so the demonstration road and the date attempted are the
    // same in every year this test may run.
    const std::string year = std::to_string(today.year);
    machine.tail = "/D /L:" + year + " /U:" + year;
    testing::Script script(machine);
    script.toCorrectionScreen(2, 1);  // the two limits in effect
    const std::string attempted = today.month == 6 ? "07/15/" + year : "06/15/" + year;
    script.type(attempted).press(Key::Enter);
    script.press(Key::Enter);   // "Set Date?": yes, refused by the kernel
    script.press(Key::Enter);   // "ERROR!": continue
    script.press(Key::Escape);  // "Try again?": no, the correction ends
    runProgram();

    const testing::View* failure = script.find("ERROR!");
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->lines[0], "ERROR: Date did not set correctly! You may need to");
    const std::string shown = (today.month == 6 ? " 7/15/" : " 6/15/") + year;
    EXPECT_EQ(failure->lines[2].rfind("Attempted: " + shown + ", Prior: ", 0), 0u) << failure->lines[2];
    EXPECT_EQ(testing::nameOf(script.seen().back()), "Try again?");
    EXPECT_EQ(realClock.readDate().year, today.year);
    EXPECT_EQ(machine.exitCode, std::optional<int>(0));
}

}  // namespace
}  // namespace calward
