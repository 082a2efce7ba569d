#include "values/system_clock.hpp"

#include "platform/platform.hpp"

namespace calward {
namespace {

bool systemClockSet = false;
bool hardwareClockMissed = false;

// The system clock holds what was asked, whatever the hardware clock took.
platform::SetResult noted(platform::SetResult result) {
    if (result.outcome == platform::SetOutcome::Done || result.outcome == platform::SetOutcome::HardwareClockNotWritten) {
        systemClockSet = true;
        hardwareClockMissed = result.outcome == platform::SetOutcome::HardwareClockNotWritten;
    }
    return result;
}

}  // namespace

bool clockSetThisRun() { return systemClockSet; }

bool hardwareClockMissedThisRun() { return hardwareClockMissed; }

void forgetClockSettings() {
    systemClockSet = false;
    hardwareClockMissed = false;
}

DayNumber readSystemDate() { return dayNumberOf(readClockDate()); }

CivilDate civilDateOf(platform::CalendarDate date) {
    // A corrupt hardware clock can say 2100 or 1800. The fields are checked before they are
    // narrowed, so no value of any size can overflow or wrap.
    if (!isCalendarDay(date.year, date.month, date.day)) return CivilDate{};
    return CivilDate{static_cast<std::int16_t>(date.year), static_cast<std::uint8_t>(date.month),
                     static_cast<std::uint8_t>(date.day)};
}

CivilDate readClockDate() { return civilDateOf(platform::clock().readDate()); }

platform::SetResult setSystemDate(DayNumber day) {
    CivilDate date = splitDate(day);
    // A day that does not split sends zeros, which the clock refuses.
    return noted(platform::clock().setDate(platform::CalendarDate{date.year, date.month, date.day}));
}

ClockTime readSystemTime() {
    platform::TimeOfDay now = platform::clock().readTime();
    return timeFromParts(now.hour, now.minute, now.second, now.hundredths);
}

platform::SetResult setSystemTime(ClockTime time) {
    if (time < 1 || time > LastTime) return platform::SetOutcome::Refused;
    TimeParts parts = splitTime(time);
    return noted(platform::clock().setTime(platform::TimeOfDay{parts.hour, parts.minute, parts.second, parts.hundredths}));
}

}  // namespace calward
