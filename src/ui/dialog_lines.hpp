// The three prepared dialog lines: filled by a caller, shown by the next dialog, then cleared.
#pragma once

#include "values/fixed_text.hpp"

namespace calward {

extern FixedText<52> DialogLine1;
extern FixedText<52> DialogLine2;
extern FixedText<52> DialogLine3;

}  // namespace calward
