// The message dialog's window: 9 x 57, centred, with a shadow, one button.
#pragma once

#include "ui/dialog_frame.hpp"
#include "ui/screen_definition.hpp"

namespace calward {

// Display fields: DialogDisplay, the pause note on two rows.
const ScreenDefinition& MessageDialogScreen();

// Of both message dialogs. The Ok button's caption is bound.
enum class MessageField { Ok = 1 };

}  // namespace calward
