/*
 * Range checks for the parts of a calendar date and a time of day.
 */
#include "platform/clock_fields.hpp"

namespace calward::platform {

int daysInMonth(int year, int month) {
    static constexpr int Lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Comes before the look-up, because month 13 would read past the table's end.
    if (month < 1 || month > 12) return 0;
    // Century years need a multiple of 400: February 1900 has 28 days, February 2000 has 29.
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : Lengths[month - 1];
}

bool dateFieldsAcceptable(CalendarDate date) {
    return date.year >= 1980 && date.year <= 2099 && date.month >= 1 && date.month <= 12 && date.day >= 1 &&
           date.day <= daysInMonth(date.year, date.month);
}

bool timeFieldsAcceptable(TimeOfDay time) {
    return time.hour >= 0 && time.hour <= 23 && time.minute >= 0 && time.minute <= 59 && time.second >= 0 &&
           time.second <= 59 && time.hundredths >= 0 && time.hundredths <= 99;
}

}  // namespace calward::platform
