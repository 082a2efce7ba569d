// Day numbers and clock times: building, splitting, the packed form, and the whole ranges.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <vector>

#include "values/date_time.hpp"

namespace calward {
namespace {

// One set of calendar fields with the day number makeDate must return for it, or -1 when the
// fields name no day.
struct DateCase {
    int month;
    int day;
    int year;
    DayNumber expected;
};

// Numbers are consecutive days with 4 for January 1, 1801. Leap years show in the gaps: February
// 28, 1900 is 36221 and March 1 is 36222, while in 2000 February 29 is 72687 + 31 + 28 = 72746.
// October 5 is the 278th day of 1999, hence 277 after January 1.
TEST(MakeDateTest, KnownDaysHaveTheirNumbers) {
    const std::vector<DateCase> cases{
        {1, 1, 1801, 4},          {12, 31, 1900, 36527}, {1, 1, 1901, 36528},  {1, 1, 1980, 65382},
        {1, 1, 1999, 72322},      {1, 1, 2000, 72687},   {2, 29, 2000, 72746}, {1, 1, 2080, 101907},
        {12, 31, 2099, 109211},   {2, 28, 1900, 36221},  {3, 1, 1900, 36222},  {1, 1, 1900, 36163},
        {1, 1, 0, 36163},  // a two-digit year is in the 1900s
        {10, 5, 99, 72322 + 277},
    };
    for (const DateCase& c : cases) {
        EXPECT_EQ(makeDate(c.month, c.day, c.year), c.expected) << c.month << '/' << c.day << '/' << c.year;
    }
}

// Years 0 to 99 are taken as 1900 to 1999, so 100 is the first that fails. The extreme int values
// matter because signed overflow is undefined: a field has to be refused before it enters the day
// arithmetic.
TEST(MakeDateTest, ImpossibleDatesAreMinusOne) {
    const std::vector<DateCase> cases{
        {2, 29, 1900, -1},
        {2, 29, 1999, -1},
        {1, 1, 2100, -1},
        {12, 31, 1800, -1},
        {0, 1, 2000, -1},
        {13, 1, 2000, -1},
        {1, 0, 2000, -1},
        {1, 32, 2000, -1},
        {4, 31, 2000, -1},
        {2, 30, 2000, -1},
        {1, 1, 100, -1},
        {1, 1, -5, -1},  // a negative year is not a two-digit year
        {1, 1, std::numeric_limits<int>::max(), -1},
        {std::numeric_limits<int>::min(), 1, 2000, -1},
        {1, std::numeric_limits<int>::max(), 2000, -1},
    };
    for (const DateCase& c : cases) {
        EXPECT_EQ(makeDate(c.month, c.day, c.year), c.expected) << c.month << '/' << c.day << '/' << c.year;
    }
}

// Within 1801 to 2099 the only century years are 1900 and 2000, and 2000 is a leap year because
// 400 divides it. A month outside 1 to 12 has length 0, so no day fits in it.
TEST(LeapYearTest, EveryFourthYearExcept1900) {
    struct Case {
        int year;
        bool expected;
    };
    const std::vector<Case> cases{{1804, true}, {1900, false}, {1996, true},  {1999, false},
                                  {2000, true}, {2096, true},  {2099, false}, {1801, false}};
    for (const Case& c : cases) EXPECT_EQ(isLeapYear(c.year), c.expected) << c.year;
    EXPECT_EQ(monthLength(2, 1900), 28);
    EXPECT_EQ(monthLength(2, 2000), 29);
    EXPECT_EQ(monthLength(0, 2000), 0);
    EXPECT_EQ(monthLength(13, 2000), 0);
}

// 3 and 109212 are the direct neighbours of the valid range 4 to 109211. Failure is a default
// CivilDate from splitDate and year 0 from yearOf.
TEST(SplitDateTest, NumbersOutsideTheCalendarFail) {
    for (DayNumber day :
         {3, 0, -1, 109212, std::numeric_limits<DayNumber>::min(), std::numeric_limits<DayNumber>::max()}) {
        EXPECT_EQ(splitDate(day), CivilDate{}) << day;
        EXPECT_EQ(yearOf(day), 0) << day;
    }
}

// Every day of the calendar, both ways, checked against an independent calendar.
TEST(SplitDateTest, EveryDayOfTheCalendarRoundTripsAndIsTheRightDay) {
    using namespace std::chrono;
    // The day whose number would be 0. Adding n days gives the date for n, so 4 lands on January
    // 1, 1801.
    const sys_days dayZero = year{1800} / December / 28;
    for (DayNumber n = FirstDay; n <= LastDay; ++n) {
        CivilDate split = splitDate(n);
        year_month_day reference{dayZero + days{n}};
        // ASSERT rather than EXPECT, so that a systematic error stops at the first wrong day
        // instead of reporting about a hundred thousand.
        ASSERT_EQ(split.year, static_cast<int>(reference.year())) << n;
        ASSERT_EQ(split.month, static_cast<unsigned>(reference.month())) << n;
        ASSERT_EQ(split.day, static_cast<unsigned>(reference.day())) << n;
        ASSERT_EQ(makeDate(split.month, split.day, split.year), n) << n;
        ASSERT_EQ(yearOf(n), split.year) << n;
    }
    // Pins the upper bound itself: a LastDay set too low would shorten the loop above without
    // failing it.
    EXPECT_EQ(year_month_day{dayZero + days{LastDay}}, year{2099} / December / 31);
}

// Every valid calendar date reaches its number, and every invalid field combination nearby fails.
TEST(MakeDateTest, EveryMonthAndDayOfEveryYearAgreesWithTheReferenceCalendar) {
    using namespace std::chrono;
    const sys_days dayZero = year{1800} / December / 28;
    for (int y = FirstYear; y <= LastYear; ++y) {
        for (int m = 1; m <= 12; ++m) {
            // Running to 32 tries at least one day past the end of every month.
            for (int d = 1; d <= 32; ++d) {
                year_month_day reference{year{y}, month{static_cast<unsigned>(m)}, day{static_cast<unsigned>(d)}};
                // ok() must be asked before converting, because chrono carries an excess day into
                // the next month: February 30 would silently turn into a day in March.
                DayNumber expected =
                    reference.ok() ? static_cast<DayNumber>((sys_days{reference} - dayZero).count()) : -1;
                ASSERT_EQ(makeDate(m, d, y), expected) << m << '/' << d << '/' << y;
            }
        }
    }
}

TEST(PackTimeTest, StoresHundredthsSecondsMinutesHoursInThatByteOrder) {
    // A clock time counts hundredths of a second from 1 at midnight, hence the final + 1.
    // 13:45:30.25 is 4953026.
    ClockTime time = 13 * 360000 + 45 * 6000 + 30 * 100 + 25 + 1;
    EXPECT_EQ(packTime(time), (PackedTime{{25, 30, 45, 13}}));
    EXPECT_EQ(packTime(LastTime), (PackedTime{{99, 59, 59, 23}}));
}

// The valid range is 1 to 8640000, the number of hundredths in a day. Anything else packs to
// zeros, and zeros unpack to 0, not to 1.
TEST(PackTimeTest, ValuesOutsideTheDayPackAsNoTime) {
    for (ClockTime time :
         {0, -1, 8640001, std::numeric_limits<ClockTime>::min(), std::numeric_limits<ClockTime>::max()}) {
        EXPECT_EQ(packTime(time), PackedTime{}) << time;
    }
    EXPECT_EQ(unpackTime(PackedTime{}), 0);
}

// Midnight exactly packs as all zeros, which is the packed form of no time; every later
// time of the day comes back unchanged.
TEST(PackTimeTest, EveryTimeOfTheDayRoundTrips) {
    EXPECT_EQ(unpackTime(packTime(1)), 0);
    for (ClockTime time = 2; time <= LastTime; ++time) {
        ASSERT_EQ(unpackTime(packTime(time)), time) << time;
    }
}

// Each part is checked against its own limit, and one bad part spoils the whole time. Hour 7 and
// minute 30 give 2520000 + 180000 + 1 = 2700001.
TEST(UnpackTimeTest, ImpossiblePartsAreMinusOne) {
    struct Case {
        PackedTime packed;
        ClockTime expected;
    };
    const std::vector<Case> cases{
        {{{0, 0, 0, 24}}, -1},  {{{0, 0, 60, 0}}, -1},        {{{0, 60, 0, 0}}, -1},
        {{{100, 0, 0, 0}}, -1}, {{{255, 255, 255, 255}}, -1}, {{{0, 0, 0, 23}}, 23 * 360000 + 1},
        {{{1, 0, 0, 0}}, 2},    {{{0, 0, 30, 7}}, 2700001},
    };
    for (const Case& c : cases) EXPECT_EQ(unpackTime(c.packed), c.expected);
}

TEST(SplitTimeTest, PartsOfTheDayAndNothingOutsideIt) {
    EXPECT_EQ(splitTime(1), (TimeParts{0, 0, 0, 0}));
    EXPECT_EQ(splitTime(LastTime), (TimeParts{23, 59, 59, 99}));
    EXPECT_EQ(splitTime(2700001), (TimeParts{7, 30, 0, 0}));
    EXPECT_EQ(splitTime(0), TimeParts{});
    EXPECT_EQ(splitTime(LastTime + 1), TimeParts{});
    // All-zero parts give 0, as unpackTime does, although splitTime(1) produces just these parts.
    // Midnight therefore does not survive the way there and back.
    EXPECT_EQ(timeFromParts(0, 0, 0, 0), 0);
    EXPECT_EQ(timeFromParts(-1, 0, 0, 0), -1);
    EXPECT_EQ(timeFromParts(23, 59, 59, 99), LastTime);
}

}  // namespace
}  // namespace calward
