#include "ui/wide_message_dialog_screen.hpp"

#include <string>

#include "ui/dialog_frame.hpp"

namespace calward {
namespace {
using dialog_frame::Frame;
using dialog_frame::FullBlock;
using dialog_frame::TitleBar;
}  // namespace

const ScreenDefinition& WideMessageDialogScreen() {
    // Built on first use: a good-date boot never pays for the screens.
    static const ScreenDefinition screen{
        9, 77, Placement::Centred, 1, 1, true, 0x70, {},
        {
            ColourArea{1, 1, 1, 77, TitleBar},
            DisplayField{1, 9, 60, TitleBar},                    // display field 1: the title
            RepeatGroup{3, 1, true, {DisplayField{3, 4, 72, 0x70}}},  // display field 2: rows 3..5
            DisplayField{7, 49, 18, 0x70},                       // display field 3: pause note
            RepeatGroup{4, 1, false, {Text{2, 1, FullBlock, Frame}, Text{2, 77, FullBlock, Frame}}},
            Text{6, 1, FullBlock + std::string(75, '\xC4') + FullBlock, Frame},
            RepeatGroup{2, 1, false, {Text{7, 1, FullBlock, Frame}, Text{7, 77, FullBlock, Frame}}},
            Text{9, 1, FullBlock + std::string(75, '\xDC') + FullBlock, Frame},
            Button{7, 33, 14, "", dialog_frame::OkButton, Key::None, true},  // field 1
        }};
    return screen;
}

}  // namespace calward
