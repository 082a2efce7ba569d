// Information page 1: what the program is for and where it belongs.
#include "ui/information_page_screens.hpp"

namespace calward {
using namespace information_page;

const ScreenDefinition& InformationPage1Screen() {
    // Built on first use: a good-date boot never pays for the screens.
    static const ScreenDefinition screen = informationPage(
        {
            Text{3, 3, "--[ Released \"as-is\" to all ZOR personnel, for systems at work or home. ]--"},
            Text{5, 3, "This program belongs in the AUTOEXEC.BAT file, so that it runs every time"},
            Text{6, 3, "the system is booted.  At each boot it checks the system (BIOS) date"},
            Text{7, 3, "to see if the year has a value of "},
            yearValue(7, 37),  // field 1: CompileYear
            Text{7, 41, "-"},
            yearValue(7, 42),  // field 2: DefaultUpperYear
            Text{7, 46, ".  In cases where the"},
            Text{8, 3, "CMOS battery has gone dead, the system boots with its clock \"zeroed\","},
            Text{9, 3, "typically 01-01-1980, which CALWARD treats as an error like any date before"},
            Text{10, 3, "01-01-"},
            yearValue(10, 9),  // field 3: CompileYear
            Text{10, 13, ", a good reason to use this program even after January 1, 2000."},
            Text{12, 3, "From the year 2000 on, the most likely cause of a date error will be the"},
            Text{13, 3, "real-time clock (RTC) rolling over from 12-31-1999 to 01-01-1900, a failure"},
            Text{14, 3, "common in '486 and older computers.  When this happens, CALWARD shows the"},
            Text{15, 3, "erroneous date, lets you enter the correct one and sets the system date to"},
            Text{16, 3, "it; the boot process then continues as usual.  CALWARD is not a TSR"},
            Text{17, 3, "(memory-resident) program: once it has finished, it leaves no memory in"},
            Text{18, 3, "use, and the rest of AUTOEXEC.BAT runs as if it had never been there,"},
            Text{19, 3, "only with the date put right."},
            Text{21, 18, "Press [ENTER] to"},
        },
        continueButton());
    return screen;
}  // field 4

}  // namespace calward
