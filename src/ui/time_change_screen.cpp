/*
 * Builds, once, the table for a window that shows the current time in two forms and takes a new
 * one. Entry fields and buttons are numbered by their order in the table, so the two display-only
 * times, the entry and the button must stay in the order of TimeChangeField and of
 * TimeChangeVariables::bindings. Centring by placeWindow puts the window on rows 2-23 and columns
 * 18-62, which leaves room for the shadow on row 24 and column 63.
 */
#include "ui/time_change_screen.hpp"

#include <string>

namespace calward {
namespace {
constexpr std::uint8_t Frame = 0x71;  // blue on light grey
const std::string FullBlock = "\xDB";
// Focus swaps the two hex digits, 0x70 to 0x07, which exchanges text and background; all three
// times on the screen share these colours.
const FieldColours TimeShown{.normal = 0x70, .focused = 0x07, .disabled = 0x78};
// Each hot colour keeps the background digit of its partner, 1 for normal and 4 for focused, so
// that only the foreground differs.
const ButtonColours ExitColours{
    .normal = 0x17, .focused = 0x47, .disabled = 0x18, .hotNormal = 0x1F, .hotFocused = 0x4F};
}  // namespace

// The table is laid out as the screen is, a row at a time: not reformatted.
// clang-format off
const ScreenDefinition& TimeChangeScreen() {
    // Built on first use: a good-date boot never pays for the screens.
    static const ScreenDefinition screen{
        .rows = 22, .columns = 45, .placement = Placement::Centred, .shadow = true, .windowColour = 0x70,
        .elements = {
            Text{.row = 1, .column = 1, .text = std::string(45, '\xDB'), .colour = Frame},
            RepeatGroup{.count = 20, .elements = {Text{.row = 2, .column = 1, .text = FullBlock, .colour = Frame},
                                                  Text{.row = 2, .column = 45, .text = FullBlock, .colour = Frame}}},
            Prompt{.row = 3, .column = 6, .label = "Current System Time:"},
            EntryField{.row = 3, .column = 27, .picture = "t1", .flags = DisplayOnly | OverwriteMode,  // CurrentTime
                       .colours = TimeShown},
            Text{.row = 3, .column = 33, .text = "("},
            EntryField{.row = 3, .column = 34, .picture = "t3", .flags = DisplayOnly | OverwriteMode,  // CurrentTime12
                       .colours = TimeShown},
            Text{.row = 3, .column = 41, .text = ")"},
            Text{.row = 5, .column = 6, .text = "Enter new time in 24-hour format."},
            Text{.row = 6, .column = 6, .text = "Examples of 24 hour time formats are:"},
            Text{.row = 8, .column = 7, .text = "7:30 AM = 07:30"},
            Text{.row = 9, .column = 6, .text = "10:45 AM = 10:45"},
            Text{.row = 10, .column = 6, .text = "10:45 PM = 22:45"},
            Text{.row = 11, .column = 6, .text = "Midnight = 00:00/24:00 (* not allowed)"},
            Prompt{.row = 13, .column = 11, .label = "Enter New Time:"},
            EntryField{.row = 13, .column = 27, .picture = "t1", .flags = InsertMode, .colours = TimeShown},  // NewTime
            Button{.row = 15, .column = 19, .caption = "  E&xit  |", .colours = ExitColours,  // Exit
                   .key = Key::Enter},
            Text{.row = 17, .column = 3, .text = "* To test for a correct time entry, the"},
            Text{.row = 18, .column = 5, .text = "time value must be between 00:01-23:59."},
            Text{.row = 19, .column = 5, .text = "Any invalid time, such as 25:00, is"},
            Text{.row = 20, .column = 5, .text = "reset to \"0\" which is the same as 00:00"},
            Text{.row = 21, .column = 5, .text = "or midnight, and must be corrected."},
            Text{.row = 22, .column = 1, .text = FullBlock + std::string(43, '\xDC') + FullBlock, .colour = Frame},
        }};
    // Every call hands out this one object, which lives until the program ends, so pointers into
    // it stay valid.
    return screen;
}
// clang-format on

}  // namespace calward
