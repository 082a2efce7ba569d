// Information page 7: the authoring and release notice, with the program's emblem.
#include "ui/information_page_screens.hpp"

#include <string>

namespace calward {
using namespace information_page;

namespace {
// A double-line box around the name and a small calendar leaf showing the first day of 2000.
const std::string EmblemTop = "\xC9" + std::string(14, '\xCD') + "\xBB";
const std::string EmblemBottom = "\xC8" + std::string(14, '\xCD') + "\xBC";
const std::string LeafTop = "\xBA  \xDA" + std::string(8, '\xC4') + "\xBF  \xBA";
const std::string LeafBottom = "\xBA  \xC0" + std::string(8, '\xC4') + "\xD9  \xBA";
}  // namespace

const ScreenDefinition& InformationPage7Screen() {
    // Built on first use: a good-date boot never pays for the screens.
    static const ScreenDefinition screen = informationPage(
        {
            Text{3, 3, "--[ Authoring Information, Release and Disclaimer Notice ]--"},
            Text{5, 3, "CALWARD Check was written by the CALWARD developers, and was released in"},
            Text{6, 3, "1998-1999 for use on systems at work and at home."},
            Text{8, 3, "This program is released \"as-is\", without warranty of any kind, either"},
            Text{9, 3, "expressed or implied, including but not limited to any warranty of"},
            Text{10, 3, "merchantability or fitness for a particular purpose.  The entire risk as"},
            Text{11, 3, "to the results and performance of this program is with the user.  In no"},
            Text{12, 3, "event shall the CALWARD developers be liable for any damages or losses"},
            Text{13, 3, "whatsoever, including loss of data or of business profits, arising out"},
            Text{14, 3, "of the use of or the inability to use this program."},
            Text{16, 3, "CALWARD is free of charge.  It may be copied and"},
            Text{17, 3, "given away freely, provided that it is passed on"},
            Text{18, 3, "unchanged, together with this notice, and that no"},
            Text{19, 3, "fee of any kind is charged for it."},
            // The emblem, columns 61 to 76 of rows 16 to 21, beside the button.
            Text{16, 61, EmblemTop, FrameColour},
            Text{17, 61, "\xBA   CALWARD    \xBA", FrameColour},
            Text{18, 61, LeafTop, FrameColour},
            Text{19, 61, "\xBA  \xB3""01-01-00\xB3  \xBA", FrameColour},
            Text{20, 61, LeafBottom, FrameColour},
            Text{21, 61, EmblemBottom, FrameColour},
        },
        returnButton());
    return screen;
}  // field 1

}  // namespace calward
