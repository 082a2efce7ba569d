// Information page 3: the warning, and how to test the program before relying on it.
#include "ui/information_page_screens.hpp"

#include <string>

namespace calward {
using namespace information_page;

// The table is laid out as the screen is, a row at a time: not reformatted.
// clang-format off
const ScreenDefinition& InformationPage3Screen() {
    // Built on first use: a good-date boot never pays for the screens.
    static const ScreenDefinition screen = informationPage(
        {
            Text{.row = 3, .column = 3, .text = std::string(32, '-') + "[ WARNING ]" + std::string(33, '-')},
            Text{.row = 5, .column = 3, .text = "A system that is not Year 2000 compliant should not be used in a critical"},
            Text{.row = 6, .column = 3, .text = "role, such as accounting, where a wrong date could do real harm."},
            Text{.row = 8, .column = 3, .text = "While it runs, DOS or Windows may report the correct date even though the"},
            Text{.row = 9, .column = 3, .text = "real-time clock (RTC) and the BIOS are wrong: DOS keeps counting the days"},
            Text{.row = 10, .column = 3, .text = "from the date it found at boot.  The error shows only when the system is"},
            Text{.row = 11, .column = 3, .text = "booted again, and that is when CALWARD brings up its correction screen."},
            Text{.row = 13, .column = 3, .text = "Test the program before relying on it: set the clock to a date such as"},
            Text{.row = 14, .column = 3, .text = "01-01-1985 and reboot with CALWARD in AUTOEXEC.BAT.  At the error screen,"},
            Text{.row = 15, .column = 3, .text = "set the date to 01-01-2000 and reboot once more.  The year 2000 should"},
            Text{.row = 16, .column = 3, .text = "now hold, and the system boots without the error screen."},
            Text{.row = 19, .column = 3, .text = "Since this program was compiled in "},
            yearValue({.row = 19, .column = 38}),  // CompiledIn: CompileYear
            Text{.row = 19, .column = 42, .text = ", any year less than "},
            yearValue({.row = 19, .column = 63}),  // InvalidBelow: CompileYear
            Text{.row = 19, .column = 67, .text = " is"},
            Text{.row = 20, .column = 3, .text = "logically considered to be invalid."},
        },
        continueButton());
    return screen;
}
// clang-format on

}  // namespace calward
