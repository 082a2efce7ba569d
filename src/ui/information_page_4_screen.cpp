// Information page 4: the command line, where to put the program, and the default year limits.
#include "ui/information_page_screens.hpp"

namespace calward {
using namespace information_page;

// The table is laid out as the screen is, a row at a time: not reformatted.
// clang-format off
const ScreenDefinition& InformationPage4Screen() {
    // Built on first use: a good-date boot never pays for the screens.
    static const ScreenDefinition screen = informationPage(
        {
            Text{.row = 3, .column = 3, .text = "Command Line Options:"},
            Text{.row = 4, .column = 7, .text = "To run the program from AUTOEXEC.BAT (normal)...: CALWARD"},
            Text{.row = 5, .column = 7, .text = "To view the previous information screens only...: CALWARD /?"},
            Text{.row = 6, .column = 7, .text = "To demonstrate program alert operation..........: CALWARD /D"},
            Text{.row = 7, .column = 7, .text = "For a printout of this additional information...: CALWARD /P > LPT1"},
            Text{.row = 8, .column = 10, .text = "-or LPT2 as appropriate."},
            Text{.row = 9, .column = 7, .text = "To \"print\" the information out to a text file...: CALWARD /P > filename"},
            Text{.row = 10, .column = 10, .text = "-where \"filename\" might be CALWARD.TXT"},
            Text{.row = 11, .column = 7, .text = "Override Lower Year Limit from *"},
            yearValue({.row = 11, .column = 39}),  // LowerOverrideFrom: CompileYear
            Text{.row = 11, .column = 43, .text = " to YYYY....: CALWARD /L:YYYY"},
            Text{.row = 12, .column = 7, .text = "Override Upper Year Limit from *"},
            yearValue({.row = 12, .column = 39}),  // UpperOverrideFrom: DefaultUpperYear
            Text{.row = 12, .column = 43, .text = " to YYYY....: CALWARD /U:YYYY"},
            Text{.row = 14, .column = 3, .text = "Suggested usage:  Place CALWARD near the beginning of the AUTOEXEC.BAT"},
            Text{.row = 15, .column = 3, .text = "file, so that it runs before any programs which may be date-sensitive,"},
            Text{.row = 16, .column = 3, .text = "such as log files, schedulers, date reminder programs, etc."},
            Text{.row = 18, .column = 3, .text = "* Default Lower and Upper Year Limits are "},
            yearValue({.row = 18, .column = 45}),  // DefaultLower: CompileYear
            Text{.row = 18, .column = 49, .text = " to "},
            yearValue({.row = 18, .column = 53}),  // DefaultUpper: DefaultUpperYear
            Text{.row = 18, .column = 57, .text = ".  The Lower"},
            Text{.row = 19, .column = 5, .text = "Limit is the year this program was compiled.  The Absolute Upper Limit"},
            Text{.row = 20, .column = 5, .text = "is 2079, today's computers will be ancient artifacts by then anyway."},
        },
        continueButton());
    return screen;
}
// clang-format on

}  // namespace calward
