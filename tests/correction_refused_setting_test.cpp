// A setting the clock refuses is reported as failed, whatever the clock reads afterwards; the
// date-set dialogs keep their own texts, and the cause, with the call the system refused and
// why, goes to the run's log line and to standard error once the screens are gone.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "flow/startup.hpp"
#include "support/correction_run.hpp"
#include "support/simulated_platform.hpp"
#include "ui/key_codes.hpp"

namespace calward {
namespace {

using testing::Script;
using testing::SimulatedPlatform;
using testing::start;
using testing::View;
using Lines = std::array<std::string, 3>;

// Runs the whole program on simulated machines whose clock turns a setting down, then checks what
// the user, the log and standard error were told. Both tests go the same way: prepare the machine
// and its refusals, queue the keys in a script, call runProgram, then examine the views the script
// kept. Refusals and keys must be in place before runProgram, since nothing is fed in afterwards.
// The first test covers the date, the second the time.
TEST(RefusedSetting, ADateSetTheClockRefusedIsNeverReportedAsSet) {
    struct Case {
        const char* name;
        const char* tail;
        // Also decides the expected count of high tones: 2 when it is not zero, 3 when it is.
        int demonstrationNotices;
        bool typeDate;  // else Enter on the date the field opens with
        bool withHardwareClock;
        bool refuseDate;
        bool refuseHardwareClock;
        // Set in the hardware clock row as well, where the expected reason still names the
        // unwritten hardware clock and not the missing privilege.
        platform::SetOutcome refusedAs;
        const char* failedCall;  // what the clock that refused says failed, and its errno
        int error;
        std::string attemptLine;
        std::string reason;
    };
    using platform::SetOutcome;
    // The errno is expected as text behind the call, so EPERM gives "clock_settime: Operation not
    // permitted"; the row with errno 0 expects no brackets at all. January is shown with a blank
    // for its zero, hence two spaces before 1/01/1980.
    const Case cases[] = {
        // Demonstration mode on a good date: the field opens on today, which reads back the same.
        {"no privilege, today's date",
         "/D",
         1,
         false,
         false,
         true,
         false,
         SetOutcome::NoPrivilege,
         "clock_settime",
         EPERM,
         "Attempted: 12/24/2026, Prior: 12/24/2026",
         "date not set: No privilege to set the clock (clock_settime: Operation not permitted)"},
        {"no privilege, a bad date",
         "",
         0,
         true,
         true,
         true,
         false,
         SetOutcome::NoPrivilege,
         "clock_settime",
         EPERM,
         "Attempted: 10/05/1999, Prior:  1/01/1980",
         "date not set: No privilege to set the clock (clock_settime: Operation not permitted)"},
        {"refused for another reason",
         "",
         0,
         true,
         true,
         true,
         false,
         SetOutcome::SystemRefused,
         "clock_settime",
         EINVAL,
         "Attempted: 10/05/1999, Prior:  1/01/1980",
         "date not set: The system refused to set the clock (clock_settime: Invalid argument)"},
        {"the hardware clock not written",
         "",
         0,
         true,
         true,
         false,
         true,
         SetOutcome::NoPrivilege,
         "RTC_SET_TIME on /dev/rtc0",
         EINVAL,
         "Attempted: 10/05/1999, Prior:  1/01/1980",
         "date not set: Hardware clock not written, so the date will not survive a restart (RTC_SET_TIME on "
         "/dev/rtc0: Invalid argument)"},
        {"no privilege, and no call nor errno given",
         "",
         0,
         true,
         true,
         true,
         false,
         SetOutcome::NoPrivilege,
         "",
         0,
         "Attempted: 10/05/1999, Prior:  1/01/1980",
         "date not set: No privilege to set the clock"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimulatedPlatform machine;
        // The system date is 12/24/2026 either way. With a hardware clock at 1980 the expected
        // prior date is 1/01/1980, so it is the hardware clock that the program judges when there
        // is one.
        if (c.withHardwareClock) {
            start(machine, c.tail, 2026, 12, 24);
            machine.setHardwareClock(1980, 1, 1);
        } else {
            start(machine, c.tail, 2026, 12, 24);
        }
        machine.refuseDateSetting = c.refuseDate;
        machine.refuseHardwareClockWrite = c.refuseHardwareClock;
        machine.refusedAs = c.refusedAs;
        // The call and errno belong to the clock that refuses; put on the other one, they would
        // not reach the expected reason.
        if (c.refuseHardwareClock) {
            machine.hardwareClockRefusal = {c.failedCall, c.error};
        } else {
            machine.refusal = {c.failedCall, c.error};
        }
        Script script(machine);
        script.toCorrectionScreen(0, c.demonstrationNotices);
        if (c.typeDate) script.type("10/05/1999");
        // Enter here submits the date field; the keys after it answer one dialog apiece, so their
        // order must follow the order of the dialogs.
        script.press(Key::Enter);
        script.press(Key::Enter);   // "Set Date?": yes
        script.press(Key::Enter);   // "ERROR!": continue
        script.press(Key::Escape);  // "Try again?": no
        runProgram();

        EXPECT_EQ(script.find("Date Set..."), nullptr);
        const View* failure = script.find("ERROR!");
        // Fatal, because the pointer is dereferenced next.
        ASSERT_NE(failure, nullptr);
        EXPECT_EQ(failure->lines, (Lines{"ERROR: Date did not set correctly! You may need to",
                                         "shut down and set the date from BIOS SETUP", c.attemptLine}));
        const View* again = script.find("Try again?");
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->lines, (Lines{"Do you want to try setting the date again?", "", ""}));
        // Compared as a whole, so a second line or any other output on standard error fails the
        // case.
        EXPECT_EQ(machine.err, "calward: " + c.reason + "\n");
        ASSERT_FALSE(machine.log.empty());
        const std::string& logLine = machine.log.back().text;
        // The outcome's reason, then where the limits came from.
        EXPECT_NE(logLine.find("; " + c.reason + "; limits from "), std::string::npos) << logLine;
        // The console alarm, the correction screen's own (not in demonstration mode), the failure.
        EXPECT_EQ(testing::countTones(machine, testing::TwoToneHigh), c.demonstrationNotices ? 2u : 3u);
        // Holds in the rows where the system clock refuses too: a refused date must not reach the
        // hardware clock by itself.
        if (c.withHardwareClock) {
            EXPECT_EQ(machine.hardwareDate()->year, 1980) << "the clock judged still says 1980";
        }
        // A key left over would mean that the program ended before showing a dialog the script
        // meant to answer.
        EXPECT_EQ(machine.pendingSteps(), 0u);
    }
}

TEST(RefusedSetting, ATimeSetTheClockRefusedSaysSoAndTheEntryTakesAnotherTry) {
    struct Case {
        const char* name;
        bool refuseTime;
        bool refuseHardwareClock;
        Lines message;
        std::string reason;
    };
    // The rows set no call or errno, so the bracketed details come from the simulated platform's
    // own values. Unlike the date dialog, this message tells the user the cause.
    const Case cases[] = {
        {"no privilege",
         true,
         false,
         {"ERROR: Time did not set correctly!", "No privilege to set the clock.", ""},
         "time not set: No privilege to set the clock (clock_settime: Operation not permitted)"},
        {"the hardware clock not written",
         false,
         true,
         {"ERROR: Time did not set correctly!", "Hardware clock not written, so the time will not",
          "survive a restart."},
         "time not set: Hardware clock not written, so the time will not survive a restart (RTC_SET_TIME on "
         "/dev/rtc0: Input/output error)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimulatedPlatform machine;
        start(machine, "/D", 2026, 12, 24, 9, 41);
        // Both clocks start at 9:41, far from the 23:59 typed later, so the hour alone shows
        // whether the hardware clock was written.
        machine.setHardwareClock(2026, 12, 24, 9, 41);
        machine.refuseTimeSetting = c.refuseTime;
        machine.refuseHardwareClockWrite = c.refuseHardwareClock;
        Script script(machine);
        script.toCorrectionScreen(0, 1);
        script.press(Key::Tab).press(Key::Enter);  // Exit
        script.press(Key::Enter);                  // "Change System Time?": yes
        script.type("23:59").press(Key::Enter);
        script.press(Key::Enter);                  // the error, acknowledged
        // The note keeps the screen as it stands after this key, to be fetched by the same label
        // once the run is over.
        script.type("1").note("typed again");      // the entry has the focus again
        script.press(Key::Escape);
        script.press(Key::Tab).press(Key::Enter);  // Exit the time change
        script.press(Key::Enter);                  // "Quit Program?"
        runProgram();

        const View* error = script.find("ERROR!");
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->kind, View::Kind::Message);
        EXPECT_EQ(error->lines, c.message);
        EXPECT_EQ(machine.err, "calward: " + c.reason + "\n");
        EXPECT_EQ(testing::countTones(machine, testing::TwoToneHigh), 2u) << "the console alarm, the failed setting";
        const View* retry = script.noted("typed again");
        ASSERT_NE(retry, nullptr);
        // The new 1 is followed by four blanks: typing after the error replaces the refused 23:59
        // instead of adding to it.
        EXPECT_EQ(testing::textIn(*retry, 14, 44, 5), "1    ");
        EXPECT_EQ(machine.hardwareTime()->hour, 9) << "the clock judged keeps its time";
        EXPECT_EQ(script.names().back(), "Quit Program?");
        EXPECT_EQ(machine.pendingSteps(), 0u);
    }
}

}  // namespace
}  // namespace calward
