// The question dialog's window: 9 x 57, centred, with a shadow, two buttons.
#pragma once

#include "ui/dialog_frame.hpp"
#include "ui/screen_definition.hpp"

namespace calward {

// Display fields: DialogDisplay's Title and Message.
const ScreenDefinition& QuestionDialogScreen();

// The right button carries Escape. Both captions are bound.
enum class QuestionField { Left = 1, Right };

}  // namespace calward
