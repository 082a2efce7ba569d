/*
 * Converts dates and times between their single-number form and their separate fields, using
 * integer arithmetic alone. makeDate and dayNumberOf check their input before calling countDays,
 * which checks nothing, and splitDate undoes the count in four-year cycles. Dates and times share
 * a convention: 0 stands for none and -1 for impossible. Both split to all-zero fields, so the
 * difference between the two is lost there.
 */
#include "values/date_time.hpp"

#include <cstddef>

namespace calward {
namespace {

// Unchecked: month 1..12 and a day within it, year 1801..2099.
DayNumber countDays(int month, int day, int year) {
    static constexpr std::array<int, 12> DaysBefore{0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    // year x 1461 / 4 counts the days of whole four-year cycles; 1801 starts at 0.
    int result = (year * 1461 - 2631261) / 4 + DaysBefore[static_cast<std::size_t>(month - 1)] + day + 3;
    if (year > 1900) result -= 1;  // 1900 had no 29 February
    // The cycle count adds a leap day only once its year is over, so from March on the current
    // year's own is added here.
    if (month > 2 && isLeapYear(year)) result += 1;
    return result;
}

}  // namespace

bool isLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int monthLength(int month, int year) {
    static constexpr std::array<int, 12> Lengths{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && isLeapYear(year) ? 29 : Lengths[static_cast<std::size_t>(month - 1)];
}

DayNumber makeDate(int month, int day, int year) {
    // A negative year is no two-digit year; it stays impossible.
    if (year >= 0 && year < 100) year += 1900;
    if (year < FirstYear || year > LastYear) return -1;
    if (month < 1 || month > 12) return -1;
    if (day < 1 || day > monthLength(month, year)) return -1;
    return countDays(month, day, year);
}

CivilDate splitDate(DayNumber day) {
    if (day < FirstDay || day > LastDay) return CivilDate{};
    // Past 1900 one day more is taken off, for the 29 February that year did not have.
    int k = day <= 36527 ? day - 4 : day - 3;
    int year = 1801 + 4 * (k / 1461);
    int r = k % 1461;
    int dayOfYear = 0;
    // Day 1460 is 31 December of the cycle's leap year; 1460 / 365 would give 4 and run into the
    // next cycle.
    if (r == 1460) {
        year += 3;
        dayOfYear = 365;
    } else {
        year += r / 365;
        dayOfYear = r % 365;
    }
    int month = 1;
    while (dayOfYear >= monthLength(month, year)) {
        dayOfYear -= monthLength(month, year);
        ++month;
    }
    return CivilDate{static_cast<std::int16_t>(year), static_cast<std::uint8_t>(month),
                     static_cast<std::uint8_t>(dayOfYear + 1)};
}

std::int32_t yearOf(DayNumber day) { return splitDate(day).year; }

bool isCalendarDay(int year, int month, int day) {
    // A month outside 1..12 has length 0, so no day passes.
    return year >= FirstShownYear && year <= LastShownYear && day >= 1 && day <= monthLength(month, year);
}

DayNumber dayNumberOf(CivilDate date) {
    if (date.year < FirstYear || date.year > LastYear || !isCalendarDay(date.year, date.month, date.day)) return -1;
    return countDays(date.month, date.day, date.year);
}

TimeParts splitTime(ClockTime time) {
    if (time < 1 || time > LastTime) return TimeParts{};
    // 7:30 is 2700001: less one, 2700000 / 360000 gives 7 and the remainder 180000 / 6000 gives
    // 30.
    int q = time - 1;
    return TimeParts{q / 360000, q % 360000 / 6000, q % 6000 / 100, q % 100};
}

ClockTime timeFromParts(int hour, int minute, int second, int hundredths) {
    // Exact midnight gives 0, no time, although splitTime reads 1 as midnight too; the next value,
    // 00:00:00.01, is 2.
    if (hour == 0 && minute == 0 && second == 0 && hundredths == 0) return 0;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || hundredths < 0 ||
        hundredths > 99) {
        return -1;
    }
    return hour * 360000 + minute * 6000 + second * 100 + hundredths + 1;
}

// 0 and -1 both pack to four zero bytes, which unpackTime reads back as 0.
PackedTime packTime(ClockTime time) {
    TimeParts parts = splitTime(time);
    return PackedTime{{static_cast<std::uint8_t>(parts.hundredths), static_cast<std::uint8_t>(parts.second),
                       static_cast<std::uint8_t>(parts.minute), static_cast<std::uint8_t>(parts.hour)}};
}

ClockTime unpackTime(PackedTime packed) {
    return timeFromParts(packed.bytes[3], packed.bytes[2], packed.bytes[1], packed.bytes[0]);
}

}  // namespace calward
