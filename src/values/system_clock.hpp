// The system date and time, read and set through the platform's clock.
#pragma once

#include "values/date_time.hpp"

namespace calward {

DayNumber readSystemDate();         // -1 when the clock's year lies outside 1801..2099
void setSystemDate(DayNumber day);  // refusal is silent; read the date back to know
ClockTime readSystemTime();         // exactly midnight reads as 0
void setSystemTime(ClockTime time);

}  // namespace calward
