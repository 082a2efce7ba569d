// The journal's own socket for native entries: one entry a datagram, sent without waiting.
#pragma once

#include <string_view>

namespace calward::platform {

inline constexpr const char* JournalSocket = "/run/systemd/journal/socket";

// Sends one encoded entry, never waiting: in one datagram, or, too large for one, in a sealed
// memory file passed with an empty datagram. False when it did not go (no journal listens,
// its queue is full, the system refused).
bool sendJournalEntry(const char* socketPath, std::string_view entry);

}  // namespace calward::platform
