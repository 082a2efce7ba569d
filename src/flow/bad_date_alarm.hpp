// The bad-date alarm on the console and the correction path behind it; ends the program.
#pragma once

#include "core/main_locals.hpp"
#include "flow/date_test.hpp"

namespace calward {

// Entered from Main for a bad date or /D, after the date test that judged this date.
void runBadDateAlarm(MainLocals& locals, const Judgement& judged);

}  // namespace calward
