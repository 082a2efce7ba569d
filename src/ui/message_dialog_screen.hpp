// The message dialog's window: 9 x 57, centred, with a shadow, one button.
#pragma once

#include <cstdint>
#include <vector>

#include "ui/dialog_frame.hpp"
#include "ui/screen_definition.hpp"
#include "ui/screen_layer.hpp"
#include "values/fixed_text.hpp"

namespace calward {

// Display fields: DialogDisplay, the pause note on two rows.
const ScreenDefinition& MessageDialogScreen();

// Of both message dialogs. The Ok button's caption is bound.
enum class MessageField { Ok = 1 };

// What both message dialogs are bound to: the index picking the message row, the Ok caption.
struct MessageDialogVariables {
    std::uint8_t messageRow = 1;
    FixedText<14> okCaption;
    std::vector<Binding> bindings() { return {&messageRow, TextRef(okCaption)}; }
};

}  // namespace calward
