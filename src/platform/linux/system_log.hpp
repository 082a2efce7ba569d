// The system log as syslog daemons take it: one datagram on a local socket, in the form
// syslog(3) writes.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

#include "platform/platform.hpp"

namespace calward::platform {

inline constexpr const char* SystemLogSocket = "/dev/log";

// "<PRI>Mmm dd hh:mm:ss calward[PID]: text" (user facility, the local time `now`), as
// syslog(3) writes it, so that a daemon keeps the line as it came. The text's UTF-8 is kept;
// controls and bytes that are not UTF-8 go as '?'; a text too long for one line is cut.
std::string systemLogLine(LogPriority priority, std::string_view text, int pid, const std::tm& now);

// That line, stamped with the time it is sent, in one non-blocking datagram, once. False when
// it did not go: no socket, a full one or a refused send loses it and nothing else.
bool sendSystemLogLine(const char* socketPath, LogPriority priority, std::string_view text);

}  // namespace calward::platform
