// Information page 1: what the program is for and where it belongs.
#include "ui/information_page_screens.hpp"

namespace calward {
using namespace information_page;

// The table is laid out as the screen is, a row at a time: not reformatted.
// clang-format off
const ScreenDefinition& InformationPage1Screen() {
    // Built on first use: a good-date boot never pays for the screens.
    static const ScreenDefinition screen = informationPage(
        {
            Text{.row = 3, .column = 3, .text = "--[ Released \"as-is\" to all ZOR personnel, for systems at work or home. ]--"},
            Text{.row = 5, .column = 3, .text = "This program belongs in the AUTOEXEC.BAT file, so that it runs every time"},
            Text{.row = 6, .column = 3, .text = "the system is booted.  At each boot it checks the system (BIOS) date"},
            Text{.row = 7, .column = 3, .text = "to see if the year has a value of "},
            yearValue({.row = 7, .column = 37}),  // AcceptedFrom: CompileYear
            Text{.row = 7, .column = 41, .text = "-"},
            yearValue({.row = 7, .column = 42}),  // AcceptedTo: DefaultUpperYear
            Text{.row = 7, .column = 46, .text = ".  In cases where the"},
            Text{.row = 8, .column = 3, .text = "CMOS battery has gone dead, the system boots with its clock \"zeroed\","},
            Text{.row = 9, .column = 3, .text = "typically 01-01-1980, which CALWARD treats as an error like any date before"},
            Text{.row = 10, .column = 3, .text = "01-01-"},
            yearValue({.row = 10, .column = 9}),  // ErrorBefore: CompileYear
            Text{.row = 10, .column = 13, .text = ", a good reason to use this program even after January 1, 2000."},
            Text{.row = 12, .column = 3, .text = "From the year 2000 on, the most likely cause of a date error will be the"},
            Text{.row = 13, .column = 3, .text = "real-time clock (RTC) rolling over from 12-31-1999 to 01-01-1900, a failure"},
            Text{.row = 14, .column = 3, .text = "common in '486 and older computers.  When this happens, CALWARD shows the"},
            Text{.row = 15, .column = 3, .text = "erroneous date, lets you enter the correct one and sets the system date to"},
            Text{.row = 16, .column = 3, .text = "it; the boot process then continues as usual.  CALWARD is not a TSR"},
            Text{.row = 17, .column = 3, .text = "(memory-resident) program: once it has finished, it leaves no memory in"},
            Text{.row = 18, .column = 3, .text = "use, and the rest of AUTOEXEC.BAT runs as if it had never been there,"},
            Text{.row = 19, .column = 3, .text = "only with the date put right."},
            Text{.row = 21, .column = 18, .text = "Press [ENTER] to"},
        },
        continueButton());
    return screen;
}
// clang-format on

}  // namespace calward
