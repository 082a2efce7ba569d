// The line that names why the clock did not take a setting, for the dialogs that report it.
#pragma once

#include <string>
#include <string_view>

#include "platform/platform.hpp"

namespace calward {

// `what` is "date" or "time". Empty when there is no cause to name beyond the setting itself.
std::string settingRefusalCause(platform::SetOutcome outcome, std::string_view what);

}  // namespace calward
