// Information page 5: moving the Lower and Upper Year Limits from the command line.
#include "ui/information_page_screens.hpp"

namespace calward {
using namespace information_page;

const ScreenDefinition& InformationPage5Screen() {
    // Built on first use: a good-date boot never pays for the screens.
    static const ScreenDefinition screen = informationPage(
        {
            Text{3, 3, "Use of Year Limit Overrides: /L:YYYY and /U:YYYY where YYYY=Year desired"},
            Text{5, 3, "The Lower Year Limit may be overriden by /L:YYYY on the command line."},
            Text{6, 3, "This stops the system from accepting a year that is known to be invalid."},
            Text{7, 3, "For example, once the year 2000 has begun, the line CALWARD /L:2000 in"},
            Text{8, 3, "AUTOEXEC.BAT makes the program refuse any year before 2000, so that a"},
            Text{9, 3, "clock that has rolled back to 1999 or to 1900 is caught at the next boot."},
            Text{11, 3, "Since this program was compiled in "},
            yearValue(11, 38),  // field 1: CompileYear
            Text{11, 42, ", it is the default Lower Limit."},
            Text{13, 3, "The Default Upper Year Limit is "},
            yearValue(13, 35),  // field 2: DefaultUpperYear
            Text{13, 39, ".  There is probably little chance"},
            Text{14, 3, "that today's systems will still be in use by then, but if need be the"},
            Text{15, 3, "Upper Limit can be extended with /U:YYYY, up to the Absolute Upper"},
            Text{16, 3, "Year Limit of "},
            yearValue(16, 17),  // field 3: AbsoluteUpperYear
            Text{16, 21, ".  Many of today's computer BIOSs resolve the century"},
            Text{17, 3, "by reading the two-digit years 00 to 79 as 2000 to 2079, hence the"},
            Text{18, 3, "Absolute Limit.  The Upper Year Limit can also be lowered with /U:YYYY"},
            Text{19, 3, "for a narrower range of accepted years, for example CALWARD /U:2010."},
        },
        continueButton());
    return screen;
}  // field 4

}  // namespace calward
