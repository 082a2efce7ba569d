// The judged clock's date and time (the hardware clock where it can be read, else the system
// clock), read and set through the platform's clock.
#pragma once

#include "platform/platform.hpp"
#include "values/date_time.hpp"

namespace calward {

DayNumber readSystemDate();  // -1 when the clock's year lies outside 1801..2099, or it gives no date
// Today as the clock reports it, whatever the year (1..9999): what is judged and shown as
// today. All fields 0 when the clock reports no real day.
CivilDate readClockDate();
// A clock's fields as a date; all fields 0 when they are no real day.
CivilDate civilDateOf(platform::CalendarDate date);
// Anything but Done is a failure, whatever the date reads afterwards.
platform::SetResult setSystemDate(DayNumber day);
ClockTime readSystemTime();  // exactly midnight reads as 0
platform::SetResult setSystemTime(ClockTime time);
// A setting of this run went to the system clock (what other consoles then judge).
bool clockSetThisRun();
// The last such setting did not reach the hardware clock: the next boot finds the old date.
bool hardwareClockMissedThisRun();
// A run starts with no setting made.
void forgetClockSettings();

}  // namespace calward
