// Information page 6: the version history.
#include "ui/information_page_screens.hpp"

namespace calward {
using namespace information_page;

// The table is laid out as the screen is, a row at a time: not reformatted.
// clang-format off
const ScreenDefinition& InformationPage6Screen() {
    // Built on first use: a good-date boot never pays for the screens.
    static const ScreenDefinition screen = informationPage(
        {
            Text{.row = 3, .column = 3, .text = "--[ Version History ]--"},
            Text{.row = 5, .column = 3, .text = "v1.0 - v1.2    Experimental beta versions, tried out at work and at home."},
            Text{.row = 7, .column = 3, .text = "v1.3 (SEP 98)  First release, with the command line options for the"},
            Text{.row = 8, .column = 18, .text = "alert demonstration mode (/D) and the program information"},
            Text{.row = 9, .column = 18, .text = "(/? and /P)."},
            Text{.row = 11, .column = 3, .text = "v1.4 (MAR 99)  Updated the download reference for another program,"},
            Text{.row = 12, .column = 18, .text = "added this version history, corrected the numbering of the"},
            Text{.row = 13, .column = 18, .text = "information pages, and added the Upper and Lower Year Limit"},
            Text{.row = 14, .column = 18, .text = "overrides (/U:YYYY and /L:YYYY)."},
            Text{.row = 16, .column = 3, .text = "v1.5 (OCT 99)  Added the chance to correct the System Time on program"},
            Text{.row = 17, .column = 18, .text = "exit, and a warning when the current year is equal to the"},
            Text{.row = 18, .column = 18, .text = "Upper Year Limit."},
        },
        continueButton());
    return screen;
}
// clang-format on

}  // namespace calward
