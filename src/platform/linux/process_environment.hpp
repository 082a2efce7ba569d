// What the process environment says about the terminal and the character set: read here and
// nowhere else.
#pragma once

#include <string_view>

#include "platform/terminal_profile.hpp"

namespace calward::platform {

// The locale that decides the character type: the first set of LC_ALL, LC_CTYPE and LANG.
std::string_view currentLocale();

// The environment's say on the terminal, and the device's answer to whether it is a Linux console.
ProfileEnvironment currentProfileEnvironment(int terminalFd);

// The terminal is one of the Linux virtual consoles (it answers a keyboard question).
bool isVirtualConsole(int terminalFd);

}  // namespace calward::platform
