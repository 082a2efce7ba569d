// The seven information pages, shown one after the other; each waits for its Continue button.
#pragma once

#include <array>
#include <vector>

#include "ui/screen_definition.hpp"
#include "ui/screen_layer.hpp"

namespace calward {

void showInformationPages();

// A page as it is shown: its screen, what it is bound to (its years, then InfoPage and
// InfoPageCount of ProgramSettings) and the field that turns it.
struct InformationPage {
    const ScreenDefinition& screen;
    std::vector<Binding> bindings;
    int continueField = 0;
};
std::array<InformationPage, 7> informationPages();

}  // namespace calward
