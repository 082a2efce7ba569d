// The main screen: the whole-screen backdrop of the correction path, with its title and status bars.
#pragma once

#include <vector>

#include "core/main_locals.hpp"
#include "ui/screen_definition.hpp"
#include "ui/screen_layer.hpp"

namespace calward {

const ScreenDefinition& MainScreen();

// Both display-only: the version "s4" in the title bar, the mouse notice "s35" at row 6.
enum class MainScreenField { Version = 1, MouseNotice };
// What it is bound to, in field order: ProgramSettings.Version and Main's mouse notice.
std::vector<Binding> mainScreenBindings(MainLocals& locals);

}  // namespace calward
