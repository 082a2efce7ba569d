// Information page 3: the warning, and how to test the program before relying on it.
#include "ui/information_page_screens.hpp"

#include <string>

namespace calward {
using namespace information_page;

const ScreenDefinition& InformationPage3Screen() {
    // Built on first use: a good-date boot never pays for the screens.
    static const ScreenDefinition screen = informationPage(
        {
            Text{3, 3, std::string(32, '-') + "[ WARNING ]" + std::string(33, '-')},
            Text{5, 3, "A system that is not Year 2000 compliant should not be used in a critical"},
            Text{6, 3, "role, such as accounting, where a wrong date could do real harm."},
            Text{8, 3, "While it runs, DOS or Windows may report the correct date even though the"},
            Text{9, 3, "real-time clock (RTC) and the BIOS are wrong: DOS keeps counting the days"},
            Text{10, 3, "from the date it found at boot.  The error shows only when the system is"},
            Text{11, 3, "booted again, and that is when CALWARD brings up its correction screen."},
            Text{13, 3, "Test the program before relying on it: set the clock to a date such as"},
            Text{14, 3, "01-01-1985 and reboot with CALWARD in AUTOEXEC.BAT.  At the error screen,"},
            Text{15, 3, "set the date to 01-01-2000 and reboot once more.  The year 2000 should"},
            Text{16, 3, "now hold, and the system boots without the error screen."},
            Text{19, 3, "Since this program was compiled in "},
            yearValue(19, 38),  // field 1: CompileYear
            Text{19, 42, ", any year less than "},
            yearValue(19, 63),  // field 2: CompileYear
            Text{19, 67, " is"},
            Text{20, 3, "logically considered to be invalid."},
        },
        continueButton());
    return screen;
}  // field 3

}  // namespace calward
