// The main screen: the whole-screen backdrop of the correction path, with its title and status bars.
#pragma once

#include "ui/screen_definition.hpp"

namespace calward {

// Fields (both display-only): 1 the version "s4" in the title bar, 2 the mouse notice "s35".
const ScreenDefinition& MainScreen();

}  // namespace calward
