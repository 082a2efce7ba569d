// The notices that tell the user what became of a /L: or /U: override.
#pragma once

#include <optional>
#include <string>

namespace calward {

void ShowLowerOverrideNotice();
void ShowUpperOverrideNotice();

// The notice of the recorded case, as it is shown with showWideMessage.
struct OverrideNotice {
    std::string message;
    std::string title;
    int pauseSeconds = 0;  // 0: waits for Ok
    bool lowToneFirst = false;
    bool inEffect = false;  // an accepted override, not an error or a warning
};
// Nothing for OverrideCase::None.
std::optional<OverrideNotice> lowerOverrideNotice();
std::optional<OverrideNotice> upperOverrideNotice();

}  // namespace calward
