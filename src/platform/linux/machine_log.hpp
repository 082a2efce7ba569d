// The machine's log: a native journal entry where the journal listens, else the syslog line.
#pragma once

#include <string>

#include "platform/platform.hpp"

namespace calward::platform {

// Where the entries go. Set by main.cpp to the machine's own sockets (none for a rehearsal),
// by a test to sockets of its own.
struct LogSockets {
    std::string journal;    // empty: none
    std::string systemLog;  // empty: none
    static LogSockets machine();
};

enum class LogRoute { Journal, SystemLog, Lost };

// The journal first; where it does not take the entry (none listens, its queue is full), the
// syslog line of its text; where that does not go either, it is lost and nothing else changes.
// Never waits.
LogRoute writeMachineLog(const LogSockets& sockets, const LogEntry& entry);

}  // namespace calward::platform
