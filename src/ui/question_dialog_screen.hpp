// The question dialog's window: 9 x 57, centred, with a shadow, two buttons.
#pragma once

#include "ui/screen_definition.hpp"

namespace calward {

// Display fields: 1 the title, 2 the message rows (indexed 1..3).
// Fields: 1 the left button, 2 the right button (carries Escape). Captions are bound.
const ScreenDefinition& QuestionDialogScreen();

}  // namespace calward
