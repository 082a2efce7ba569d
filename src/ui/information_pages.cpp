#include "ui/information_pages.hpp"

#include <utility>
#include <vector>

#include "core/program_settings.hpp"
#include "ui/information_page_screens.hpp"
#include "ui/screen_layer.hpp"
#include "values/text.hpp"

namespace calward {
namespace {

// The pages show the built-in years, never the limits in force, so that they read the same
// whatever /L:YYYY or /U:YYYY says.
TextRef compileYear() { return TextRef(ProgramSettings.CompileYear); }
TextRef defaultUpperYear() { return TextRef(ProgramSettings.DefaultUpperYear); }
TextRef absoluteUpperYear() { return TextRef(ProgramSettings.AbsoluteUpperYear); }

// Opens the page over whatever is below and waits for its Continue button: nothing else ends
// a page. Escape ends an accept step on the focused field, which here is always Continue, so
// it turns the page like Continue does. With no terminal left nobody can press anything, so
// the page gives way rather than wait for ever.
void showPage(const ScreenDefinition& page, std::vector<Binding> values, int continueField) {
    ScreenHandle screen = instantiateScreen(page);
    values.emplace_back(TextRef(ProgramSettings.InfoPage));
    values.emplace_back(TextRef(ProgramSettings.InfoPageCount));
    bindVariables(screen, std::move(values));
    openScreen(screen);
    do {
        displayFields(0, 0);
        accept();
    } while (completedField() != continueField && !inputClosed());
    closeScreen(screen);
    releaseScreen(screen);
}

void showInformationPage1() {
    showPage(InformationPage1Screen(), {compileYear(), defaultUpperYear(), compileYear()},
             fieldNumber(InformationPage1Field::Continue));
}
void showInformationPage2() { showPage(InformationPage2Screen(), {}, fieldNumber(InformationPageField::Continue)); }
void showInformationPage3() {
    showPage(InformationPage3Screen(), {compileYear(), compileYear()}, fieldNumber(InformationPage3Field::Continue));
}
void showInformationPage4() {
    showPage(InformationPage4Screen(), {compileYear(), defaultUpperYear(), compileYear(), defaultUpperYear()},
             fieldNumber(InformationPage4Field::Continue));
}
void showInformationPage5() {
    showPage(InformationPage5Screen(), {compileYear(), defaultUpperYear(), absoluteUpperYear()},
             fieldNumber(InformationPage5Field::Continue));
}
void showInformationPage6() { showPage(InformationPage6Screen(), {}, fieldNumber(InformationPageField::Continue)); }
void showInformationPage7() { showPage(InformationPage7Screen(), {}, fieldNumber(InformationPageField::Continue)); }

void nextInfoPage() { ProgramSettings.InfoPage = numberToText(textToNumber(ProgramSettings.InfoPage) + 1); }

}  // namespace

void showInformationPages() {
    ProgramSettings.InfoPage = "1";
    ProgramSettings.InfoPageCount = "7";
    showInformationPage1();
    for (void (*page)() : {showInformationPage2, showInformationPage3, showInformationPage4, showInformationPage5,
                           showInformationPage6, showInformationPage7}) {
        // Ctrl+C on a page: the rest give way to where it leads.
        if (interruptPending()) return;
        nextInfoPage();
        page();
    }
}

}  // namespace calward
