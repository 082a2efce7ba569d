#include "ui/message_dialog_screen.hpp"

#include <string>

#include "ui/dialog_frame.hpp"

namespace calward {
namespace {
using dialog_frame::Frame;
using dialog_frame::FullBlock;
using dialog_frame::TitleBar;
}  // namespace

const ScreenDefinition& MessageDialogScreen() {
    // Built on first use: a good-date boot never pays for the screens.
    static const ScreenDefinition screen{
        9, 57, Placement::Centred, 1, 1, true, 0x70, {},
        {
            ColourArea{1, 1, 1, 57, TitleBar},
            DisplayField{1, 14, 30, TitleBar},                   // display field 1: the title
            RepeatGroup{3, 1, true, {DisplayField{3, 4, 51, 0x70}}},  // display field 2: rows 3..5
            DisplayField{7, 39, 9, 0x70},                        // display field 3: pause note
            DisplayField{8, 39, 9, 0x70},                        // display field 4: its second row
            RepeatGroup{4, 1, false, {Text{2, 1, FullBlock, Frame}, Text{2, 57, FullBlock, Frame}}},
            Text{6, 1, FullBlock + std::string(55, '\xC4') + FullBlock, Frame},
            RepeatGroup{2, 1, false, {Text{7, 1, FullBlock, Frame}, Text{7, 57, FullBlock, Frame}}},
            Text{9, 1, FullBlock + std::string(55, '\xDC') + FullBlock, Frame},
            Button{7, 23, 14, "", dialog_frame::OkButton, Key::None, true},  // field 1
        }};
    return screen;
}

}  // namespace calward
