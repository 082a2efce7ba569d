#include "ui/main_screen.hpp"

#include <string>

#include "core/program_settings.hpp"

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

// The table is laid out as the screen is, a row at a time: not reformatted.
// clang-format off
const ScreenDefinition& MainScreen() {
    // Built on first use: a good-date boot never pays for the screens.
    static const ScreenDefinition screen{
        .rows = 0, .columns = 0, .placement = Placement::Explicit, .top = 1, .left = 1, .windowColour = 0x07,
        .elements = {
            ColourArea{.row = 1, .column = 1, .rows = 1, .columns = 80, .colour = TitleBar},
            ColourArea{.row = 25, .column = 1, .rows = 1, .columns = 56, .colour = StatusLeft},
            ColourArea{.row = 25, .column = 57, .rows = 1, .columns = 24, .colour = StatusRight},
            Text{.row = 1, .column = 3,
                 .text = "CALWARD Year 2000 Check & Change, released to ZOR and general public.   v",
                 .colour = TitleBar},
            Text{.row = 25, .column = 3, .text = fitted("Written by the CALWARD developers,", 35),
                 .colour = StatusLeft},
            Text{.row = 25, .column = 58, .text = fitted("released 1998 - 1999.", 22), .colour = StatusRight},
            EntryField{.row = 1, .column = 76, .picture = "s4", .flags = DisplayOnly,  // Version
                       .colours = {.normal = 0x1F, .focused = 0x07, .disabled = 0x78}},
            EntryField{.row = 6, .column = 24, .picture = "s35", .flags = DisplayOnly,  // MouseNotice
                       .colours = {.normal = 0x4F, .focused = 0x07, .disabled = 0x00}},
        }};
    return screen;
}
// clang-format on

std::vector<Binding> mainScreenBindings(MainLocals& locals) {
    return {TextRef(ProgramSettings.Version), TextRef(locals.MouseNotice)};
}

}  // namespace calward
