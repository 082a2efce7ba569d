// Information page 6: the version history.
#include "ui/information_page_screens.hpp"

namespace calward {
using namespace information_page;

const ScreenDefinition& InformationPage6Screen() {
    // Built on first use: a good-date boot never pays for the screens.
    static const ScreenDefinition screen = informationPage(
        {
            Text{3, 3, "--[ Version History ]--"},
            Text{5, 3, "v1.0 - v1.2    Experimental beta versions, tried out at work and at home."},
            Text{7, 3, "v1.3 (SEP 98)  First release, with the command line options for the"},
            Text{8, 18, "alert demonstration mode (/D) and the program information"},
            Text{9, 18, "(/? and /P)."},
            Text{11, 3, "v1.4 (MAR 99)  Updated the download reference for another program,"},
            Text{12, 18, "added this version history, corrected the numbering of the"},
            Text{13, 18, "information pages, and added the Upper and Lower Year Limit"},
            Text{14, 18, "overrides (/U:YYYY and /L:YYYY)."},
            Text{16, 3, "v1.5 (OCT 99)  Added the chance to correct the System Time on program"},
            Text{17, 18, "exit, and a warning when the current year is equal to the"},
            Text{18, 18, "Upper Year Limit."},
        },
        continueButton());
    return screen;
}  // field 1

}  // namespace calward
