// The checks of a completed date entry: limits, confirmation, setting and the read-back.
#pragma once

#include "correction/correction_outcome.hpp"
#include "platform/platform.hpp"
#include "values/date_time.hpp"

namespace calward {

CorrectionOutcome CheckEnteredDate(DayNumber EnteredDate);
// `result` is what the clock said of the setting; its cause, if any, is named.
CorrectionOutcome DateSetFailure(DayNumber EnteredDate, const platform::SetResult& result);

}  // namespace calward
