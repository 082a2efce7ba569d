// The whole program on a machine whose hardware clock and system clock disagree: the hardware
// clock is the one judged and named, and a correction sets both.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include <cerrno>

#include "flow/startup.hpp"
#include "linux/fake_kernel_clock.hpp"
#include "platform/linux/linux_clock.hpp"
#include "support/correction_run.hpp"
#include "support/simulated_platform.hpp"
#include "ui/key_codes.hpp"

namespace calward {
namespace {

using testing::Script;
using testing::SimulatedPlatform;
using testing::start;
using testing::textIn;
using testing::View;
using Lines = std::array<std::string, 3>;

bool sameDate(std::optional<platform::CalendarDate> date, int year, int month, int day) {
    return date && date->year == year && date->month == month && date->day == day;
}

// What systemd's clock epoch leaves after a flat battery: the system clock moved forward, the
// hardware clock still at 1980.
void bootAfterClockEpoch(SimulatedPlatform& machine, const char* tail = "") {
    start(machine, tail, 2026, 4, 27, 14, 37);
    machine.setHardwareClock(1980, 1, 1, 9, 0);
}

TEST(TwoClocks, TheAlarmAndTheScreensNameTheHardwareClockAndACorrectionSetsBoth) {
    SimulatedPlatform machine;
    bootAfterClockEpoch(machine);
    Script script(machine);
    script.toCorrectionScreen().note();
    script.type("10/05/1999").press(Key::Enter);
    script.press(Key::Enter).press(Key::Enter);  // "Set Date?" yes, "Date Set..." continue
    script.press(Key::Tab).press(Key::Enter);    // Exit
    script.press(Key::Enter);                    // "Change System Time?": yes
    script.note("time change");                  // the time change as it opens
    script.press(Key::Tab).press(Key::Enter);    // its Exit
    script.press(Key::Enter);                    // "Quit Program?"
    runProgram();

    EXPECT_NE(machine.out.find("acceptable parameters: January  1, 1980"), std::string::npos);
    EXPECT_EQ(script.names()[1], "Date Error: January  1, 1980");
    const View* screen = script.find("<correction screen>");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(textIn(*screen, 10, 26, 10), " 1/01/1980") << "the current BIOS date";

    EXPECT_TRUE(sameDate(machine.date(), 1999, 10, 5)) << "the system clock";
    EXPECT_TRUE(sameDate(machine.hardwareDate(), 1999, 10, 5)) << "the hardware clock";
    // The time of day kept is the hardware clock's, now both clocks': the one offered.
    EXPECT_EQ(machine.time().hour, 9);
    EXPECT_EQ(machine.hardwareTime()->hour, 9);
    const View* offer = script.find("Change System Time?");
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->lines[0], "Current system time is:  9:00 ( 9:00AM)");
    const View* timeScreen = script.noted("time change");
    ASSERT_NE(timeScreen, nullptr);
    EXPECT_EQ(textIn(*timeScreen, 4, 44, 5), " 9:00") << "the time change opens on the same time";
    EXPECT_EQ(machine.exitCode, std::optional<int>(0));
    EXPECT_EQ(machine.pendingSteps(), 0u);
}

TEST(TwoClocks, AGoodHardwareClockGivesTheBannerWhateverTheSystemClockSays) {
    SimulatedPlatform machine;
    start(machine, "", 1980, 1, 1);
    machine.setHardwareClock(2026, 6, 1);
    runProgram();

    EXPECT_EQ(machine.exitCode, std::optional<int>(0));
    EXPECT_EQ(machine.out.find("NOT within acceptable parameters"), std::string::npos) << "no alarm";
    EXPECT_NE(machine.out.find("June  1, 2026"), std::string::npos);
    EXPECT_TRUE(machine.dateSettings.empty());
    EXPECT_TRUE(sameDate(machine.date(), 1980, 1, 1)) << "nothing was set";
}

TEST(TwoClocks, EscapeAtTheAlarmLeavesBothClocksAsTheyWere) {
    SimulatedPlatform machine;
    bootAfterClockEpoch(machine);
    Script(machine).press(Key::Escape);
    runProgram();

    EXPECT_EQ(machine.exitCode, std::optional<int>(1));
    EXPECT_EQ(machine.err, "") << "answered, not ended for want of a terminal";
    EXPECT_TRUE(sameDate(machine.date(), 2026, 4, 27));
    EXPECT_TRUE(sameDate(machine.hardwareDate(), 1980, 1, 1));
}

TEST(TwoClocks, TheClocksNotesGoToStandardErrorBeforeAnythingIsShown) {
    struct Case {
        std::string notes;
    };
    const Case cases[] = {{""},
                          {"calward: cannot read the hardware clock (Permission denied); the system clock is "
                           "judged instead\n"}};
    for (const Case& c : cases) {
        SimulatedPlatform machine;
        bootAfterClockEpoch(machine);
        machine.clockNotesText = c.notes;
        machine.then([&machine, &c] { EXPECT_EQ(machine.err, c.notes) << "by the time the alarm waits"; });
        Script(machine).press(Key::Escape);
        runProgram();
        EXPECT_EQ(machine.err, c.notes);
        EXPECT_EQ(machine.pendingSteps(), 0u);
        EXPECT_EQ(machine.exitCode, std::optional<int>(1));
    }
}

// The real clock's rules on a made-up kernel: a hardware clock that gives no reading is a bad
// clock, not a reason to trust a system clock the init system may have moved.
TEST(TwoClocks, AHardwareClockThatGivesNoDateRaisesTheAlarmAndACorrectionMendsBothClocks) {
    testing::ZoneForTest zone("UTC0");
    testing::FakeKernelClock kernel;
    kernel.current = {testing::utcMoment(2026, 4, 27, 14, 37), 0};
    kernel.hardware = {platform::HardwareClockAccess::Failed, EINVAL, {}, {}};
    platform::LinuxClock clock(kernel);
    SimulatedPlatform machine;
    start(machine, "", 2026, 4, 27);
    platform::install(platform::Platform{&machine, &clock, &machine, &machine});
    Script script(machine);
    script.toCorrectionScreen().note();
    script.type("10/05/1999").press(Key::Enter);
    script.press(Key::Enter).press(Key::Enter);  // "Set Date?" yes, "Date Set..." continue
    script.exitWithGoodDate();
    runProgram();

    EXPECT_NE(machine.err.find("the hardware clock gives no reading"), std::string::npos) << machine.err;
    EXPECT_NE(machine.out.find("BIOS date NOT within acceptable parameters: no date read\r\n"), std::string::npos)
        << "what was read, not a picture of blanks and a comma";
    EXPECT_EQ(script.names()[1], "Date Error: no date read");
    EXPECT_EQ(machine.out.find("April"), std::string::npos) << "the system clock's date is not the one shown";
    ASSERT_TRUE(kernel.setTo.has_value());
    EXPECT_EQ(kernel.setTo->tv_sec, testing::utcMoment(1999, 10, 5, 14, 37));
    ASSERT_EQ(kernel.written.size(), 1u);
    EXPECT_EQ(kernel.written[0], (platform::HardwareClockFields{1999, 10, 5, 14, 37, 0}));
    EXPECT_NE(script.find("Date Set..."), nullptr);
    EXPECT_EQ(script.names().back(), "Quit Program?");
    EXPECT_EQ(clock.readDate().year, 1999);
    EXPECT_EQ(machine.exitCode, std::optional<int>(0));
}

// The real clock's rules on a made-up kernel: the system clock set by somebody while the alarm
// waits, and the hardware clock's write refused. The fault is the kernel's own words, with the
// device, in the log and on standard error, and the run is no success.
TEST(TwoClocks, AClockSetMeanwhileThatTheHardwareClockRefusesIsToldWithTheRefusedCall) {
    testing::ZoneForTest zone("UTC0");
    testing::FakeKernelClock kernel;
    kernel.current = {testing::utcMoment(2026, 4, 27, 14, 37), 0};  // the boot's clock epoch
    kernel.giveHardwareClock({1980, 1, 1, 9, 0, 0});
    kernel.writeResult = {platform::HardwareClockAccess::Failed, EIO, {}, "RTC_SET_TIME on /dev/rtc0"};
    platform::LinuxClock clock(kernel);
    SimulatedPlatform machine;
    start(machine, "", 2026, 4, 27);
    platform::install(platform::Platform{&machine, &clock, &machine, &machine});
    machine.pause(10);
    machine.then([&kernel] { kernel.current = {testing::utcMoment(2030, 3, 4, 9, 30), 0}; });  // date -s
    machine.clockSetTo(2030, 3, 4);
    runProgram();

    EXPECT_EQ(machine.pendingSteps(), 0u);
    EXPECT_TRUE(kernel.written.empty());
    const std::string fault =
        "hardware clock not written from it, so the date will not survive a restart (RTC_SET_TIME on /dev/rtc0: "
        "Input/output error)";
    ASSERT_EQ(machine.log.size(), 1u);
    EXPECT_EQ(machine.log[0].priority, platform::LogPriority::Error);
    EXPECT_EQ(
        machine.log[0].text,
        "hardware clock 1980-01-01 outside 1999-2030: the system clock set to 2030-03-04 while the alarm waited; " +
            fault + "; limits from the defaults");
    EXPECT_EQ(machine.err, "calward: the system clock set to 2030-03-04 while the alarm waited: " + fault + "\n");
    EXPECT_EQ(machine.exitCode, std::optional<int>(1));
}

}  // namespace
}  // namespace calward
