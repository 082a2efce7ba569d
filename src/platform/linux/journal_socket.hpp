// The journal's own socket for native entries: one entry a datagram, sent without waiting.
#pragma once

#include <string_view>

namespace calward::platform {

inline constexpr const char* JournalSocket = "/run/systemd/journal/socket";

// A datagram socket connected to the journal's, if one listens: asked first, so that an entry
// is encoded only for a journal that is there.
class JournalConnection {
public:
    explicit JournalConnection(const char* socketPath);
    ~JournalConnection();
    JournalConnection(const JournalConnection&) = delete;
    JournalConnection& operator=(const JournalConnection&) = delete;

    bool connected() const { return fd_ >= 0; }
    // Sends one encoded entry, never waiting: in one datagram, or, too large for one, in a
    // sealed memory file passed with an empty datagram. False when it did not go (its queue
    // is full, the system refused).
    bool send(std::string_view entry);

private:
    int fd_ = -1;
};

// Connects and sends: false also when no journal listens.
bool sendJournalEntry(const char* socketPath, std::string_view entry);

}  // namespace calward::platform
