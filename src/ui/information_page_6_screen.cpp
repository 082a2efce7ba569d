// Information page 6: the version history.
#include "ui/information_page_screens.hpp"

namespace calward {
using namespace information_page;

const ScreenDefinition InformationPage6Screen = informationPage(
    {
        Text{3, 3, "--[ Version History ]--"},
        Text{5, 3, "v1.0 - v1.2    Experimental beta versions, tried out at work and at home."},
        Text{7, 3, "v1.3 (SEP 98)  First release, with the command line options for the alert"},
        Text{8, 18, "demonstration mode (/D) and the program information (/?, /P)."},
        Text{10, 3, "v1.4 (MAR 99)  Updated the download reference for another program, added"},
        Text{11, 18, "this version history, corrected the numbering of the information"},
        Text{12, 18, "pages, and added the Upper and Lower Year Limit overrides (/U:YYYY"},
        Text{13, 18, "and /L:YYYY)."},
        Text{15, 3, "v1.5 (OCT 99)  Added the chance to correct the System Time on program exit,"},
        Text{16, 18, "and a warning when the current year is equal to the Upper Year"},
        Text{17, 18, "Limit."},
    },
    continueButton());  // field 1

}  // namespace calward
