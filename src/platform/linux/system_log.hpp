// The system log as syslog daemons and the journal take it: one datagram on a local socket.
#pragma once

#include <string_view>

#include "platform/platform.hpp"

namespace calward::platform {

inline constexpr const char* SystemLogSocket = "/dev/log";

// Sends "<PRI>calward[PID]: text" (user facility) in one non-blocking datagram, once: no
// socket, a full one or a refused send loses the line and nothing else. Bytes outside
// printable ASCII go as '?'; a text too long for one line is cut.
void sendSystemLogLine(const char* socketPath, LogPriority priority, std::string_view text);

}  // namespace calward::platform
