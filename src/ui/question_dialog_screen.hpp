// The question dialog's window: 9 x 57, centred, with a shadow, two buttons.
#pragma once

#include <cstdint>
#include <vector>

#include "ui/dialog_frame.hpp"
#include "ui/screen_definition.hpp"
#include "ui/screen_layer.hpp"
#include "values/fixed_text.hpp"

namespace calward {

// Display fields: DialogDisplay's Title and Message.
const ScreenDefinition& QuestionDialogScreen();

// The right button carries Escape. Both captions are bound.
enum class QuestionField { Left = 1, Right };

// What it is bound to: the index picking the message row, the two captions.
struct QuestionDialogVariables {
    std::uint8_t messageRow = 1;
    FixedText<12> left;
    FixedText<12> right;
    std::vector<Binding> bindings() { return {&messageRow, TextRef(left), TextRef(right)}; }
};

}  // namespace calward
