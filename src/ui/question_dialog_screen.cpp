#include "ui/question_dialog_screen.hpp"

#include <string>

#include "ui/dialog_frame.hpp"

namespace calward {
namespace {
using dialog_frame::Frame;
using dialog_frame::FullBlock;
using dialog_frame::TitleBar;
const ButtonColours Buttons{0x17, 0xC7, 0x18, 0x1F, 0xCF};
}  // namespace

const ScreenDefinition& QuestionDialogScreen() {
    // Built on first use: a good-date boot never pays for the screens.
    static const ScreenDefinition screen{
        9, 57, Placement::Centred, 1, 1, true, 0x70, {},
        {
            ColourArea{1, 1, 1, 57, TitleBar},
            DisplayField{1, 14, 30, TitleBar},                   // display field 1: the title
            RepeatGroup{3, 1, true, {DisplayField{3, 4, 51, 0x70}}},  // display field 2: rows 3..5
            RepeatGroup{4, 1, false, {Text{2, 1, FullBlock, Frame}, Text{2, 57, FullBlock, Frame}}},
            Text{6, 1, FullBlock + std::string(55, '\xC4') + FullBlock, Frame},
            RepeatGroup{2, 1, false, {Text{7, 1, FullBlock, Frame}, Text{7, 57, FullBlock, Frame}}},
            Text{9, 1, FullBlock + std::string(55, '\xDC') + FullBlock, Frame},
            Button{7, 13, 12, "", Buttons, Key::None, true},    // field 1
            Button{7, 35, 12, "", Buttons, Key::Escape, true},  // field 2
        }};
    return screen;
}

}  // namespace calward
