// The system date and time as the program reads and sets them, on the simulated machine.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "platform/platform.hpp"
#include "support/simulated_platform.hpp"
#include "values/date_time.hpp"
#include "values/system_clock.hpp"

namespace calward {
namespace {

// A clock that reports whatever fields it is given, however impossible.
class FieldClock final : public platform::Clock {
public:
    // Tests set these fields directly before a read; nothing checks them, so values no calendar
    // has still reach the code under test.
    platform::CalendarDate date{1999, 10, 5};
    platform::TimeOfDay time{12, 0, 0, 0};
    platform::CalendarDate readDate() override { return date; }
    platform::TimeOfDay readTime() override { return time; }
    platform::SetResult setDate(platform::CalendarDate) override { return platform::SetOutcome::Refused; }
    platform::SetResult setTime(platform::TimeOfDay) override { return platform::SetOutcome::Refused; }
    std::int64_t monotonicMilliseconds() override { return 0; }
};

class SystemClockTest : public ::testing::Test {
protected:
    void SetUp() override { machine.install(); }
    // Swaps only the clock, the second of the four; the machine keeps the other roles. The
    // platform is given pointers to both members, so they have to outlive its use.
    void useFieldClock() { platform::install(platform::Platform{&machine, &fields, &machine, &machine}); }
    testing::SimulatedPlatform machine;
    FieldClock fields;
};

bool sameDate(const platform::CalendarDate& a, const platform::CalendarDate& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

TEST_F(SystemClockTest, ReadsTodayAsItsDayNumber) {
    struct Case {
        int year;
        int month;
        int day;
        DayNumber expected;
    };
    // The numbers count days: 1980-01-01 is 65382, the 20 years to 2000-01-01 add 7305, and 59
    // more days reach 2000-02-29 at 72746.
    const std::vector<Case> cases{
        {1999, 10, 5, makeDate(10, 5, 1999)},
        {1980, 1, 1, 65382},
        {2000, 2, 29, 72746},
        {2099, 12, 31, LastDay},
        {1801, 1, 1, FirstDay},
    };
    for (const Case& c : cases) {
        machine.setNow(c.year, c.month, c.day);
        EXPECT_EQ(readSystemDate(), c.expected) << c.year << '-' << c.month << '-' << c.day;
    }
}

TEST_F(SystemClockTest, YearsTheCalendarCannotHoldReadAsImpossible) {
    struct Case {
        int year;
        int month;
        int day;
    };
    constexpr int Most = std::numeric_limits<int>::max();
    constexpr int Least = std::numeric_limits<int>::min();
    // The largest and least int are here for sums that would overflow if done before the range is
    // checked, and year 99 must not be taken for 1999.
    const std::vector<Case> cases{
        {2100, 1, 1},                 // a corrupt hardware clock
        {1800, 12, 31}, {99, 10, 5},  // a clock's year is never a two-digit year
        {0, 0, 0},      {1999, 2, 29}, {1999, 13, 1}, {1999, 0, 1},       {1999, 4, 31},
        {1999, 1, 0},   {Most, 1, 1},  {Least, 1, 1}, {1999, Most, Most}, {1999, Least, Least},
    };
    useFieldClock();
    for (const Case& c : cases) {
        fields.date = {c.year, c.month, c.day};
        EXPECT_EQ(readSystemDate(), -1) << c.year << '-' << c.month << '-' << c.day;
    }
    machine.install();
    machine.setNow(2100, 1, 1);
    EXPECT_EQ(readSystemDate(), -1);
    EXPECT_EQ(yearOf(readSystemDate()), 0);
    machine.setNow(2150, 6, 1);
    EXPECT_EQ(readSystemDate(), -1);
}

// Today as the clock reports it, also where the day numbers end: the day it is, or no day at
// all; never a wrapped or narrowed year.
TEST_F(SystemClockTest, TheClocksDateIsKeptAsItsFieldsWhateverTheYear) {
    struct Case {
        platform::CalendarDate reported;
        CivilDate read;
    };
    constexpr int Most = std::numeric_limits<int>::max();
    // Years 99 to 9999 come back as they are, and 10000 gives the empty date. 65536 + 2000 would
    // become 2000 in 16 bits, and 256 + 1 would become day 1 in 8 bits, so both must be refused
    // before narrowing. 2100 is no leap year, so its February 29 is no day.
    const std::vector<Case> cases{
        {{2100, 1, 1}, {2100, 1, 1}}, {{1800, 12, 31}, {1800, 12, 31}},
        {{2150, 6, 1}, {2150, 6, 1}}, {{1970, 1, 1}, {1970, 1, 1}},
        {{99, 10, 5}, {99, 10, 5}},   {{9999, 12, 31}, {9999, 12, 31}},
        {{2100, 2, 29}, {}},          {{10000, 1, 1}, {}},
        {{65536 + 2000, 1, 1}, {}},   {{0, 0, 0}, {}},
        {{1999, 13, 1}, {}},          {{Most, 1, 1}, {}},
        {{2000, 1, 256 + 1}, {}},
    };
    useFieldClock();
    for (const Case& c : cases) {
        fields.date = c.reported;
        EXPECT_EQ(readClockDate(), c.read) << c.reported.year << '-' << c.reported.month << '-' << c.reported.day;
    }
}

// A board without a clock battery starts at 1970: a real day of the calendar, shown as it is
// and far below any lower year limit.
TEST_F(SystemClockTest, TheUnixEpochReadsAsItsRealDay) {
    machine.setNow(1970, 1, 1);
    // Ten years with two leap days are 3652 days, and 65382 for 1980-01-01 less 3652 is 61730.
    EXPECT_EQ(readSystemDate(), 61730);
    EXPECT_EQ(yearOf(readSystemDate()), 1970);
}

TEST_F(SystemClockTest, SettingADateSendsItsFieldsAndReadsBack) {
    for (DayNumber day : {makeDate(10, 5, 1999), makeDate(1, 1, 1980), makeDate(2, 29, 2000), LastDay}) {
        setSystemDate(day);
        CivilDate expected = splitDate(day);
        ASSERT_FALSE(machine.dateSettings.empty());
        EXPECT_TRUE(sameDate(machine.dateSettings.back(), {expected.year, expected.month, expected.day})) << day;
        EXPECT_EQ(readSystemDate(), day);
    }
}

TEST_F(SystemClockTest, ARefusedDateLeavesTheClockAsItWas) {
    machine.setNow(1980, 1, 1);
    const platform::CalendarDate before = machine.date();

    setSystemDate(makeDate(12, 31, 1979));  // the clock takes no year before 1980
    // The date is sent all the same: the refusal comes from the clock, not from setSystemDate().
    ASSERT_EQ(machine.dateSettings.size(), 1u);
    EXPECT_TRUE(sameDate(machine.dateSettings.back(), {1979, 12, 31}));
    EXPECT_TRUE(sameDate(machine.date(), before));

    machine.refuseDateSetting = true;  // no privilege
    setSystemDate(makeDate(10, 5, 1999));
    EXPECT_TRUE(sameDate(machine.date(), before));
    EXPECT_EQ(readSystemDate(), 65382);
}

TEST_F(SystemClockTest, ADayThatDoesNotSplitSendsZeros) {
    machine.setNow(1999, 10, 5);
    // 3 is the day before 1801-01-01 and 109212 the day after 2099-12-31. All four are sent as 0,
    // 0, 0, which the clock refuses, so its date stays.
    for (DayNumber day : {0, -1, 3, 109212}) {
        setSystemDate(day);
        ASSERT_FALSE(machine.dateSettings.empty());
        EXPECT_TRUE(sameDate(machine.dateSettings.back(), {0, 0, 0})) << day;
        EXPECT_TRUE(sameDate(machine.date(), {1999, 10, 5})) << day;
    }
}

TEST_F(SystemClockTest, ReadsTheTimeWithTheUnpackRules) {
    struct Case {
        int hour;
        int minute;
        int second;
        int hundredths;
        ClockTime expected;
    };
    // A time is the hundredths since midnight plus 1: 07:30 is 2520000 + 180000 + 1 = 2700001, and
    // the last hundredth of the day 8640000. Midnight would be 1 by that rule but reads as 0, so 2
    // is the smallest time read from a clock.
    const std::vector<Case> cases{
        {0, 0, 0, 0, 0},  // exactly midnight is no time
        {0, 0, 0, 1, 2}, {12, 0, 0, 0, 4320001}, {7, 30, 0, 0, 2700001}, {23, 59, 59, 99, LastTime},
    };
    for (const Case& c : cases) {
        machine.setNow(1999, 10, 5, c.hour, c.minute, c.second, c.hundredths);
        EXPECT_EQ(readSystemTime(), c.expected) << c.hour << ':' << c.minute << ':' << c.second << '.' << c.hundredths;
    }
}

TEST_F(SystemClockTest, ImpossibleClockFieldsReadAsMinusOne) {
    // Each entry is just outside a limit of one part, or far outside in the hour. 256 folded into
    // a byte would read as hour 0, and so as midnight's 0 instead of -1.
    const std::vector<platform::TimeOfDay> cases{
        {24, 0, 0, 0},
        {0, 60, 0, 0},
        {0, 0, 60, 0},
        {0, 0, 0, 100},
        {-1, 0, 0, 0},
        {0, 0, 0, -1},
        {std::numeric_limits<int>::max(), 0, 0, 0},
        {256, 0, 0, 0},  // not folded into a byte
    };
    useFieldClock();
    for (const platform::TimeOfDay& t : cases) {
        fields.time = t;
        EXPECT_EQ(readSystemTime(), -1) << t.hour << ':' << t.minute << ':' << t.second << '.' << t.hundredths;
    }
}

TEST_F(SystemClockTest, SettingATimeSendsItsFourParts) {
    // 13:45:30.25 is 4680000 + 270000 + 3000 + 25 + 1 = 4953026; the 1 has to come off before the
    // parts are divided out.
    setSystemTime(13 * 360000 + 45 * 6000 + 30 * 100 + 25 + 1);
    ASSERT_EQ(machine.timeSettings.size(), 1u);
    const platform::TimeOfDay sent = machine.timeSettings.back();
    EXPECT_EQ(sent.hour, 13);
    EXPECT_EQ(sent.minute, 45);
    EXPECT_EQ(sent.second, 30);
    EXPECT_EQ(sent.hundredths, 25);
    EXPECT_EQ(readSystemTime(), 13 * 360000 + 45 * 6000 + 30 * 100 + 25 + 1);
    EXPECT_TRUE(sameDate(machine.date(), {1999, 10, 5}));  // the date stays
}

TEST_F(SystemClockTest, TimesOutsideTheDayAreNotSent) {
    // Unlike an impossible date, which goes out as zeros, such a time is dropped before it reaches
    // the clock. The least value is included because taking 1 from it would overflow.
    for (ClockTime time : {0, -1, LastTime + 1, std::numeric_limits<ClockTime>::min()}) setSystemTime(time);
    EXPECT_TRUE(machine.timeSettings.empty());
}

TEST_F(SystemClockTest, ARefusedTimeLeavesTheClockAsItWas) {
    machine.setNow(1999, 10, 5, 8, 15);
    machine.refuseTimeSetting = true;
    // 2700001 is 07:30. It is sent once and refused, so the clock still reads 08:15, which is
    // 2880000 + 90000 + 1 = 2970001.
    setSystemTime(2700001);
    EXPECT_EQ(machine.timeSettings.size(), 1u);
    EXPECT_EQ(readSystemTime(), 8 * 360000 + 15 * 6000 + 1);
}

}  // namespace
}  // namespace calward
