// The checks of a completed date entry: limits, confirmation, setting and the read-back.
#pragma once

#include "correction/correction_outcome.hpp"
#include "values/date_time.hpp"

namespace calward {

CorrectionOutcome CheckEnteredDate(DayNumber EnteredDate);
CorrectionOutcome DateSetFailure(DayNumber EnteredDate);

}  // namespace calward
