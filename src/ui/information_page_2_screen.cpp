// Information page 2: notes on the BIOS, the systems the program runs on, and what it cannot fix.
#include "ui/information_page_screens.hpp"

namespace calward {
using namespace information_page;

// The table is laid out as the screen is, a row at a time: not reformatted.
// clang-format off
const ScreenDefinition& InformationPage2Screen() {
    // Built on first use: a good-date boot never pays for the screens.
    static const ScreenDefinition screen = informationPage(
        {
            Text{.row = 3, .column = 3, .text = "Note: If the date does not come up correctly the next time this system"},
            Text{.row = 4, .column = 3, .text = "is booted, it may have to be set in the CMOS setup program (usually"},
            Text{.row = 5, .column = 3, .text = "reached by pressing [DEL] or [F1] while the system starts).  Some systems"},
            Text{.row = 6, .column = 3, .text = "cannot store any date after 12-31-1999 until their BIOS is upgraded, and"},
            Text{.row = 7, .column = 3, .text = "others only with a new motherboard."},
            Text{.row = 8, .column = 3, .text = "*Most* '586 or higher systems are not subject to this problem."},
            Text{.row = 10, .column = 3, .text = "CALWARD runs under MS-DOS 3.x or higher and under Windows 95/98.  It does"},
            Text{.row = 11, .column = 3, .text = "not run under Windows NT, and it has not been tested under OS/2 Warp."},
            Text{.row = 13, .column = 3, .text = "CALWARD is not a Year 2000 compliance test.  A separate compliance tester,"},
            Text{.row = 14, .column = 3, .text = "freely available from many sources, should be run to test the BIOS and"},
            Text{.row = 15, .column = 3, .text = "the real-time clock (RTC) of this system.  If the only failure it reports"},
            Text{.row = 16, .column = 3, .text = "is that the clock does not step from 12-31-1999 to 01-01-2000 by itself,"},
            Text{.row = 17, .column = 3, .text = "CALWARD remedies it: the wrong date is caught at the next boot and set."},
            Text{.row = 19, .column = 3, .text = "Failures in leap year progression cannot be \"fixed\" by CALWARD."},
        },
        continueButton());
    return screen;
}
// clang-format on

}  // namespace calward
