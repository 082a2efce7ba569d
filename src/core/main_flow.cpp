/*
 * Starts a run: sets the shared texts and settings, then reads the mode switch and the two limits.
 * The lower limit must be settled before the upper, which is checked against it.
 */
#include "core/main_flow.hpp"

#include "core/command_line.hpp"
#include "core/main_locals.hpp"
#include "core/program_settings.hpp"
#include "core/year_limits.hpp"
#include "platform/platform.hpp"
#include "ui/screen_layer.hpp"
#include "values/pictures.hpp"
#include "values/system_clock.hpp"
#include "values/text.hpp"

namespace calward {

void Main() {
    MainLocals locals;
    locals.MouseNotice.clear();
    // Cut to 18 characters, the width of TodayText.
    TodayText = substring(formatDate(readSystemDate(), "D4"), 1, 18);
    ProgramSettings.InfoPage = "1";
    ProgramSettings.InfoPageCount = "7";

    if (!clip(platform::system().environment("windir")).empty()) mouseOff();

    ReadModeSwitch();
    ReadLowerOverride(locals);
    ReadUpperOverride(locals);
}

}  // namespace calward
