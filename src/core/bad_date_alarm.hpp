// The bad-date alarm on the console and the correction path behind it; ends the program.
#pragma once

#include "core/main_locals.hpp"

namespace calward {

// Entered from Main for a bad date or /D, after the date test.
void runBadDateAlarm(MainLocals& locals);

}  // namespace calward
