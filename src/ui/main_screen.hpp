// The main screen: the whole-screen backdrop of the correction path, with its title and status bars.
#pragma once

#include "ui/screen_definition.hpp"

namespace calward {

const ScreenDefinition& MainScreen();

// Both display-only: the version "s4" in the title bar, the mouse notice "s35" at row 6.
enum class MainScreenField { Version = 1, MouseNotice };

}  // namespace calward
