// The seven information pages, shown one after the other; each waits for its Continue button.
#pragma once

namespace calward {

void showInformationPages();

}  // namespace calward
