/*
 * Delivers one encoded entry over a Unix datagram socket. The constructor connects, or leaves the
 * descriptor at -1, and sending then fails at once. An entry goes first as a plain datagram; when
 * the system calls it too large, its bytes are written to a memory file whose descriptor is passed
 * instead. Failures come back as false, and no send is tried again.
 */
#include "platform/linux/journal_socket.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace calward::platform {
namespace {
constexpr int SendFlags = MSG_DONTWAIT | MSG_NOSIGNAL;

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

bool writeWhole(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        // Zero counts as failure too: with nothing taken off the front, the loop would never end.
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// The journal takes a memory file only sealed, so that nobody can change it under its reading.
bool sendInMemoryFile(int socketFd, std::string_view entry) {
    const Descriptor file(::memfd_create("calward-journal-entry", MFD_CLOEXEC | MFD_ALLOW_SEALING));
    if (file.get() < 0 || !writeWhole(file.get(), entry)) return false;
    // Sealed only after the whole entry is written, since the write seal refuses later writes; the
    // last seal fixes the set.
    if (::fcntl(file.get(), F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0) return false;

    alignas(cmsghdr) std::array<char, CMSG_SPACE(sizeof(int))> control{};
    msghdr message{};
    message.msg_control = control.data();
    message.msg_controllen = control.size();
    cmsghdr* header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    header->cmsg_len = CMSG_LEN(sizeof(int));
    const int fd = file.get();
    std::memcpy(CMSG_DATA(header), &fd, sizeof fd);
    // The message has no data part, only the descriptor. The receiver gets its own reference, so
    // closing ours on return is harmless.
    return ::sendmsg(socketFd, &message, SendFlags) >= 0;
}

}  // namespace

JournalConnection::JournalConnection(const char* socketPath) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t pathLength = std::strlen(socketPath);
    // The length must leave room for the terminating zero, which the zeroed address already holds.
    if (pathLength == 0 || pathLength >= sizeof(address.sun_path)) return;
    std::memcpy(address.sun_path, socketPath, pathLength);
    fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd_ >= 0 && ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

JournalConnection::~JournalConnection() {
    if (fd_ >= 0) ::close(fd_);
}

bool JournalConnection::send(std::string_view entry) {
    if (fd_ < 0) return false;
    if (::send(fd_, entry.data(), entry.size(), SendFlags) >= 0) return true;
    // errno is still that of the send above; a full queue, for instance, gets no second try.
    return errno == EMSGSIZE && sendInMemoryFile(fd_, entry);
}

bool sendJournalEntry(const char* socketPath, std::string_view entry) {
    return JournalConnection(socketPath).send(entry);
}

}  // namespace calward::platform
