// The time-change window: 22 x 45, centred, with a shadow.
#pragma once

#include "ui/screen_definition.hpp"

namespace calward {

const ScreenDefinition& TimeChangeScreen();

// The current time is shown twice, display-only: "t1" (24 hours) and "t3" (12 hours).
enum class TimeChangeField { CurrentTime = 1, CurrentTime12, NewTime, Exit };

}  // namespace calward
