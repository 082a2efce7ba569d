// Why the clock did not take a setting: the line for the dialogs that report it, and the
// reasons kept for the run's log line and standard error, naming the call the system refused.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.hpp"

namespace calward {

// "clock_settime: Operation not permitted", as far as the system said; empty when it said nothing.
std::string settingFaultText(const platform::SettingFault& fault);

// `what` is "date" or "time". Empty when there is no cause to name beyond the setting itself.
std::string settingRefusalCause(platform::SetOutcome outcome, std::string_view what);

// Keeps "date not set: " and the cause, with the call the system refused and its errno where it
// gave them, for the end of the run: the screens are up while the setting fails, and standard
// error may be their terminal.
void noteSettingRefusal(const platform::SetResult& result, std::string_view what);
// The reasons noted this run, oldest first.
const std::vector<std::string>& settingRefusals();
// The call and errno of the last one, for the journal's fields (empty: none, or none named).
const platform::SettingFault& lastRefusalFault();
// A clock set by somebody else that the hardware clock would not take: no refusal of a setting
// of this run's, but the journal names the call all the same.
void noteHardwareClockFault(const platform::SettingFault& fault);
void clearSettingRefusals();

}  // namespace calward
