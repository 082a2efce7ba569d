// Leaving the correction screen: two warnings while the date is still bad, else the time offer.
#pragma once

#include "correction/correction_outcome.hpp"

namespace calward {

CorrectionOutcome ConfirmExit();

}  // namespace calward
