#include "flow/startup.hpp"

#include <string>

#include "core/program_settings.hpp"
#include "correction/setting_refusal.hpp"
#include "flow/main_flow.hpp"
#include "platform/platform.hpp"
#include "ui/dialog_lines.hpp"
#include "ui/screen_layer.hpp"
#include "values/system_clock.hpp"

namespace calward {

void InitializeProgram() {
    DialogLine1.clear();
    DialogLine2.clear();
    DialogLine3.clear();
    LowerOverrideText.clear();
    UpperOverrideText.clear();
    TodayText.clear();
    clearSettingRefusals();
    forgetClockSettings();
}

void StartProgram() {
    initializeScreenLayer();
    disableBlink();
    mouseOn(1, 1);
    Main();
}

void runProgram() {
    platform::OsVersion version = platform::system().osVersion();
    if (version.major < 3 || (version.major == 3 && version.minor < 30)) {
        // Said on the screen, not into a redirection: standard error.
        platform::system().writeStandardError("This Program Requires MS-DOS Version 3.3 Or Greater.\n\r");
        platform::system().setExitCode(1);
        return;
    }
    // Before anything is shown: why the clock judged is not the hardware clock as it stands.
    if (std::string notes = platform::clock().clockNotes(); !notes.empty())
        platform::system().writeStandardError(notes);
    InitializeProgram();
    StartProgram();
}

}  // namespace calward
