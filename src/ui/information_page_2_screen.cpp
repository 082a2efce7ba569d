// Information page 2: notes on the BIOS, the systems the program runs on, and what it cannot fix.
#include "ui/information_page_screens.hpp"

namespace calward {
using namespace information_page;

const ScreenDefinition& InformationPage2Screen() {
    // Built on first use: a good-date boot never pays for the screens.
    static const ScreenDefinition screen = informationPage(
        {
            Text{3, 3, "Note: If the date does not come up correctly the next time this system"},
            Text{4, 3, "is booted, it may have to be set in the CMOS setup program (usually"},
            Text{5, 3, "reached by pressing [DEL] or [F1] while the system starts).  Some systems"},
            Text{6, 3, "cannot store any date after 12-31-1999 until their BIOS is upgraded, and"},
            Text{7, 3, "others only with a new motherboard."},
            Text{8, 3, "*Most* '586 or higher systems are not subject to this problem."},
            Text{10, 3, "CALWARD runs under MS-DOS 3.x or higher and under Windows 95/98.  It does"},
            Text{11, 3, "not run under Windows NT, and it has not been tested under OS/2 Warp."},
            Text{13, 3, "CALWARD is not a Year 2000 compliance test.  A separate compliance tester,"},
            Text{14, 3, "freely available from many sources, should be run to test the BIOS and"},
            Text{15, 3, "the real-time clock (RTC) of this system.  If the only failure it reports"},
            Text{16, 3, "is that the clock does not step from 12-31-1999 to 01-01-2000 by itself,"},
            Text{17, 3, "CALWARD remedies it: the wrong date is caught at the next boot and set."},
            Text{19, 3, "Failures in leap year progression cannot be \"fixed\" by CALWARD."},
        },
        continueButton());
    return screen;
}  // field 1

}  // namespace calward
