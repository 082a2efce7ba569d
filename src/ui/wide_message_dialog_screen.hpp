// The wide message dialog's window: 9 x 77, centred, with a shadow, one button.
#pragma once

#include "ui/screen_definition.hpp"

namespace calward {

// Display fields: 1 the title, 2 the message rows (indexed 1..3), 3 the pause note.
// Field 1: the Ok button, its caption bound.
const ScreenDefinition& WideMessageDialogScreen();

}  // namespace calward
