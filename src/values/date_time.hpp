// Dates as day numbers and times as hundredths, their calendar fields and packed form.
#pragma once

#include <array>
#include <cstdint>

namespace calward {

// Days since 28 December 1800: 4 is 1 January 1801, 109211 is 31 December 2099.
// 0 no date, -1 an impossible date.
using DayNumber = std::int32_t;
// Hundredths of a second since midnight plus one (1..8640000); 0 no time, -1 impossible.
using ClockTime = std::int32_t;

constexpr DayNumber FirstDay = 4;
constexpr DayNumber LastDay = 109211;
constexpr ClockTime LastTime = 8640000;
constexpr int FirstYear = 1801;
constexpr int LastYear = 2099;

struct CivilDate {
    std::int16_t year = 0;
    std::uint8_t month = 0;
    std::uint8_t day = 0;
    friend bool operator==(const CivilDate&, const CivilDate&) = default;
};

// Byte 0 hundredths, 1 seconds, 2 minutes, 3 hours; all zero is no time.
struct PackedTime {
    std::array<std::uint8_t, 4> bytes{};
    friend bool operator==(const PackedTime&, const PackedTime&) = default;
};

// The Gregorian rule; over the day numbers' years 1801..2099: divisible by 4, except 1900.
bool isLeapYear(int year);
int monthLength(int month, int year);  // 0 for a month outside 1..12
DayNumber makeDate(int month, int day, int year);
CivilDate splitDate(DayNumber day);  // all fields 0 when outside 4..109211
std::int32_t yearOf(DayNumber day);  // 0 for an invalid date

// Years a clock may report and a four-digit picture can show. A day outside 1801..2099 has no
// day number; the clock's date is carried as its calendar fields so it is still judged by its
// year and shown as the day it is.
constexpr int FirstShownYear = 1;
constexpr int LastShownYear = 9999;
// A real day of the Gregorian calendar within the years above.
bool isCalendarDay(int year, int month, int day);
// The day number of a calendar date, taken as it is (no two-digit years): -1 when it is not a
// real day or lies outside 1801..2099.
DayNumber dayNumberOf(CivilDate date);

// The four parts of a time; all 0 for a value outside 1..8640000.
struct TimeParts {
    int hour = 0;
    int minute = 0;
    int second = 0;
    int hundredths = 0;
    friend bool operator==(const TimeParts&, const TimeParts&) = default;
};
TimeParts splitTime(ClockTime time);
// 0 when every part is 0, -1 when a part lies outside its range.
ClockTime timeFromParts(int hour, int minute, int second, int hundredths);

PackedTime packTime(ClockTime time);
ClockTime unpackTime(PackedTime packed);

}  // namespace calward
