// What the three dialog windows share: their frame, title bar and message-button colours.
#pragma once

#include <cstdint>

#include "ui/screen_definition.hpp"

namespace calward::dialog_frame {

constexpr std::uint8_t Frame = 0x74;     // red on light grey
constexpr std::uint8_t TitleBar = 0x4E;  // yellow on red
constexpr const char* FullBlock = "\xDB";
// The Ok button of both message dialogs; its disabled colour is the title bar's.
inline const ButtonColours OkButton{0x17, 0xC7, 0x4E, 0x1F, 0xCF};

}  // namespace calward::dialog_frame
