// Which clock the real clock judges at start, and what a setting does to both clocks, on a
// kernel whose hardware clock can be absent, unreadable, failing or wrong.
#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <string>

#include "linux/fake_kernel_clock.hpp"
#include "platform/linux/hardware_clock.hpp"
#include "platform/linux/linux_clock.hpp"

namespace calward::platform {
namespace {

using calward::testing::FakeKernelClock;
using calward::testing::utcMoment;
using calward::testing::ZoneForTest;
using Access = HardwareClockAccess;

// What systemd's clock epoch leaves: the system clock moved forward, the hardware clock at 1980.
const std::time_t SystemAfterEpoch = utcMoment(2026, 4, 27, 14, 37);

// Each case gives the fake kernel one hardware reading and one adjtime text, then compares the
// judged clock, its date and hour, and the notes. The system clock is the same throughout, so a
// result of 27 April 2026 shows that it was the one judged.
TEST(JudgedClock, IsTheHardwareClockWhereItCanBeReadElseTheSystemClock) {
    // The POSIX sign is reversed: XST-2 is two hours ahead of UTC. So 14:37 UTC on the system
    // clock reads as hour 16, and 09:00 UTC on the hardware clock as hour 11.
    ZoneForTest zone("XST-2");
    struct Case {
        const char* name;
        HardwareClockReading hardware;
        const char* adjtime;
        JudgedClock judged;
        CalendarDate date;  // {} for no date at all
        int hour;           // local
        const char* note;   // a part of the notes; "" for none at all
    };
    // LOCAL leaves hour 9 as it is, while UTC adds two hours, which takes 2031-12-31 23:00 to
    // 2032-01-01 01:00. A clock that cannot be opened hands over to the system clock. One that
    // opens but gives no usable reading stays the judged one with no date, and only the time of
    // day, hour 16, comes from the system clock.
    const Case cases[] = {
        {"no hardware clock", {Access::Absent, ENOENT, {}, {}}, "", JudgedClock::System, {2026, 4, 27}, 16, ""},
        {"a hardware clock in UTC at 1980",
         {Access::Done, 0, {1980, 1, 1, 9, 0, 0}, {}},
         "",
         JudgedClock::Hardware,
         {1980, 1, 1},
         11,
         ""},
        {"a hardware clock on local time",
         {Access::Done, 0, {1980, 1, 1, 9, 0, 0}, {}},
         "0.0 0 0\n0\nLOCAL\n",
         JudgedClock::Hardware,
         {1980, 1, 1},
         9,
         ""},
        {"UTC said in adjtime",
         {Access::Done, 0, {2031, 12, 31, 23, 0, 0}, {}},
         "0.0 0 0\n0\nUTC\n",
         JudgedClock::Hardware,
         {2032, 1, 1},
         1,
         ""},
        {"a malformed adjtime is taken as UTC",
         {Access::Done, 0, {1980, 1, 1, 9, 0, 0}, {}},
         "0.0 0 0\n0\nlocal\n",
         JudgedClock::Hardware,
         {1980, 1, 1},
         11,
         "line 3 of /etc/adjtime is neither UTC nor LOCAL"},
        {"one that cannot be opened",
         {Access::CannotOpen, EACCES, {}, {}},
         "",
         JudgedClock::System,
         {2026, 4, 27},
         16,
         "cannot read the hardware clock (Permission denied); the system clock is judged instead"},
        {"one whose reading fails",
         {Access::Failed, EINVAL, {}, {}},
         "",
         JudgedClock::Hardware,
         {},
         16,
         "the hardware clock gives no reading (Invalid argument); its date is judged bad"},
        {"one with an impossible date",
         {Access::Done, 0, {2024, 13, 40, 25, 0, 0}, {}},
         "",
         JudgedClock::Hardware,
         {},
         16,
         "the hardware clock reads an impossible date (2024-13-40 25:00:00); its date is judged bad"},
        {"a 29 February that was not",
         {Access::Done, 0, {2023, 2, 29, 0, 0, 0}, {}},
         "",
         JudgedClock::Hardware,
         {},
         16,
         "impossible date (2023-02-29 00:00:00)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeKernelClock kernel;
        kernel.current = {SystemAfterEpoch, 0};
        kernel.hardware = c.hardware;
        kernel.adjtimeText = c.adjtime;
        // The clock is built after the fake is filled, because the hardware clock is read once and
        // a later change of the fake would not be seen.
        LinuxClock clock(kernel);
        EXPECT_EQ(clock.judgedClock(), c.judged);
        const CalendarDate date = clock.readDate();
        EXPECT_EQ(date.year, c.date.year);
        EXPECT_EQ(date.month, c.date.month);
        EXPECT_EQ(date.day, c.date.day);
        EXPECT_EQ(clock.readTime().hour, c.hour);
        const std::string notes = clock.clockNotes();
        // The empty note needs a branch of its own: a search for an empty string succeeds in any
        // text and would let unwanted notes pass.
        if (*c.note == '\0') {
            EXPECT_EQ(notes, "");
        } else {
            EXPECT_NE(notes.find(c.note), std::string::npos) << notes;
            // The notes are printed as they are, so they must begin with the program's name and
            // end their last line.
            EXPECT_EQ(notes.rfind("calward: ", 0), 0u) << notes;
            EXPECT_EQ(notes.back(), '\n');
        }
    }
}

// Shows that the judged date advances with the system clock from the one hardware reading, and
// that the kernel is not asked again.
TEST(JudgedClock, ReadsTheHardwareClockOnceAndRunsOnWithTheSystemClock) {
    ZoneForTest zone("UTC0");
    FakeKernelClock kernel;
    kernel.current = {SystemAfterEpoch, 0};
    kernel.giveHardwareClock({1980, 1, 1, 23, 59, 30});
    LinuxClock clock(kernel);
    EXPECT_EQ(clock.readDate().day, 1);
    // 23:59:30 plus 45 seconds is 00:00:15 on the next day, hence day 2 and second 15 below,
    // although the fake hardware clock itself still says 23:59:30.
    kernel.current.tv_sec += 45;  // past midnight on the hardware clock
    const CalendarDate date = clock.readDate();
    EXPECT_EQ(date.year, 1980);
    EXPECT_EQ(date.day, 2);
    EXPECT_EQ(clock.readTime().second, 15);
    EXPECT_EQ(kernel.hardwareReads, 1);
}

// The hardware clock counts whole seconds: read within a second of the system clock, the two
// agree, and the time of day keeps the system clock's hundredths.
TEST(JudgedClock, AHardwareClockWithinASecondAgreesWithTheSystemClock) {
    ZoneForTest zone("UTC0");
    struct Case {
        int hardwareSecond;
        int expectedSecond;
    };
    // The system clock stands at second 37.73. Hardware seconds 36, 37 and 38 are within one of 37
    // and give 37. 35 and 39 are two away, so there the hardware clock's own second counts.
    const Case cases[] = {{36, 37}, {37, 37}, {38, 37}, {39, 39}, {35, 35}};
    for (const Case& c : cases) {
        FakeKernelClock kernel;
        // 730000000 nanoseconds are 73 hundredths, and these are expected even where the second
        // comes from the hardware clock.
        kernel.current = {SystemAfterEpoch + 37, 730000000};  // 14:37:37.73
        kernel.giveHardwareClock({2026, 4, 27, 14, 37, c.hardwareSecond});
        LinuxClock clock(kernel);
        const TimeOfDay now = clock.readTime();
        EXPECT_EQ(now.second, c.expectedSecond) << c.hardwareSecond;
        EXPECT_EQ(now.hundredths, 73) << c.hardwareSecond;
    }
}

// The system clock is set first and the hardware clock second, so a refusal by the system clock
// leaves both as they were. A failure at the hardware clock leaves the system clock already set,
// and the outcome has to say so.
TEST(JudgedClock, ASettingGoesToBothClocksAndNeverCountsAsDoneWhenOneRefused) {
    ZoneForTest zone("UTC0");
    // refusal is the errno that the fake system clock answers with, 0 for none. writeResult is
    // what the fake hardware clock answers to a write.
    struct Case {
        const char* name;
        HardwareClockReading hardware;
        int refusal;                       // of the system clock
        HardwareClockReading writeResult;  // of the hardware clock
        SetOutcome outcome;
        const char* failedCall;  // and its errno, as the outcome names them
        int error;
        bool systemSet;
        bool hardwareWritten;
        CalendarDate after;  // the judged date afterwards; {} for none
    };
    // The readings shared by the cases. The last field names the call that failed, and it has to
    // come out again in the result's fault.
    const HardwareClockReading at1980{Access::Done, 0, {1980, 1, 1, 9, 0, 0}, {}};
    const HardwareClockReading writes{Access::Done, 0, {}, {}};
    const HardwareClockReading absent{Access::Absent, ENOENT, {}, "open /dev/rtc0"};
    const HardwareClockReading unopened{Access::CannotOpen, EACCES, {}, "open /dev/rtc0"};
    const HardwareClockReading noDate{Access::Failed, EINVAL, {}, "RTC_RD_TIME on /dev/rtc0"};
    // When the hardware write fails, a judged hardware clock still shows 1980. When it could not
    // be opened at all, the system clock is judged and shows the new date, though the outcome
    // reports the failed write. An absent one has nothing to write, so the setting is done. One
    // that gave no date gets one from a write that works.
    const Case cases[] = {
        {"both clocks", at1980, 0, writes, SetOutcome::Done, "", 0, true, true, {1999, 10, 5}},
        {"no privilege",
         at1980,
         EPERM,
         writes,
         SetOutcome::NoPrivilege,
         "clock_settime",
         EPERM,
         false,
         false,
         {1980, 1, 1}},
        {"another refusal",
         at1980,
         EINVAL,
         writes,
         SetOutcome::SystemRefused,
         "clock_settime",
         EINVAL,
         false,
         false,
         {1980, 1, 1}},
        {"hardware clock write fails",
         at1980,
         0,
         {Access::Failed, EIO, {}, "RTC_SET_TIME on /dev/rtc0"},
         SetOutcome::HardwareClockNotWritten,
         "RTC_SET_TIME on /dev/rtc0",
         EIO,
         true,
         false,
         {1980, 1, 1}},
        {"hardware clock busy",
         at1980,
         0,
         {Access::CannotOpen, EBUSY, {}, "open /dev/rtc0"},
         SetOutcome::HardwareClockNotWritten,
         "open /dev/rtc0",
         EBUSY,
         true,
         false,
         {1980, 1, 1}},
        {"no hardware clock", absent, 0, writes, SetOutcome::Done, "", 0, true, false, {1999, 10, 5}},
        {"one that could not be read nor written",
         unopened,
         0,
         unopened,
         SetOutcome::HardwareClockNotWritten,
         "open /dev/rtc0",
         EACCES,
         true,
         false,
         {1999, 10, 5}},
        {"one that gave no date, mended", noDate, 0, writes, SetOutcome::Done, "", 0, true, true, {1999, 10, 5}},
        {"one that gave no date, not written",
         noDate,
         0,
         {Access::Failed, EIO, {}, "RTC_SET_TIME on /dev/rtc0"},
         SetOutcome::HardwareClockNotWritten,
         "RTC_SET_TIME on /dev/rtc0",
         EIO,
         true,
         false,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeKernelClock kernel;
        kernel.current = {SystemAfterEpoch, 500000000};
        kernel.hardware = c.hardware;
        kernel.refusal = c.refusal;
        kernel.writeResult = c.writeResult;
        LinuxClock clock(kernel);
        // Read before the setting, to be compared after it: 9 where the hardware clock gave a
        // reading, 14 where the time comes from the system clock.
        const int hourBefore = clock.readTime().hour;
        const SetResult result = clock.setDate({1999, 10, 5});
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.fault.call, c.failedCall);
        EXPECT_EQ(result.fault.error, c.error);
        EXPECT_EQ(kernel.setTo.has_value(), c.systemSet);
        // A system clock that refused must leave this empty, as must a write that failed or had no
        // clock to go to.
        EXPECT_EQ(kernel.written.size(), c.hardwareWritten ? 1u : 0u);
        const CalendarDate after = clock.readDate();
        EXPECT_EQ(after.year, c.after.year);
        EXPECT_EQ(after.month, c.after.month);
        EXPECT_EQ(after.day, c.after.day);
        // The time of day on view is kept, on the clock that stays judged.
        if (c.after.year != 0) {
            EXPECT_EQ(clock.readTime().hour, hourBefore);
        }
        // setTo holds a value only when the system clock was set, so it may be read only in here.
        if (c.systemSet) {
            // The system clock takes over the judged clock's time of day with the new date. With
            // the hardware clock at 09:00 it is set to 1999-10-05 09:00; with no hardware reading
            // it keeps its own 14:37.
            const int minute = c.hardware.access == Access::Done ? 0 : 37;  // the judged clock's
            EXPECT_EQ(kernel.setTo->tv_sec, utcMoment(1999, 10, 5, hourBefore, minute));
        }
    }
}

// A clock is set to a date and a time together, and here the judged clock has no date to put with
// the time. The setting is refused before either clock is touched, so no system call's failure is
// involved.
TEST(JudgedClock, AHardwareClockThatGivesNoDateTakesNoTimeBeforeADate) {
    FakeKernelClock kernel;
    kernel.current = {SystemAfterEpoch, 0};
    kernel.hardware = {Access::Failed, EINVAL, {}, {}};
    LinuxClock clock(kernel);
    EXPECT_EQ(clock.setTime({8, 0, 0, 0}).outcome, SetOutcome::Refused);
    EXPECT_FALSE(kernel.setTo.has_value());
    EXPECT_TRUE(kernel.written.empty());
}

TEST(JudgedClock, ATimeSetReachesTheHardwareClockToo) {
    ZoneForTest zone("UTC0");
    FakeKernelClock kernel;
    kernel.current = {SystemAfterEpoch, 0};
    kernel.giveHardwareClock({1999, 10, 5, 9, 0, 0});
    LinuxClock clock(kernel);
    // Asserted rather than expected, because the next line reads setTo, which is empty if the
    // setting did not go through.
    ASSERT_EQ(clock.setTime({23, 59, 0, 0}).outcome, SetOutcome::Done);
    EXPECT_EQ(kernel.setTo->tv_sec, utcMoment(1999, 10, 5, 23, 59));  // on the hardware clock's date
    ASSERT_EQ(kernel.written.size(), 1u);
    // The zone is UTC, so the fields written are the same as the time set, with no shift of hours
    // or date.
    EXPECT_EQ(kernel.written[0], (HardwareClockFields{1999, 10, 5, 23, 59, 0}));
}

}  // namespace
}  // namespace calward::platform
