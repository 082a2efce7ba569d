#include "ui/main_screen.hpp"

#include <string>

namespace calward {
namespace {
constexpr std::uint8_t TitleBar = 0x1F;     // white on blue
constexpr std::uint8_t StatusLeft = 0x1E;   // yellow on blue
constexpr std::uint8_t StatusRight = 0x1A;  // light green on blue

// A text of the layout table, blank-filled to its declared width.
std::string fitted(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}
}  // namespace

const ScreenDefinition& MainScreen() {
    // Built on first use: a good-date boot never pays for the screens.
    static const ScreenDefinition screen{
        0, 0, Placement::Explicit, 1, 1, false, 0x07, {},
        {
            ColourArea{1, 1, 1, 80, TitleBar},
            ColourArea{25, 1, 1, 56, StatusLeft},
            ColourArea{25, 57, 1, 24, StatusRight},
            Text{1, 3, "CALWARD Year 2000 Check & Change, released to ZOR and general public.   v", TitleBar},
            Text{25, 3, fitted("Written by the CALWARD developers,", 35), StatusLeft},
            Text{25, 58, fitted("released 1998 - 1999.", 22), StatusRight},
            EntryField{1, 76, "s4", DisplayOnly, FieldColours{0x1F, 0x07, 0x78}},   // field 1: Version
            EntryField{6, 24, "s35", DisplayOnly, FieldColours{0x4F, 0x07, 0x00}},  // field 2: MouseNotice
        }};
    return screen;
}

}  // namespace calward
