/*
 * Defines the single shared copy of the settings record and override texts, and resets them
 * together so that no value from an earlier run remains.
 */
#include "core/program_settings.hpp"

namespace calward {

ProgramSettingsRecord ProgramSettings;
FixedText<18> TodayText;
FixedText<4> LowerOverrideText;
FixedText<4> UpperOverrideText;
std::string LowerOverrideRunOn;
std::string UpperOverrideRunOn;

void resetProgramSettings() {
    ProgramSettings = ProgramSettingsRecord{};
    TodayText.clear();
    LowerOverrideText.clear();
    UpperOverrideText.clear();
    LowerOverrideRunOn.clear();
    UpperOverrideRunOn.clear();
}

}  // namespace calward
