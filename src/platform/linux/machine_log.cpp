/*
 * Offers an entry first to the journal as a native record and then to syslog as plain text, and
 * returns which of the two took it.
 */
#include "platform/linux/machine_log.hpp"

#include "platform/linux/journal_entry.hpp"
#include "platform/linux/journal_socket.hpp"
#include "platform/linux/system_log.hpp"

namespace calward::platform {

LogSockets LogSockets::machine() { return {JournalSocket, SystemLogSocket}; }

LogRoute writeMachineLog(const LogSockets& sockets, const LogEntry& entry) {
    if (!sockets.journal.empty()) {
        JournalConnection journal(sockets.journal.c_str());
        if (journal.connected() && journal.send(journalEntry(entry))) return LogRoute::Journal;
    }
    // Reached with no journal path, no connection or a failed send.
    if (sendSystemLogLine(sockets.systemLog.c_str(), entry.priority, entry.message)) return LogRoute::SystemLog;
    return LogRoute::Lost;
}

}  // namespace calward::platform
