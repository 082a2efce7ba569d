#include "ui/question_dialog_screen.hpp"

#include <string>

#include "ui/dialog_frame.hpp"

namespace calward {
namespace {
using dialog_frame::Frame;
using dialog_frame::FullBlock;
using dialog_frame::TitleBar;
const ButtonColours Buttons{.normal = 0x17, .focused = 0xC7, .disabled = 0x18, .hotNormal = 0x1F, .hotFocused = 0xCF};
}  // namespace

// The table is laid out as the screen is, a row at a time: not reformatted.
// clang-format off
const ScreenDefinition& QuestionDialogScreen() {
    // Built on first use: a good-date boot never pays for the screens.
    static const ScreenDefinition screen{
        .rows = 9, .columns = 57, .placement = Placement::Centred, .shadow = true, .windowColour = 0x70,
        .elements = {
            ColourArea{.row = 1, .column = 1, .rows = 1, .columns = 57, .colour = TitleBar},
            DisplayField{.row = 1, .column = 14, .width = 30, .colour = TitleBar},  // DialogDisplay::Title
            RepeatGroup{.count = 3, .indexed = true,  // DialogDisplay::Message, rows 3..5
                        .elements = {DisplayField{.row = 3, .column = 4, .width = 51, .colour = 0x70}}},
            RepeatGroup{.count = 4, .elements = {Text{.row = 2, .column = 1, .text = FullBlock, .colour = Frame},
                                                 Text{.row = 2, .column = 57, .text = FullBlock, .colour = Frame}}},
            Text{.row = 6, .column = 1, .text = FullBlock + std::string(55, '\xC4') + FullBlock, .colour = Frame},
            RepeatGroup{.count = 2, .elements = {Text{.row = 7, .column = 1, .text = FullBlock, .colour = Frame},
                                                 Text{.row = 7, .column = 57, .text = FullBlock, .colour = Frame}}},
            Text{.row = 9, .column = 1, .text = FullBlock + std::string(55, '\xDC') + FullBlock, .colour = Frame},
            Button{.row = 7, .column = 13, .width = 12, .colours = Buttons,  // QuestionField::Left
                   .boundCaption = true},
            Button{.row = 7, .column = 35, .width = 12, .colours = Buttons, .key = Key::Escape,  // QuestionField::Right
                   .boundCaption = true},
        }};
    return screen;
}
// clang-format on

}  // namespace calward
