// Information page 7: the authoring and release notice, with the program's emblem.
#include "ui/information_page_screens.hpp"

#include <string>

namespace calward {
using namespace information_page;

namespace {
// A double-line box around the name and a small calendar leaf showing the first day of 2000,
// made with the screen (not before main: every good-date boot would build them).
std::string emblemEdge(char left, char right) { return left + std::string(14, '\xCD') + right; }
std::string leafEdge(char left, char right) { return "\xBA  " + (left + std::string(8, '\xC4') + right) + "  \xBA"; }
}  // namespace

// The table is laid out as the screen is, a row at a time: not reformatted.
// clang-format off
const ScreenDefinition& InformationPage7Screen() {
    // Built on first use: a good-date boot never pays for the screens.
    static const ScreenDefinition screen = informationPage(
        {
            Text{.row = 3, .column = 3, .text = "--[ Authoring Information, Release and Disclaimer Notice ]--"},
            Text{.row = 5, .column = 3, .text = "CALWARD Check was written by the CALWARD developers, and was released in"},
            Text{.row = 6, .column = 3, .text = "1998-1999 for use on systems at work and at home."},
            Text{.row = 8, .column = 3, .text = "This program is released \"as-is\", without warranty of any kind, either"},
            Text{.row = 9, .column = 3, .text = "expressed or implied, including but not limited to any warranty of"},
            Text{.row = 10, .column = 3, .text = "merchantability or fitness for a particular purpose.  The entire risk as"},
            Text{.row = 11, .column = 3, .text = "to the results and performance of this program is with the user.  In no"},
            Text{.row = 12, .column = 3, .text = "event shall the CALWARD developers be liable for any damages or losses"},
            Text{.row = 13, .column = 3, .text = "whatsoever, including loss of data or of business profits, arising out"},
            Text{.row = 14, .column = 3, .text = "of the use of or the inability to use this program."},
            Text{.row = 16, .column = 3, .text = "CALWARD is free of charge.  It may be copied and"},
            Text{.row = 17, .column = 3, .text = "given away freely, provided that it is passed on"},
            Text{.row = 18, .column = 3, .text = "unchanged, together with this notice, and that no"},
            Text{.row = 19, .column = 3, .text = "fee of any kind is charged for it."},
            // The emblem, columns 61 to 76 of rows 16 to 21, beside the button.
            Text{.row = 16, .column = 61, .text = emblemEdge('\xC9', '\xBB'), .colour = FrameColour},
            Text{.row = 17, .column = 61, .text = "\xBA   CALWARD    \xBA", .colour = FrameColour},
            Text{.row = 18, .column = 61, .text = leafEdge('\xDA', '\xBF'), .colour = FrameColour},
            Text{.row = 19, .column = 61, .text = "\xBA  \xB3""01-01-00\xB3  \xBA", .colour = FrameColour},
            Text{.row = 20, .column = 61, .text = leafEdge('\xC0', '\xD9'), .colour = FrameColour},
            Text{.row = 21, .column = 61, .text = emblemEdge('\xC8', '\xBC'), .colour = FrameColour},
        },
        returnButton());
    return screen;
}
// clang-format on

}  // namespace calward
