#include "values/system_clock.hpp"

#include "platform/platform.hpp"

namespace calward {

DayNumber readSystemDate() {
    platform::CalendarDate today = platform::clock().readDate();
    // A Linux clock can say 1970 or a year past 2099; such a day has no number. The range is
    // checked before anything is computed, so no field of any size can overflow.
    if (today.year < FirstYear || today.year > LastYear) return -1;
    return makeDate(today.month, today.day, today.year);
}

platform::SetOutcome setSystemDate(DayNumber day) {
    CivilDate date = splitDate(day);
    // A day that does not split sends zeros, which the clock refuses.
    return platform::clock().setDate(platform::CalendarDate{date.year, date.month, date.day});
}

ClockTime readSystemTime() {
    platform::TimeOfDay now = platform::clock().readTime();
    return timeFromParts(now.hour, now.minute, now.second, now.hundredths);
}

platform::SetOutcome setSystemTime(ClockTime time) {
    if (time < 1 || time > LastTime) return platform::SetOutcome::Refused;
    TimeParts parts = splitTime(time);
    return platform::clock().setTime(platform::TimeOfDay{parts.hour, parts.minute, parts.second, parts.hundredths});
}

}  // namespace calward
