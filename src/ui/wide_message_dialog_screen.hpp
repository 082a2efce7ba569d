// The wide message dialog's window: 9 x 77, centred, with a shadow, one button.
#pragma once

#include "ui/message_dialog_screen.hpp"
#include "ui/screen_definition.hpp"

namespace calward {

// Display fields: DialogDisplay, the pause note on one row. Fields: MessageField. Bound to
// MessageDialogVariables.
const ScreenDefinition& WideMessageDialogScreen();

}  // namespace calward
