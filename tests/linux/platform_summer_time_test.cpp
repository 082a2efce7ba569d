// Setting the real clock across summer time, in Berlin's rules (CET, CEST from the last Sunday
// of March at 02:00 to the last Sunday of October at 03:00), on a kernel that is never real.
#include <gtest/gtest.h>

#include <optional>

#include "linux/fake_kernel_clock.hpp"
#include "platform/linux/linux_clock.hpp"
#include "platform/linux/local_time.hpp"

namespace calward::platform {
namespace {

using calward::testing::FakeKernelClock;
using calward::testing::utcMoment;
using calward::testing::ZoneForTest;

// Europe/Berlin as a rule, so the test needs no zone files.
constexpr const char* Berlin = "CET-1CEST,M3.5.0,M10.5.0/3";

// Each case starts the fake kernel at a UTC moment, sets a local time of day through the clock,
// and compares the moment handed to the kernel. At 01:45 UTC on 31 October the clock reads 02:45
// at UTC+1, so 02:50 must become 01:50 UTC; at 00:45 UTC it also reads 02:45, but at UTC+2, so the
// same 02:50 must become 00:50 UTC.
TEST(SummerTime, ATimeSetKeepsTheSideOfTheChangeTheClockIsOnAndATimeThatIsSkippedIsRefused) {
    ZoneForTest zone(Berlin);
    struct Case {
        const char* name;
        std::time_t clock;  // the system clock, UTC
        TimeOfDay set;
        SetOutcome outcome;
        // Empty where the time is refused; the kernel must then not have been set at all.
        std::optional<std::time_t> moment;  // set, UTC
    };
    // The clock's side of the change counts only where a time comes twice. 01:30 on 31 October
    // exists in summer time alone, so a clock already in winter time still gets 23:30 UTC of the
    // day before.
    const Case cases[] = {
        // 2027-10-31: 02:00 to 02:59 come twice, first in summer time (UTC+2), then in winter time.
        {"the repeated hour, clock in winter time",
         utcMoment(2027, 10, 31, 1, 45),
         {2, 50, 0, 0},
         SetOutcome::Done,
         utcMoment(2027, 10, 31, 1, 50)},
        {"the repeated hour, clock in summer time",
         utcMoment(2027, 10, 31, 0, 45),
         {2, 50, 0, 0},
         SetOutcome::Done,
         utcMoment(2027, 10, 31, 0, 50)},
        {"before the repeated hour",
         utcMoment(2027, 10, 31, 1, 45),
         {1, 30, 0, 0},
         SetOutcome::Done,
         utcMoment(2027, 10, 30, 23, 30)},
        {"after the repeated hour",
         utcMoment(2027, 10, 31, 0, 45),
         {3, 30, 0, 0},
         SetOutcome::Done,
         utcMoment(2027, 10, 31, 2, 30)},
        // 2027-03-28: 02:00 to 02:59 do not exist.
        {"the skipped hour", utcMoment(2027, 3, 28, 0, 59), {2, 30, 0, 0}, SetOutcome::NoSuchLocalTime, std::nullopt},
        {"the end of the skipped hour",
         utcMoment(2027, 3, 28, 0, 59),
         {2, 59, 59, 0},
         SetOutcome::NoSuchLocalTime,
         std::nullopt},
        {"just after the skipped hour",
         utcMoment(2027, 3, 28, 0, 59),
         {3, 0, 0, 0},
         SetOutcome::Done,
         utcMoment(2027, 3, 28, 1, 0)},
        {"just before the skipped hour",
         utcMoment(2027, 3, 28, 1, 30),
         {1, 59, 0, 0},
         SetOutcome::Done,
         utcMoment(2027, 3, 28, 0, 59)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeKernelClock kernel;
        kernel.current = {c.clock, 0};
        LinuxClock clock(kernel);
        EXPECT_EQ(clock.setTime(c.set).outcome, c.outcome);
        // Stops the test on a mismatch, because setTo is dereferenced below whenever a moment is
        // expected.
        ASSERT_EQ(kernel.setTo.has_value(), c.moment.has_value());
        if (c.moment) {
            EXPECT_EQ(kernel.setTo->tv_sec, *c.moment);
            // Both 02:50s read back alike, so only the comparison of moments above tells which one
            // was set.
            EXPECT_EQ(clock.readTime().hour, c.set.hour);
            EXPECT_EQ(clock.readTime().minute, c.set.minute);
        }
    }
}

// The local hour is kept, not the UTC one: 10:30 UTC in January reads 11:30, and 11:30 on 1 July
// is 09:30 UTC.
TEST(SummerTime, ADateSetKeepsTheTimeOfDayOnView) {
    ZoneForTest zone(Berlin);
    struct Case {
        const char* name;
        std::time_t clock;  // UTC
        CalendarDate set;
        std::time_t moment;  // set, UTC
        int hour;            // local, afterwards
    };
    const Case cases[] = {
        {"from winter into summer time", utcMoment(1980, 1, 1, 10, 30), {2027, 7, 1}, utcMoment(2027, 7, 1, 9, 30), 11},
        {"from summer into winter time",
         utcMoment(2027, 7, 1, 9, 30),
         {2027, 12, 1},
         utcMoment(2027, 12, 1, 10, 30),
         11},
        {"onto the day summer time begins",
         utcMoment(2027, 3, 1, 10, 30),
         {2027, 3, 28},
         utcMoment(2027, 3, 28, 9, 30),
         11},
        // 02:30 does not exist that day: the clock reads as far past the change, 03:30.
        {"into the skipped hour", utcMoment(2027, 3, 1, 1, 30), {2027, 3, 28}, utcMoment(2027, 3, 28, 1, 30), 3},
        // 02:30 comes twice that day: the one of the clock's own offset, winter time.
        {"into the repeated hour from winter",
         utcMoment(2027, 12, 1, 1, 30),
         {2027, 10, 31},
         utcMoment(2027, 10, 31, 1, 30),
         2},
        {"into the repeated hour from summer",
         utcMoment(2027, 7, 1, 0, 30),
         {2027, 10, 31},
         utcMoment(2027, 10, 31, 0, 30),
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeKernelClock kernel;
        kernel.current = {c.clock, 0};
        LinuxClock clock(kernel);
        // A date is accepted even when the time on view is skipped that day, whereas setTime
        // refuses such a time. 02:30 at UTC+1 is 01:30 UTC, half an hour past the change at 01:00
        // UTC, and so reads 03:30.
        ASSERT_EQ(clock.setDate(c.set).outcome, SetOutcome::Done);
        ASSERT_TRUE(kernel.setTo.has_value());
        EXPECT_EQ(kernel.setTo->tv_sec, c.moment);
        EXPECT_EQ(clock.readTime().hour, c.hour);
        EXPECT_EQ(clock.readDate().day, c.set.day);
    }
}

TEST(SummerTime, AHardwareClockOnLocalTimeIsReadAndWrittenInTheZone) {
    ZoneForTest zone(Berlin);
    FakeKernelClock kernel;
    // Far from the hardware clock's date, so that reading 1980 below shows which of the two clocks
    // was read.
    kernel.current = {utcMoment(2026, 4, 27, 12, 0), 0};
    kernel.adjtimeText = "0.0 0 0\n0\nLOCAL\n";
    kernel.giveHardwareClock({1980, 1, 1, 9, 0, 0});  // winter time: 08:00 UTC
    LinuxClock clock(kernel);
    EXPECT_EQ(clock.readDate().year, 1980);
    EXPECT_EQ(clock.readTime().hour, 9);
    ASSERT_EQ(clock.setDate({2027, 7, 1}).outcome, SetOutcome::Done);
    EXPECT_EQ(kernel.setTo->tv_sec, utcMoment(2027, 7, 1, 7, 0));  // 09:00 summer time
    ASSERT_EQ(kernel.written.size(), 1u);
    // The hardware clock gets local fields, so its hour stays 9 although the system clock is set
    // to 07:00 UTC.
    EXPECT_EQ(kernel.written[0], (HardwareClockFields{2027, 7, 1, 9, 0, 0}));
}

TEST(LocalTime, TheMomentOfLocalFieldsIsTheOneNearestThePreferredOffset) {
    ZoneForTest zone(Berlin);
    struct Case {
        WallClockFields fields;
        // Seconds east of UTC: 3600 is Berlin's winter time, 7200 its summer time.
        long preferredOffset;
        SkippedTime skipped;
        std::optional<std::time_t> moment;
    };
    // An offset of 0 fits neither 02:30 in October, and winter's 3600 is the nearer. Where a time
    // exists once, the preference changes nothing: noon on 1 June is 10:00 UTC even when 3600 is
    // preferred. With After, the skipped 02:30 is counted at UTC+1 although 7200 is preferred,
    // giving 01:30 UTC.
    const Case cases[] = {
        {{2027, 10, 31, 2, 30, 0}, 3600, SkippedTime::Refuse, utcMoment(2027, 10, 31, 1, 30)},
        {{2027, 10, 31, 2, 30, 0}, 7200, SkippedTime::Refuse, utcMoment(2027, 10, 31, 0, 30)},
        {{2027, 10, 31, 2, 30, 0}, 0, SkippedTime::Refuse, utcMoment(2027, 10, 31, 1, 30)},
        {{2027, 3, 28, 2, 30, 0}, 3600, SkippedTime::Refuse, std::nullopt},
        {{2027, 3, 28, 2, 30, 0}, 7200, SkippedTime::After, utcMoment(2027, 3, 28, 1, 30)},
        {{2027, 6, 1, 12, 0, 0}, 3600, SkippedTime::Refuse, utcMoment(2027, 6, 1, 10, 0)},
        {{2027, 1, 1, 12, 0, 0}, 7200, SkippedTime::Refuse, utcMoment(2027, 1, 1, 11, 0)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(momentOfLocalFields(c.fields, c.preferredOffset, c.skipped), c.moment)
            << c.fields.month << "-" << c.fields.day << " " << c.fields.hour << ":" << c.fields.minute << " preferring "
            << c.preferredOffset;
    }
}

}  // namespace
}  // namespace calward::platform
