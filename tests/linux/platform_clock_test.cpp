/*
 * Checks how the clocks are read and set, and how the options that replace them with simulated
 * ones are parsed. Most setting tests prepare a fake kernel, let a LinuxClock act on it, then
 * compare the system time it was given with the fields and the moment of the hardware clock write
 * that follows. The fixture fixes the time zone first, because dates and times are set in local
 * time while the kernel counts in UTC. One test meets the real clock, and it skips itself where
 * the process could move it. The simulated clock runs on a steady clock advanced by hand, so no
 * test of it waits for time to pass.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "linux/fake_kernel_clock.hpp"
#include "platform/linux/hardware_clock.hpp"
#include "platform/linux/linux_clock.hpp"
#include "platform/linux/program_arguments.hpp"
#include "platform/linux/simulated_clock.hpp"
#include "support/clock_privilege.hpp"

namespace calward::platform {
namespace {

// Runs a test in a fixed zone two hours east of UTC, without summer time.
class FixedZone : public ::testing::Test {
protected:
    // POSIX zone strings count westward, so the minus sign puts local time two hours ahead of UTC:
    // 09:30 UTC reads as 11:30.
    void SetUp() override { zone_.emplace("XST-2"); }
    void TearDown() override { zone_.reset(); }

private:
    std::optional<calward::testing::ZoneForTest> zone_;
};

constexpr std::time_t Utc19800101At0930 = 315567000;  // 1980-01-01 09:30:00 UTC

using LinuxClockSetting = FixedZone;
using calward::testing::FakeKernelClock;

// The quarter second in the starting time must survive the setting. It also forces a wait: a
// hardware clock takes whole seconds only, so 09:30:00.25 can be written truthfully no earlier
// than 09:30:01.
TEST_F(LinuxClockSetting, SettingTheDateKeepsTheTimeOfDayAndWritesTheHardwareClockInUtcAtTheNextSecond) {
    FakeKernelClock kernel;
    kernel.current = {Utc19800101At0930, 250000000};
    kernel.giveHardwareClock({1980, 1, 1, 9, 30, 0});
    LinuxClock clock(kernel);
    EXPECT_EQ(clock.readDate().year, 1980);
    EXPECT_EQ(clock.readTime().hour, 11);  // local

    ASSERT_EQ(clock.setDate({1999, 10, 5}).outcome, SetOutcome::Done);
    ASSERT_TRUE(kernel.setTo.has_value());
    // 1999-10-05 11:30:00 local is 09:30:00 UTC.
    EXPECT_EQ(kernel.setTo->tv_sec, 939115800);
    EXPECT_EQ(kernel.setTo->tv_nsec, 250000000);
    // Written as the system clock reaches 09:30:01, with that second.
    ASSERT_EQ(kernel.sleeps.size(), 1u);
    // The sleep is given as an absolute wake time, one second after the whole second that was set,
    // not as the 0.75 seconds that remain.
    EXPECT_EQ(kernel.sleeps[0].tv_sec, 939115801);
    EXPECT_EQ(kernel.sleeps[0].tv_nsec, 0);
    ASSERT_EQ(kernel.written.size(), 1u);
    EXPECT_EQ(kernel.written[0], (HardwareClockFields{1999, 10, 5, 9, 30, 1}));
}

// The third line of the adjtime text decides which fields are written. Setting 23:59:00.50 sends
// 500000000 nanoseconds to the system clock, and the write at the next whole second carries the
// local 23:59:01, not 21:59:01 UTC.
TEST_F(LinuxClockSetting, AHardwareClockOnLocalTimeGetsLocalFields) {
    FakeKernelClock kernel;
    kernel.current = {Utc19800101At0930, 0};
    kernel.adjtimeText = "0.0 0 0\n0\nLOCAL\n";
    kernel.giveHardwareClock({1980, 1, 1, 11, 30, 0});
    LinuxClock clock(kernel);
    ASSERT_EQ(clock.setTime({23, 59, 0, 50}).outcome, SetOutcome::Done);
    ASSERT_TRUE(kernel.setTo.has_value());
    EXPECT_EQ(kernel.setTo->tv_nsec, 500000000);
    ASSERT_EQ(kernel.written.size(), 1u);
    EXPECT_EQ(kernel.written[0], (HardwareClockFields{1980, 1, 1, 23, 59, 1}));
}

// With no fraction left over there is no edge to wait for. Local 12:00:00 goes out as 10:00:00
// UTC, the same second that was set.
TEST_F(LinuxClockSetting, OnAWholeSecondTheHardwareClockIsWrittenAtOnce) {
    FakeKernelClock kernel;
    kernel.current = {Utc19800101At0930, 0};
    kernel.giveHardwareClock({1980, 1, 1, 9, 30, 0});
    LinuxClock clock(kernel);
    ASSERT_EQ(clock.setTime({12, 0, 0, 0}).outcome, SetOutcome::Done);
    EXPECT_TRUE(kernel.sleeps.empty());
    ASSERT_EQ(kernel.written.size(), 1u);
    EXPECT_EQ(kernel.written[0], (HardwareClockFields{1980, 1, 1, 10, 0, 0}));
}

constexpr long long Second = 1000000000LL;

// Signed, so a moment before `from` gives a negative count. The seconds are widened before
// multiplying, to keep the product in 64 bits.
long long nanosecondsFrom(timespec from, timespec to) {
    return (static_cast<long long>(to.tv_sec) - from.tv_sec) * Second + to.tv_nsec - from.tv_nsec;
}

// The second a hardware clock shows at `when`, written with `second` at `at`, ticking first
// `firstTick` nanoseconds after the write and each second after that.
std::time_t hardwareSecondAt(std::time_t second, timespec at, long long firstTick, timespec when) {
    // Example: second 10 written at 10.5 with a first tick after half a second still shows 10 at
    // 10.9, as 0.4 is below 0.5. At 11.0 it shows 11, and at 12.0, 1.5 seconds after the write, 10
    // + 1 + 1 = 12.
    const long long sinceWrite = nanosecondsFrom(at, when);
    if (sinceWrite < firstTick) return second;
    return second + 1 + static_cast<std::time_t>((sinceWrite - firstTick) / Second);
}

TEST_F(LinuxClockSetting, TheHardwareClockTicksWithTheSystemClockFromTheWriteOn) {
    struct Case {
        const char* name;     // the driver's, as sysfs gives it
        long long firstTick;  // how that clock ticks after a write
    };
    const Case cases[] = {{"rtc_cmos 00:05\n", Second / 2},
                          {"rtc_cmos\n", Second / 2},
                          {"", Second / 2},  // unknown: taken as the PC's, as hwclock does
                          {"rtc-pl031 9010000.pl031\n", Second},
                          {"rtc-efi rtc-efi.0\n", Second}};
    for (const Case& c : cases) {
        // These fractions fall before, on and after the half second, so the write is tried both
        // within the second that was set and carried over into the next.
        for (int hundredths : {0, 30, 50, 70, 99}) {
            SCOPED_TRACE(std::string(c.name) + " at ." + std::to_string(hundredths));
            FakeKernelClock kernel;
            kernel.current = {Utc19800101At0930, 0};
            kernel.giveHardwareClock({1980, 1, 1, 9, 30, 0});
            kernel.hardwareName = c.name;
            LinuxClock clock(kernel);
            ASSERT_EQ(clock.setTime({12, 0, 0, hundredths}).outcome, SetOutcome::Done);
            ASSERT_EQ(kernel.written.size(), 1u);
            const timespec at = kernel.writtenAt[0];
            // The write may not come before the system clock is set, and must come less than a
            // second after it, since each kind of clock has one suitable moment in every second.
            EXPECT_GE(nanosecondsFrom(*kernel.setTo, at), 0);
            EXPECT_LT(nanosecondsFrom(*kernel.setTo, at), Second);
            const HardwareClockFields& f = kernel.written[0];
            const std::time_t second = calward::testing::utcMoment(f.year, f.month, f.day, f.hour, f.minute, f.second);
            // Every tenth of a second for three seconds from the write, both clocks on one second.
            for (int tenth = 0; tenth <= 30; ++tenth) {
                // Adds the tenths to the write's own fraction, then carries whole seconds over.
                // From a write at .5, tenth 30 gives 3.5 seconds, so `when` is three seconds on,
                // at .5.
                const long long since = at.tv_nsec + tenth * Second / 10;
                const timespec when{at.tv_sec + static_cast<std::time_t>(since / Second),
                                    static_cast<long>(since % Second)};
                EXPECT_EQ(hardwareSecondAt(second, at, c.firstTick, when), when.tv_sec) << "tenth " << tenth;
            }
        }
    }
}

// The bad dates cover both ends of the range, a February 29 in a common year, a thirteenth month,
// a 31st of April and all zeros. An empty `setTo` shows that the check comes before the system
// clock is touched.
TEST_F(LinuxClockSetting, RefusesYearsOutside1980To2099AndImpossibleFieldsBeforeAnyCall) {
    struct Case {
        CalendarDate date;
    };
    const Case cases[] = {{{1979, 12, 31}}, {{2100, 1, 1}},  {{2001, 2, 29}},
                          {{2000, 13, 1}},  {{2000, 4, 31}}, {{0, 0, 0}}};
    for (const Case& c : cases) {
        FakeKernelClock kernel;
        kernel.current = {Utc19800101At0930, 0};
        LinuxClock clock(kernel);
        EXPECT_EQ(clock.setDate(c.date).outcome, SetOutcome::Refused)
            << c.date.year << "-" << c.date.month << "-" << c.date.day;
        EXPECT_FALSE(kernel.setTo.has_value());
    }
    FakeKernelClock kernel;
    LinuxClock clock(kernel);
    EXPECT_EQ(clock.setTime({24, 0, 0, 0}).outcome, SetOutcome::Refused);
    EXPECT_EQ(clock.setTime({12, 60, 0, 0}).outcome, SetOutcome::Refused);
    EXPECT_FALSE(kernel.setTo.has_value());
}

// The system clock is set first and the hardware clock follows only if that worked; otherwise the
// two would disagree after a refusal.
TEST_F(LinuxClockSetting, ARefusedSettingLeavesTheHardwareClockAlone) {
    FakeKernelClock kernel;
    kernel.current = {Utc19800101At0930, 0};
    kernel.giveHardwareClock({1980, 1, 1, 9, 30, 0});
    kernel.refusal = EPERM;
    LinuxClock clock(kernel);
    EXPECT_EQ(clock.setDate({2000, 1, 1}).outcome, SetOutcome::NoPrivilege);
    EXPECT_TRUE(kernel.written.empty());
}

// Somebody sets the clock (a time service, `date -s`) while the write waits for the second's
// edge: the wait is the second it was for, never the step's size, and the hardware clock gets
// what the system clock says once it has been read again.
TEST_F(LinuxClockSetting, AClockSetWhileTheHardwareClockWriteWaitsIsReadAgainAndWaitsAtMostASecond) {
    // Leap days are left out, so the step is 11 days short of 46 calendar years: from 2026-06-15
    // it lands on 1980-06-26.
    constexpr long long FortySixYears = 46LL * 365 * 24 * 3600 * Second;
    struct Case {
        const char* name;
        long long step;  // nanoseconds, back when negative
    };
    const Case cases[] = {{"set back 46 years", -FortySixYears},
                          {"set back a third of a second", -Second / 3},
                          {"set forward an hour", 3600 * Second}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeKernelClock kernel;
        kernel.current = {Utc19800101At0930, 250000000};
        kernel.giveHardwareClock({1980, 1, 1, 9, 30, 0});
        LinuxClock clock(kernel);
        kernel.stepDuringSleep = c.step;
        ASSERT_EQ(clock.setDate({2026, 6, 15}).outcome, SetOutcome::Done);
        // One second's wait, and one more for the second after the step at most.
        EXPECT_LE(kernel.monotonicSlept, 2 * Second);
        ASSERT_EQ(kernel.written.size(), 1u);
        const timespec at = kernel.writtenAt[0];
        EXPECT_EQ(at.tv_nsec, 0);  // this clock starts the second written at the whole one
        // The expected fields come from the system time at the write, not from the date asked for,
        // which the step has made stale.
        EXPECT_EQ(kernel.written[0], hardwareClockFieldsFor(at.tv_sec, false));
    }
}

// Only the third line counts, and it must be exactly UTC or LOCAL, in capitals, with a carriage
// return at its end tolerated. A missing or empty third line means UTC, so LOCAL on the first line
// has no effect; other text is reported as malformed rather than guessed at.
TEST(HardwareClockZone, IsReadFromTheThirdLineOfAdjtime) {
    using Zone = HardwareClockZone;
    struct Case {
        const char* text;
        Zone zone;
    };
    const Case cases[] = {{"", Zone::Utc},
                          {"0.0 0 0\n0\nUTC\n", Zone::Utc},
                          {"0.0 0 0\n0\nLOCAL\n", Zone::Local},
                          {"0.0 0 0\n0\nLOCAL", Zone::Local},
                          {"0.0 0 0\r\n0\r\nLOCAL\r\n", Zone::Local},
                          {"LOCAL\n", Zone::Utc},
                          {"0.0 0 0\n0\n", Zone::Utc},
                          {"0.0 0 0\n0\n\n", Zone::Utc},
                          {"0.0 0 0\n0\nlocal\n", Zone::Malformed},
                          {"0.0 0 0\n0\nLOCALTIME\n", Zone::Malformed},
                          {"0.0 0 0\n0\n\x1b[2J\n", Zone::Malformed}};
    for (const Case& c : cases) EXPECT_EQ(hardwareClockZone(c.text), c.zone) << c.text;
}

TEST(RealClock, IsRefusedWithoutThePrivilegeAndStaysAsItWas) {
    if (calward::testing::holdsClockPrivilege()) {
        GTEST_SKIP() << "runs only without CAP_SYS_TIME (scripts/test drops it), so it can never move this clock";
    }
    LinuxClock clock;
    CalendarDate before = clock.readDate();
    // The year asked for always differs from the current one, so a setting that took effect would
    // show in the comparison below.
    CalendarDate other{before.year == 2001 ? 2002 : 2001, 6, 15};
    const SetResult dateSet = clock.setDate(other);
    EXPECT_EQ(dateSet.outcome, SetOutcome::NoPrivilege);
    // The result carries the failing call and its errno beside the outcome, so a caller can say
    // what was refused.
    EXPECT_EQ(dateSet.fault.call, "clock_settime");
    EXPECT_EQ(dateSet.fault.error, EPERM);
    EXPECT_EQ(clock.setTime({3, 4, 5, 0}).outcome, SetOutcome::NoPrivilege);
    CalendarDate after = clock.readDate();
    // The day is not compared, as midnight may pass between the two reads.
    EXPECT_TRUE(after.year == before.year && after.month == before.month);
}

// The form is strict: four, two and two digits, then optionally a T with hours and minutes, and
// nothing after. The calendar is checked too, so February 29 passes in 2000 but not in 1900. A
// start in 1970 is accepted although the clock cannot be set to that year.
TEST(SimulatedStartOption, AcceptsADateAndAnOptionalTime) {
    struct Case {
        const char* text;
        bool valid;
        int year, month, day;
        int hour, minute;  // -1: no time given
    };
    const Case cases[] = {
        {"1980-01-01", true, 1980, 1, 1, -1, -1},   {"2030-12-31T23:59", true, 2030, 12, 31, 23, 59},
        {"1970-01-01", true, 1970, 1, 1, -1, -1},   {"2000-02-29", true, 2000, 2, 29, -1, -1},
        {"1900-02-29", false, 0, 0, 0, 0, 0},       {"2001-02-29", false, 0, 0, 0, 0, 0},
        {"nonsense", false, 0, 0, 0, 0, 0},         {"", false, 0, 0, 0, 0, 0},
        {"1999-1-5", false, 0, 0, 0, 0, 0},         {"1999-13-01", false, 0, 0, 0, 0, 0},
        {"1999-10-05T24:00", false, 0, 0, 0, 0, 0}, {"1999-10-05T12:60", false, 0, 0, 0, 0, 0},
        {"1999-10-05 12:00", false, 0, 0, 0, 0, 0}, {"1999-10-05T12:00:00", false, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        std::optional<SimulatedStart> start = parseSimulatedStart(c.text);
        ASSERT_EQ(start.has_value(), c.valid) << c.text;
        if (!start) continue;
        EXPECT_EQ(start->date.year, c.year);
        EXPECT_EQ(start->date.month, c.month);
        EXPECT_EQ(start->date.day, c.day);
        // An absent time has to stay absent rather than turn into midnight, so the caller can tell
        // the two apart.
        EXPECT_EQ(start->time.has_value(), c.hour >= 0);
        if (start->time) {
            EXPECT_EQ(start->time->hour, c.hour);
            EXPECT_EQ(start->time->minute, c.minute);
        }
    }
}

// A steady clock that moves only when told to.
class ManualSteadyClock final : public Clock {
public:
    // Starts away from zero so that a simulated clock counting from zero, not from its creation,
    // is caught: the 61 second step below would then end at second 6 instead of 1.
    std::int64_t ms = 5000;
    CalendarDate readDate() override { return {}; }
    TimeOfDay readTime() override { return {}; }
    // Settings are refused here, so a simulated clock that reports Done must have kept the new
    // setting itself.
    SetResult setDate(CalendarDate) override { return SetOutcome::Refused; }
    SetResult setTime(TimeOfDay) override { return SetOutcome::Refused; }
    std::int64_t monotonicMilliseconds() override { return ms; }
};

// The simulated clock sees later changes to `steady.ms`, so it refers to that object, which must
// be declared first in order to outlive it.
TEST(SimulatedClock, RunsFromItsStartAndRefusesYearsOutside1980To2099) {
    ManualSteadyClock steady;
    SimulatedClock clock({{1999, 12, 31}, TimeOfDay{23, 59, 0, 0}}, std::nullopt, steady);
    EXPECT_EQ(clock.judgedClock(), JudgedClock::System);
    EXPECT_EQ(clock.readDate().year, 1999);
    // 23:59:00 plus 61 seconds is 00:00:01, which carries through the day, the month and the year.
    steady.ms += 61000;  // past midnight
    CalendarDate date = clock.readDate();
    EXPECT_EQ(date.year, 2000);
    EXPECT_EQ(date.month, 1);
    EXPECT_EQ(date.day, 1);
    EXPECT_EQ(clock.readTime().minute, 0);
    EXPECT_EQ(clock.readTime().second, 1);

    EXPECT_EQ(clock.setDate({1979, 1, 1}).outcome, SetOutcome::Refused);
    EXPECT_EQ(clock.setDate({2100, 1, 1}).outcome, SetOutcome::Refused);
    // Two refused dates must leave the running date as it was.
    EXPECT_EQ(clock.readDate().year, 2000);
    ASSERT_EQ(clock.setDate({2026, 12, 21}).outcome, SetOutcome::Done);
    EXPECT_EQ(clock.readDate().day, 21);
    EXPECT_EQ(clock.readTime().hour, 0);  // the time of day is kept
    ASSERT_EQ(clock.setTime({14, 5, 0, 0}).outcome, SetOutcome::Done);
    EXPECT_EQ(clock.readDate().day, 21);  // and the date is kept
    EXPECT_EQ(clock.readTime().hour, 14);
    steady.ms += 3600000;
    EXPECT_EQ(clock.readTime().hour, 15);
}

// The simulate option is taken out wherever it stands, and the remaining arguments are joined by
// single spaces with their quotes kept.
TEST(ProgramArgumentsReading, TakesOutOurOwnOptionsBeforeTheTailIsFormed) {
    const char* argv[] = {"calward", "/L:2000,", "--simulate-date=1980-01-01", "\"/U:2030\""};
    ProgramArguments arguments = readProgramArguments(4, argv);
    EXPECT_EQ(arguments.commandTail, "/L:2000, \"/U:2030\"");
    ASSERT_TRUE(arguments.simulated.has_value());
    EXPECT_EQ(arguments.simulated->date.year, 1980);
    EXPECT_TRUE(arguments.usageError.empty());

    const char* bad[] = {"calward", "--simulate-date=19\x1b[2J80"};
    ProgramArguments refused = readProgramArguments(2, bad);
    EXPECT_FALSE(refused.usageError.empty());
    EXPECT_EQ(refused.usageError.find('\x1b'), std::string::npos);  // nothing raw reaches the terminal
    EXPECT_EQ(refused.usageError.back(), '\n');
    // The only newline is the last character, so the message stays a single line whatever the
    // argument held.
    EXPECT_EQ(refused.usageError.find('\n'), refused.usageError.size() - 1);

    const char* help[] = {"calward", "--help", "/P"};
    EXPECT_TRUE(readProgramArguments(3, help).help);
    // Unlike the simulate options, `--version` counts only as the first argument; later it stays
    // in the tail like any other text.
    const char* late[] = {"calward", "/P", "--version"};
    ProgramArguments notFirst = readProgramArguments(3, late);
    EXPECT_FALSE(notFirst.version);
    EXPECT_EQ(notFirst.commandTail, "/P --version");
}

}  // namespace
}  // namespace calward::platform

namespace calward::platform {
namespace {

// With a second start given, reads come from the hardware clock while the system clock runs beside
// it. Setting a date changes both and keeps the hardware time: after an hour that is 10:00,
// whereas the system clock's 14:37 would have become 15:37.
TEST(SimulatedClock, WithAHardwareClockJudgesItAndSetsBoth) {
    ManualSteadyClock steady;
    SimulatedClock clock({{2026, 4, 27}, TimeOfDay{14, 37, 0, 0}}, SimulatedStart{{1980, 1, 1}, TimeOfDay{9, 0, 0, 0}},
                         steady);
    EXPECT_EQ(clock.judgedClock(), JudgedClock::Hardware);
    EXPECT_EQ(clock.readDate().year, 1980);
    EXPECT_EQ(clock.readTime().hour, 9);
    EXPECT_EQ(clock.systemClockDate().year, 2026);
    steady.ms += 3600000;
    EXPECT_EQ(clock.readTime().hour, 10);

    ASSERT_EQ(clock.setDate({1999, 10, 5}).outcome, SetOutcome::Done);
    for (CalendarDate date : {clock.readDate(), clock.systemClockDate()}) {
        EXPECT_EQ(date.year, 1999);
        EXPECT_EQ(date.month, 10);
        EXPECT_EQ(date.day, 5);
    }
    EXPECT_EQ(clock.readTime().hour, 10) << "the hardware clock's time of day, kept";
    ASSERT_EQ(clock.setTime({23, 59, 0, 0}).outcome, SetOutcome::Done);
    EXPECT_EQ(clock.systemClockDate().day, 5);
    EXPECT_EQ(clock.readTime().hour, 23);
}

// The two simulated starts are independent, so the hardware one may come alone. An error in either
// drops both: a valid `--simulate-date` is not reported when the hardware date beside it is empty.
TEST(ProgramArgumentsReading, TakesTheSimulatedHardwareClockWithOrWithoutASimulatedDate) {
    struct Case {
        std::vector<const char*> argv;
        bool simulated;
        bool hardware;
        int hardwareYear;
        bool usageError;
        const char* tail;
    };
    const Case cases[] = {
        {{"calward", "--simulate-date=2026-04-27", "--simulate-rtc-date=1980-01-01T09:00", "/D"},
         true,
         true,
         1980,
         false,
         "/D"},
        {{"calward", "/L:2000", "--simulate-rtc-date=1980-01-01"}, false, true, 1980, false, "/L:2000"},
        {{"calward", "--simulate-rtc-date=1980-1-1"}, false, false, 0, true, ""},
        {{"calward", "--simulate-date=2026-04-27", "--simulate-rtc-date="}, false, false, 0, true, ""},
        {{"calward", "--simulate-date=2026-04-27"}, true, false, 0, false, ""},
    };
    for (const Case& c : cases) {
        // These lists have no null pointer at the end, as the argv of main has, so the count
        // passed is what bounds the reading.
        ProgramArguments arguments = readProgramArguments(static_cast<int>(c.argv.size()), c.argv.data());
        SCOPED_TRACE(c.argv.back());
        EXPECT_EQ(arguments.simulated.has_value(), c.simulated);
        ASSERT_EQ(arguments.simulatedHardware.has_value(), c.hardware);
        if (c.hardware) {
            EXPECT_EQ(arguments.simulatedHardware->date.year, c.hardwareYear);
        }
        EXPECT_EQ(!arguments.usageError.empty(), c.usageError) << arguments.usageError;
        EXPECT_EQ(arguments.commandTail, c.tail);
    }
}

}  // namespace
}  // namespace calward::platform
