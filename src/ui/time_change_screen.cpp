#include "ui/time_change_screen.hpp"

#include <string>

namespace calward {
namespace {
constexpr std::uint8_t Frame = 0x71;  // blue on light grey
const std::string FullBlock = "\xDB";
const FieldColours TimeShown{0x70, 0x07, 0x78};
const ButtonColours ExitColours{0x17, 0x47, 0x18, 0x1F, 0x4F};
}  // namespace

const ScreenDefinition& TimeChangeScreen() {
    // Built on first use: a good-date boot never pays for the screens.
    static const ScreenDefinition screen{
        22, 45, Placement::Centred, 1, 1, true, 0x70, {},
        {
            Text{1, 1, std::string(45, '\xDB'), Frame},
            RepeatGroup{20, 1, false, {Text{2, 1, FullBlock, Frame}, Text{2, 45, FullBlock, Frame}}},
            Prompt{3, 6, "Current System Time:"},
            EntryField{3, 27, "t1", DisplayOnly | OverwriteMode, TimeShown},  // field 1
            Text{3, 33, "("},
            EntryField{3, 34, "t3", DisplayOnly | OverwriteMode, TimeShown},  // field 2
            Text{3, 41, ")"},
            Text{5, 6, "Enter new time in 24-hour format."},
            Text{6, 6, "Examples of 24 hour time formats are:"},
            Text{8, 7, "7:30 AM = 07:30"},
            Text{9, 6, "10:45 AM = 10:45"},
            Text{10, 6, "10:45 PM = 22:45"},
            Text{11, 6, "Midnight = 00:00/24:00 (* not allowed)"},
            Prompt{13, 11, "Enter New Time:"},
            EntryField{13, 27, "t1", InsertMode, TimeShown},  // field 3
            Button{15, 19, 0, "  E&xit  |", ExitColours, Key::Enter},  // field 4
            Text{17, 3, "* To test for a correct time entry, the"},
            Text{18, 5, "time value must be between 00:01-23:59."},
            Text{19, 5, "Any invalid time, such as 25:00, is"},
            Text{20, 5, "reset to \"0\" which is the same as 00:00"},
            Text{21, 5, "or midnight, and must be corrected."},
            Text{22, 1, FullBlock + std::string(43, '\xDC') + FullBlock, Frame},
        }};
    return screen;
}

}  // namespace calward
