#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "platform/hardware_clock.hpp"
#include "platform/linux_clock.hpp"
#include "platform/program_arguments.hpp"
#include "platform/simulated_clock.hpp"
#include "support/clock_privilege.hpp"

namespace calward::platform {
namespace {

// A kernel whose clock stands still at a chosen moment and records what it is asked to do.
class RecordingKernel final : public KernelClock {
public:
    // Not changed by set(), so a reading after a successful setting still gives the old moment;
    // the tests look at setTo instead.
    timespec current{};
    // When true, set() fails and leaves setTo empty, as if the kernel had denied the call.
    bool refuse = false;
    // Left empty, it stands for a hardware clock kept in UTC.
    std::string adjtimeText;
    std::optional<timespec> setTo;
    // The last fields written, empty until a write happens.
    std::optional<HardwareClockFields> hardware;
    timespec now() override { return current; }
    bool set(const timespec& when) override {
        if (refuse) return false;
        setTo = when;
        return true;
    }
    std::string adjtime() override { return adjtimeText; }
    bool writeHardwareClock(const HardwareClockFields& fields) override {
        hardware = fields;
        return true;
    }
};

// Runs a test in a fixed zone two hours east of UTC, without summer time.
class FixedZone : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("TZ");
        // Copied before setenv, which may invalidate the pointer getenv returned.
        if (old != nullptr) saved_ = old;
        // The sign in a POSIX zone counts west of UTC, so -2 is two hours east: 09:30 UTC reads as
        // 11:30.
        setenv("TZ", "XST-2", 1);
        tzset();
    }
    void TearDown() override {
        if (saved_) {
            setenv("TZ", saved_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        // Makes the C library take up the restored zone, so that later tests don't run in this
        // one.
        tzset();
    }

private:
    // Empty when TZ was not set at all, in which case it must be removed again: an unset TZ means
    // the system's default zone.
    std::optional<std::string> saved_;
};

// 3652 days from 1970 to 1980 make 315532800 seconds, and 09:30 adds 34200.
constexpr std::time_t Utc19800101At0930 = 315567000;  // 1980-01-01 09:30:00 UTC

using LinuxClockSetting = FixedZone;

TEST_F(LinuxClockSetting, SettingTheDateKeepsTheTimeOfDayAndWritesTheHardwareClockInUtc) {
    RecordingKernel kernel;
    kernel.current = {Utc19800101At0930, 250000000};
    LinuxClock clock(kernel);
    EXPECT_EQ(clock.readDate().year, 1980);
    EXPECT_EQ(clock.readTime().hour, 11);  // local

    ASSERT_TRUE(clock.setDate({1999, 10, 5}));
    ASSERT_TRUE(kernel.setTo.has_value());
    // 1999-10-05 11:30:00 local is 09:30:00 UTC.
    EXPECT_EQ(kernel.setTo->tv_sec, 939115800);
    // The fraction of a second survives a change of date.
    EXPECT_EQ(kernel.setTo->tv_nsec, 250000000);
    ASSERT_TRUE(kernel.hardware.has_value());
    EXPECT_EQ(*kernel.hardware, (HardwareClockFields{1999, 10, 5, 9, 30, 0}));
}

// The local date is kept along with the new time, and the hardware clock gets 23:59, where a UTC
// one would get 21:59.
TEST_F(LinuxClockSetting, AHardwareClockOnLocalTimeGetsLocalFields) {
    RecordingKernel kernel;
    kernel.current = {Utc19800101At0930, 0};
    kernel.adjtimeText = "0.0 0 0\n0\nLOCAL\n";
    LinuxClock clock(kernel);
    ASSERT_TRUE(clock.setTime({23, 59, 0, 50}));
    ASSERT_TRUE(kernel.setTo.has_value());
    // The last field of the time is in hundredths of a second: 50 becomes 500000000 nanoseconds.
    EXPECT_EQ(kernel.setTo->tv_nsec, 500000000);
    EXPECT_EQ(*kernel.hardware, (HardwareClockFields{1980, 1, 1, 23, 59, 0}));
}

TEST_F(LinuxClockSetting, RefusesWhatTheOldClockServiceRefusedBeforeAnyCall) {
    struct Case {
        CalendarDate date;
    };
    // The first two are real dates refused for their year; the others name no day of the calendar,
    // 2001 being no leap year.
    const Case cases[] = {{{1979, 12, 31}}, {{2100, 1, 1}}, {{2001, 2, 29}}, {{2000, 13, 1}}, {{2000, 4, 31}},
                          {{0, 0, 0}}};
    for (const Case& c : cases) {
        RecordingKernel kernel;
        kernel.current = {Utc19800101At0930, 0};
        LinuxClock clock(kernel);
        EXPECT_FALSE(clock.setDate(c.date)) << c.date.year << "-" << c.date.month << "-" << c.date.day;
        // This kernel accepts whatever it is given, so an empty setTo shows the refusal came
        // before the call.
        EXPECT_FALSE(kernel.setTo.has_value());
    }
    RecordingKernel kernel;
    LinuxClock clock(kernel);
    EXPECT_FALSE(clock.setTime({24, 0, 0, 0}));
    EXPECT_FALSE(clock.setTime({12, 60, 0, 0}));
    EXPECT_FALSE(kernel.setTo.has_value());
}

// The system clock must be set first and the hardware clock written only on success; otherwise a
// denied setting would leave the two apart.
TEST_F(LinuxClockSetting, ARefusedSettingLeavesTheHardwareClockAlone) {
    RecordingKernel kernel;
    kernel.current = {Utc19800101At0930, 0};
    kernel.refuse = true;
    LinuxClock clock(kernel);
    EXPECT_FALSE(clock.setDate({2000, 1, 1}));
    EXPECT_FALSE(kernel.hardware.has_value());
}

TEST(HardwareClockZone, IsReadFromTheThirdLineOfAdjtime) {
    struct Case {
        const char* text;
        bool local;
    };
    // A missing third line counts as UTC, and LOCAL on the first line doesn't count. A carriage
    // return or a missing final newline makes no difference.
    const Case cases[] = {{"", false},
                          {"0.0 0 0\n0\nUTC\n", false},
                          {"0.0 0 0\n0\nLOCAL\n", true},
                          {"0.0 0 0\n0\nLOCAL", true},
                          {"0.0 0 0\r\n0\r\nLOCAL\r\n", true},
                          {"LOCAL\n", false},
                          {"0.0 0 0\n0\n", false}};
    for (const Case& c : cases) EXPECT_EQ(hardwareClockKeepsLocalTime(c.text), c.local) << c.text;
}


TEST(RealClock, IsRefusedWithoutThePrivilegeAndStaysAsItWas) {
    if (calward::testing::holdsClockPrivilege()) {
        GTEST_SKIP() << "runs only without CAP_SYS_TIME (scripts/test drops it), so it can never move this clock";
    }
    LinuxClock clock;
    CalendarDate before = clock.readDate();
    // A year that differs from the present one, so that a setting that went through would show in
    // the comparison.
    CalendarDate other{before.year == 2001 ? 2002 : 2001, 6, 15};
    EXPECT_FALSE(clock.setDate(other));
    EXPECT_FALSE(clock.setTime({3, 4, 5, 0}));
    CalendarDate after = clock.readDate();
    // The day is left out, as midnight may pass between the two readings.
    EXPECT_TRUE(after.year == before.year && after.month == before.month);
}

TEST(SimulatedStartOption, AcceptsADateAndAnOptionalTime) {
    struct Case {
        const char* text;
        bool valid;
        int year, month, day;
        int hour, minute;  // -1: no time given
    };
    // The form is strict: two-digit month and day, a T before the time, no seconds. 1970 is a
    // valid start, although setDate refuses 1979 on a running clock. 2000 is a leap year and 1900
    // is not.
    const Case cases[] = {
        {"1980-01-01", true, 1980, 1, 1, -1, -1},
        {"2030-12-31T23:59", true, 2030, 12, 31, 23, 59},
        {"1970-01-01", true, 1970, 1, 1, -1, -1},
        {"2000-02-29", true, 2000, 2, 29, -1, -1},
        {"1900-02-29", false, 0, 0, 0, 0, 0},
        {"2001-02-29", false, 0, 0, 0, 0, 0},
        {"nonsense", false, 0, 0, 0, 0, 0},
        {"", false, 0, 0, 0, 0, 0},
        {"1999-1-5", false, 0, 0, 0, 0, 0},
        {"1999-13-01", false, 0, 0, 0, 0, 0},
        {"1999-10-05T24:00", false, 0, 0, 0, 0, 0},
        {"1999-10-05T12:60", false, 0, 0, 0, 0, 0},
        {"1999-10-05 12:00", false, 0, 0, 0, 0, 0},
        {"1999-10-05T12:00:00", false, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        std::optional<SimulatedStart> start = parseSimulatedStart(c.text);
        ASSERT_EQ(start.has_value(), c.valid) << c.text;
        if (!start) continue;
        EXPECT_EQ(start->date.year, c.year);
        EXPECT_EQ(start->date.month, c.month);
        EXPECT_EQ(start->date.day, c.day);
        // The time stays absent when none was given, rather than becoming midnight.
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
    // Starts away from zero, so the simulated clock must count from its own creation: taken as
    // elapsed time, 5000 would make the second below 6 instead of 1.
    std::int64_t ms = 5000;
    CalendarDate readDate() override { return {}; }
    TimeOfDay readTime() override { return {}; }
    bool setDate(CalendarDate) override { return false; }
    bool setTime(TimeOfDay) override { return false; }
    std::int64_t monotonicMilliseconds() override { return ms; }
};

TEST(SimulatedClock, RunsFromItsStartAndIsSetLikeTheOldClock) {
    ManualSteadyClock steady;
    SimulatedClock clock({{1999, 12, 31}, TimeOfDay{23, 59, 0, 0}}, steady);
    EXPECT_EQ(clock.readDate().year, 1999);
    // 23:59:00 and 61 seconds make 00:00:01 on the next day, carrying over day, month and year at
    // once.
    steady.ms += 61000;  // past midnight
    CalendarDate date = clock.readDate();
    EXPECT_EQ(date.year, 2000);
    EXPECT_EQ(date.month, 1);
    EXPECT_EQ(date.day, 1);
    EXPECT_EQ(clock.readTime().minute, 0);
    EXPECT_EQ(clock.readTime().second, 1);

    EXPECT_FALSE(clock.setDate({1979, 1, 1}));
    EXPECT_FALSE(clock.setDate({2100, 1, 1}));
    // The refused settings have left the date alone.
    EXPECT_EQ(clock.readDate().year, 2000);
    ASSERT_TRUE(clock.setDate({2026, 12, 21}));
    EXPECT_EQ(clock.readDate().day, 21);
    EXPECT_EQ(clock.readTime().hour, 0);  // the time of day is kept
    ASSERT_TRUE(clock.setTime({14, 5, 0, 0}));
    EXPECT_EQ(clock.readDate().day, 21);  // and the date is kept
    EXPECT_EQ(clock.readTime().hour, 14);
    // Time runs on from the newly set 14:05, not from the original start.
    steady.ms += 3600000;
    EXPECT_EQ(clock.readTime().hour, 15);
}

TEST(ProgramArgumentsReading, TakesOutOurOwnOptionsBeforeTheTailIsFormed) {
    const char* argv[] = {"calward", "/L:2000,", "--simulate-date=1980-01-01", "\"/U:2030\""};
    ProgramArguments arguments = readProgramArguments(4, argv);
    // The remaining arguments are joined by one space, with their quotes and comma untouched; the
    // option taken out leaves no gap.
    EXPECT_EQ(arguments.commandTail, "/L:2000, \"/U:2030\"");
    ASSERT_TRUE(arguments.simulated.has_value());
    EXPECT_EQ(arguments.simulated->date.year, 1980);
    EXPECT_TRUE(arguments.usageError.empty());

    const char* bad[] = {"calward", "--simulate-date=19\x1b[2J80"};
    ProgramArguments refused = readProgramArguments(2, bad);
    EXPECT_FALSE(refused.usageError.empty());
    EXPECT_EQ(refused.usageError.find('\x1b'), std::string::npos);  // nothing raw reaches the terminal
    EXPECT_EQ(refused.usageError.back(), '\n');
    // The first newline is also the last character, so the message is a single line.
    EXPECT_EQ(refused.usageError.find('\n'), refused.usageError.size() - 1);

    const char* help[] = {"calward", "--help", "/P"};
    EXPECT_TRUE(readProgramArguments(3, help).help);
    // Behind another argument --version is no longer an option of ours and stays in the tail as
    // plain text.
    const char* late[] = {"calward", "/P", "--version"};
    ProgramArguments notFirst = readProgramArguments(3, late);
    EXPECT_FALSE(notFirst.version);
    EXPECT_EQ(notFirst.commandTail, "/P --version");
}

}  // namespace
}  // namespace calward::platform
