// TimeChange: sets the system time from its own screen; only its Exit button leaves.
#pragma once

namespace calward {

void TimeChange();

}  // namespace calward
