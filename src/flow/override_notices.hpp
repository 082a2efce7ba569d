// The notices that tell the user what became of a /L: or /U: override.
#pragma once

#include <optional>
#include <string>

namespace calward {

// Without --boot: the notice's dialog. At boot: nothing (tellOverrideNoticesAtBoot told it).
void ShowLowerOverrideNotice();
void ShowUpperOverrideNotice();

// At boot (--boot) nobody may be at the console, so no notice waits or pauses: each is one line
// naming the value, what became of it and the limits in effect with their source, in the system
// log at once. Returns the same lines for the console, to be written at the end of the run.
std::string tellOverrideNoticesAtBoot();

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
