/*
 * Defines the single shared instances of the settings and override texts.
 */
#include "core/program_settings.hpp"

namespace calward {

ProgramSettingsRecord ProgramSettings;
FixedText<18> TodayText;
FixedText<4> LowerOverrideText;
FixedText<4> UpperOverrideText;

}  // namespace calward
