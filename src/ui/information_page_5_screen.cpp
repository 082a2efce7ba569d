// Information page 5: moving the Lower and Upper Year Limits from the command line.
#include "ui/information_page_screens.hpp"

namespace calward {
using namespace information_page;

// The table is laid out as the screen is, a row at a time: not reformatted.
// clang-format off
const ScreenDefinition& InformationPage5Screen() {
    // Built on first use: a good-date boot never pays for the screens.
    static const ScreenDefinition screen = informationPage(
        {
            Text{.row = 3, .column = 3, .text = "Use of Year Limit Overrides: /L:YYYY and /U:YYYY where YYYY=Year desired"},
            Text{.row = 5, .column = 3, .text = "The Lower Year Limit may be overriden by /L:YYYY on the command line."},
            Text{.row = 6, .column = 3, .text = "This stops the system from accepting a year that is known to be invalid."},
            Text{.row = 7, .column = 3, .text = "For example, once the year 2000 has begun, the line CALWARD /L:2000 in"},
            Text{.row = 8, .column = 3, .text = "AUTOEXEC.BAT makes the program refuse any year before 2000, so that a"},
            Text{.row = 9, .column = 3, .text = "clock that has rolled back to 1999 or to 1900 is caught at the next boot."},
            Text{.row = 11, .column = 3, .text = "Since this program was compiled in "},
            yearValue({.row = 11, .column = 38}),  // CompiledIn: CompileYear
            Text{.row = 11, .column = 42, .text = ", it is the default Lower Limit."},
            Text{.row = 13, .column = 3, .text = "The Default Upper Year Limit is "},
            yearValue({.row = 13, .column = 35}),  // DefaultUpper: DefaultUpperYear
            Text{.row = 13, .column = 39, .text = ".  There is probably little chance"},
            Text{.row = 14, .column = 3, .text = "that today's systems will still be in use by then, but if need be the"},
            Text{.row = 15, .column = 3, .text = "Upper Limit can be extended with /U:YYYY, up to the Absolute Upper"},
            Text{.row = 16, .column = 3, .text = "Year Limit of "},
            yearValue({.row = 16, .column = 17}),  // AbsoluteUpper: AbsoluteUpperYear
            Text{.row = 16, .column = 21, .text = ".  Many of today's computer BIOSs resolve the century"},
            Text{.row = 17, .column = 3, .text = "by reading the two-digit years 00 to 79 as 2000 to 2079, hence the"},
            Text{.row = 18, .column = 3, .text = "Absolute Limit.  The Upper Year Limit can also be lowered with /U:YYYY"},
            Text{.row = 19, .column = 3, .text = "for a narrower range of accepted years, for example CALWARD /U:2010."},
        },
        continueButton());
    return screen;
}
// clang-format on

}  // namespace calward
