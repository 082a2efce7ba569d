// The information text written as the /P printout or the /? listing, and the listing's ending.
#include "flow/console_output.hpp"

#include <string>

#include "core/information_text.hpp"
#include "core/program_settings.hpp"
#include "flow/console_lines.hpp"
#include "flow/override_notices.hpp"
#include "ui/screen_layer.hpp"
#include "values/pictures.hpp"
#include "values/system_clock.hpp"
#include "values/text.hpp"

namespace calward {
namespace {

void writeSection(int section, InformationForm form) {
    for (const std::string& line : informationSection(section, form)) writeConsoleLine(line);
}

// The result of waitKey is dropped, so no particular key skips a page or leaves the listing early.
void pauseForKey() {
    writeConsoleLine(" Press any key to continue...");
    FlushKeyboard();  // a key typed ahead must not turn the page unseen
    waitKey();
}

// H2 of the listing; the page counter moves on once its number is out.
void writeListingPageHeader() {
    // Main sets the page to 1 and the count to 7 before the listing starts; the count is a fixed
    // text, not worked out from the pages written.
    writeConsoleLine(listingPageHeader(ProgramSettings.InfoPage, ProgramSettings.InfoPageCount));
    // The page is kept as text, so it goes through a number and back: "1" becomes "2". After the
    // seventh heading it stands at 8.
    ProgramSettings.InfoPage = numberToText(textToNumber(ProgramSettings.InfoPage) + 1);
}

// After a pause: the next page's heading lines.
void writeNextListingPage() {
    writeEmptyConsoleLines(2);
    writeConsoleLine(informationTitleLine());
    writeListingPageHeader();
}

}  // namespace

// Has no pauses and leaves the page counter alone, so it can run unattended into a printer or a
// file.
void writeInformationPrintout() {
    constexpr InformationForm form = InformationForm::Printout;
    writeConsoleLine(informationTitleLine());
    writeConsoleLine(printoutPartHeader(false));
    writeEmptyConsoleLines(1);
    writeSection(1, form);
    writeSection(2, form);
    writeSection(3, form);
    // Ends the first sheet after section 3; the second form feed, after section 7, pushes out the
    // last sheet.
    writeFormFeed();
    writeEmptyConsoleLines(1);
    writeConsoleLine(informationTitleLine());
    writeConsoleLine(printoutPartHeader(true));
    writeSection(4, form);
    writeSection(5, form);
    writeSection(6, form);
    writeSection(7, form);
    writeFormFeed();
}

// Puts one section on each page. A new section needs its own heading call and a higher page count
// in Main.
void writeInformationListing() {
    constexpr InformationForm form = InformationForm::Listing;
    writeEmptyConsoleLines(1);
    writeConsoleLine(informationTitleLine());
    writeListingPageHeader();
    writeEmptyConsoleLines(1);
    writeSection(1, form);

    writeEmptyConsoleLines(2);
    pauseForKey();
    writeNextListingPage();
    writeEmptyConsoleLines(1);
    writeSection(2, form);

    writeEmptyConsoleLines(1);
    pauseForKey();
    writeNextListingPage();
    writeEmptyConsoleLines(1);
    writeSection(3, form);

    writeEmptyConsoleLines(1);
    pauseForKey();
    writeNextListingPage();
    writeSection(4, form);

    pauseForKey();
    writeNextListingPage();
    writeEmptyConsoleLines(1);
    writeSection(5, form);

    pauseForKey();
    writeNextListingPage();
    writeEmptyConsoleLines(1);
    writeSection(6, form);

    writeEmptyConsoleLines(5);
    // The key comes first, so that no notice appears over a page still being read. The notices
    // stand between the pause and the heading, which is why this page writes its heading itself
    // instead of calling writeNextListingPage.
    pauseForKey();
    writeEmptyConsoleLines(1);
    ShowLowerOverrideNotice();
    ShowUpperOverrideNotice();
    writeEmptyConsoleLines(1);
    writeConsoleLine(informationTitleLine());
    writeListingPageHeader();
    writeSection(7, form);
    writeEmptyConsoleLines(1);
}

// Claims a good date without testing it, so the caller must have judged the date first. The clock
// is read anew, as the pauses may have outlasted the day on which TodayText was filled.
void writeListingClosingLines() {
    writeConsoleLine("  -------[ BIOS date within acceptable parameters: " + clip(formatDate(readClockDate(), "D4")) +
                     " ]-------");
    writeEmptyConsoleLines(3);
    pauseForKey();
    writeClosingBox();
}

}  // namespace calward
