// What the three dialog windows share: their frame, title bar and message-button colours, and
// the numbers of their display fields.
#pragma once

#include <cstdint>

#include "ui/screen_definition.hpp"

namespace calward {

namespace dialog_frame {

constexpr std::uint8_t Frame = 0x74;     // red on light grey
constexpr std::uint8_t TitleBar = 0x4E;  // yellow on red
constexpr const char* FullBlock = "\xDB";
// The Ok button of both message dialogs; its disabled colour is the title bar's.
inline const ButtonColours OkButton{
    .normal = 0x17, .focused = 0xC7, .disabled = 0x4E, .hotNormal = 0x1F, .hotFocused = 0xCF};

}  // namespace dialog_frame

// The question dialog has the first two, the wide message dialog no second pause-note row.
// The message rows are one display field, the bound index (1..3) picking its row.
enum class DialogDisplay { Title = 1, Message, PauseNote, PauseNoteSecondRow };

}  // namespace calward
