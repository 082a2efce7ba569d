// The dates and times a clock of this program takes: a year 1980..2099, a real day of its month,
// a real time of day. The Linux clock and the simulated one refuse the same fields.
#pragma once

#include "platform/platform.hpp"

namespace calward::platform {

bool dateFieldsAcceptable(CalendarDate date);
bool timeFieldsAcceptable(TimeOfDay time);
int daysInMonth(int year, int month);

}  // namespace calward::platform
