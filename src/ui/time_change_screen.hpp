// The time-change window: 22 x 45, centred, with a shadow.
#pragma once

#include "ui/screen_definition.hpp"

namespace calward {

// Fields: 1 current time "t1", 2 the same "t3" (display-only), 3 the new time "t1", 4 Exit.
const ScreenDefinition& TimeChangeScreen();

}  // namespace calward
