#include "ui/information_pages.hpp"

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

// The page's years (in the order of its year fields), then its page numbers.
std::vector<Binding> pageBindings(std::vector<Binding> years) {
    years.emplace_back(TextRef(ProgramSettings.InfoPage));
    years.emplace_back(TextRef(ProgramSettings.InfoPageCount));
    return years;
}

// Opens the page over whatever is below and waits for its Continue button: nothing else ends
// a page. Escape ends an accept step on the focused field, which here is always Continue, so
// it turns the page like Continue does. With no terminal left nobody can press anything, so
// the page gives way rather than wait for ever.
void showPage(const InformationPage& page) {
    ScreenHandle screen = instantiateScreen(page.screen);
    bindVariables(screen, page.bindings);
    openScreen(screen);
    do {
        displayFields(0, 0);
        accept();
    } while (completedField() != page.continueField && !inputClosed());
    closeScreen(screen);
    releaseScreen(screen);
}

void nextInfoPage() { ProgramSettings.InfoPage = numberToText(textToNumber(ProgramSettings.InfoPage) + 1); }

}  // namespace

std::array<InformationPage, 7> informationPages() {
    constexpr int Continue = fieldNumber(InformationPageField::Continue);
    return {{
        {InformationPage1Screen(), pageBindings({compileYear(), defaultUpperYear(), compileYear()}),
         fieldNumber(InformationPage1Field::Continue)},
        {InformationPage2Screen(), pageBindings({}), Continue},
        {InformationPage3Screen(), pageBindings({compileYear(), compileYear()}),
         fieldNumber(InformationPage3Field::Continue)},
        {InformationPage4Screen(), pageBindings({compileYear(), defaultUpperYear(), compileYear(), defaultUpperYear()}),
         fieldNumber(InformationPage4Field::Continue)},
        {InformationPage5Screen(), pageBindings({compileYear(), defaultUpperYear(), absoluteUpperYear()}),
         fieldNumber(InformationPage5Field::Continue)},
        {InformationPage6Screen(), pageBindings({}), Continue},
        {InformationPage7Screen(), pageBindings({}), Continue},
    }};
}

void showInformationPages() {
    ProgramSettings.InfoPage = "1";
    ProgramSettings.InfoPageCount = "7";
    const std::array<InformationPage, 7> pages = informationPages();
    showPage(pages.front());
    for (std::size_t page = 1; page < pages.size(); ++page) {
        // Ctrl+C on a page: the rest give way to where it leads.
        if (interruptPending()) return;
        nextInfoPage();
        showPage(pages[page]);
    }
}

}  // namespace calward
