// Information page 4: the command line, where to put the program, and the default year limits.
#include "ui/information_page_screens.hpp"

namespace calward {
using namespace information_page;

const ScreenDefinition& InformationPage4Screen() {
    // Built on first use: a good-date boot never pays for the screens.
    static const ScreenDefinition screen = informationPage(
        {
            Text{3, 3, "Command Line Options:"},
            Text{4, 7, "To run the program from AUTOEXEC.BAT (normal)...: CALWARD"},
            Text{5, 7, "To view the previous information screens only...: CALWARD /?"},
            Text{6, 7, "To demonstrate program alert operation..........: CALWARD /D"},
            Text{7, 7, "For a printout of this additional information...: CALWARD /P > LPT1"},
            Text{8, 10, "-or LPT2 as appropriate."},
            Text{9, 7, "To \"print\" the information out to a text file...: CALWARD /P > filename"},
            Text{10, 10, "-where \"filename\" might be CALWARD.TXT"},
            Text{11, 7, "Override Lower Year Limit from *"},
            yearValue(11, 39),  // field 1: CompileYear
            Text{11, 43, " to YYYY....: CALWARD /L:YYYY"},
            Text{12, 7, "Override Upper Year Limit from *"},
            yearValue(12, 39),  // field 2: DefaultUpperYear
            Text{12, 43, " to YYYY....: CALWARD /U:YYYY"},
            Text{14, 3, "Suggested usage:  Place CALWARD near the beginning of the AUTOEXEC.BAT"},
            Text{15, 3, "file, so that it runs before any programs which may be date-sensitive,"},
            Text{16, 3, "such as log files, schedulers, date reminder programs, etc."},
            Text{18, 3, "* Default Lower and Upper Year Limits are "},
            yearValue(18, 45),  // field 3: CompileYear
            Text{18, 49, " to "},
            yearValue(18, 53),  // field 4: DefaultUpperYear
            Text{18, 57, ".  The Lower"},
            Text{19, 5, "Limit is the year this program was compiled.  The Absolute Upper Limit"},
            Text{20, 5, "is 2079, today's computers will be ancient artifacts by then anyway."},
        },
        continueButton());
    return screen;
}  // field 5

}  // namespace calward
