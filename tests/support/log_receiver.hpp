// A log socket of a test's own, bound where the test points calward's log (as journald binds
// /run/systemd/journal/socket and /dev/log), and the journal's native entry read back.
#pragma once

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace calward::testing {

class LogReceiver {
public:
    // `name`: the socket's file in a folder of its own.
    explicit LogReceiver(const std::string& name = "log") {
        std::string directory = "/tmp/calward-log-XXXXXX";
        if (::mkdtemp(directory.data()) == nullptr) return;
        directory_ = directory;
        path_ = directory_ + "/" + name;
        fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path_.c_str(), sizeof address.sun_path - 1);
        if (::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~LogReceiver() {
        if (fd_ >= 0) ::close(fd_);
        ::unlink(path_.c_str());
        ::rmdir(directory_.c_str());
    }
    LogReceiver(const LogReceiver&) = delete;
    LogReceiver& operator=(const LogReceiver&) = delete;

    bool ready() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }

    struct Datagram {
        std::string payload;
        std::optional<std::string> file;  // what a descriptor passed with it held
        bool sealed = false;              // that descriptor can no longer change
    };
    // The next datagram, or none when nothing waits.
    std::optional<Datagram> receive() {
        std::vector<char> buffer(LargestDatagram);
        iovec part{buffer.data(), buffer.size()};
        alignas(cmsghdr) std::array<char, CMSG_SPACE(sizeof(int))> control{};
        msghdr message{};
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        message.msg_control = control.data();
        message.msg_controllen = control.size();
        const ssize_t n = ::recvmsg(fd_, &message, MSG_CMSG_CLOEXEC);
        if (n < 0) return std::nullopt;
        Datagram datagram{std::string(buffer.data(), static_cast<std::size_t>(n)), std::nullopt, false};
        for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr; header = CMSG_NXTHDR(&message, header)) {
            if (header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_RIGHTS) continue;
            int fd = -1;
            std::memcpy(&fd, CMSG_DATA(header), sizeof fd);
            datagram.file = readWhole(fd);
            constexpr int Seals = F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE;
            datagram.sealed = (::fcntl(fd, F_GET_SEALS) & Seals) == Seals;
            ::close(fd);
        }
        return datagram;
    }
    // The next datagram's payload, or "(none)".
    std::string next() {
        const std::optional<Datagram> datagram = receive();
        return datagram ? datagram->payload : std::string("(none)");
    }
    // Sends to itself until its queue takes no more: a journal that nobody reads.
    void fill() {
        const int sender = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path_.c_str(), sizeof address.sun_path - 1);
        const std::string filler(FillerSize, 'f');
        while (::sendto(sender, filler.data(), filler.size(), MSG_DONTWAIT, reinterpret_cast<const sockaddr*>(&address),
                        sizeof address) >= 0) {
        }
        ::close(sender);
    }
    // Empties the queue; how many datagrams it held.
    int drain() {
        int count = 0;
        while (receive()) ++count;
        return count;
    }

private:
    static constexpr std::size_t LargestDatagram = 1 << 17;
    static constexpr std::size_t FillerSize = 1024;

    static std::string readWhole(int fd) {
        std::string content;
        std::array<char, 4096> chunk{};
        ::lseek(fd, 0, SEEK_SET);
        for (ssize_t n; (n = ::read(fd, chunk.data(), chunk.size())) > 0;)
            content.append(chunk.data(), static_cast<std::size_t>(n));
        return content;
    }

    std::string directory_, path_;
    int fd_ = -1;
};

// The fields of a native journal entry, in their order, read as journald reads them: NAME=value
// lines, and NAME, a newline, a 64-bit little-endian length, the bytes and a newline. Empty
// when the entry is malformed.
inline std::vector<std::pair<std::string, std::string>> journalFields(const std::string& entry) {
    std::vector<std::pair<std::string, std::string>> fields;
    std::size_t at = 0;
    while (at < entry.size()) {
        const std::size_t lineEnd = entry.find('\n', at);
        if (lineEnd == std::string::npos) return {};
        const std::string line = entry.substr(at, lineEnd - at);
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos) {
            fields.emplace_back(line.substr(0, equals), line.substr(equals + 1));
            at = lineEnd + 1;
            continue;
        }
        constexpr std::size_t LengthBytes = 8;
        if (lineEnd + 1 + LengthBytes > entry.size()) return {};
        std::uint64_t length = 0;
        for (std::size_t i = 0; i < LengthBytes; ++i) {
            length |= static_cast<std::uint64_t>(static_cast<unsigned char>(entry[lineEnd + 1 + i])) << (8 * i);
        }
        const std::size_t valueAt = lineEnd + 1 + LengthBytes;
        if (valueAt + length + 1 > entry.size() || entry[valueAt + length] != '\n') return {};
        fields.emplace_back(line, entry.substr(valueAt, length));
        at = valueAt + length + 1;
    }
    return fields;
}

// The value of the field `name`, or none.
inline std::optional<std::string> journalField(const std::vector<std::pair<std::string, std::string>>& fields,
                                               const std::string& name) {
    for (const auto& [key, value] : fields) {
        if (key == name) return value;
    }
    return std::nullopt;
}

// The text of a line in the form syslog(3) writes, "<PRI>Mmm dd hh:mm:ss calward[PID]: TEXT",
// with the priority `pri`; none when the line has another form.
inline std::optional<std::string> syslogText(const std::string& line, int pri) {
    std::string head(1, '<');  // built in steps: g++ 12 warns wrongly of "<" + ... + ">"
    head.append(std::to_string(pri)).append(1, '>');
    static constexpr std::array<const char*, 12> Months{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (line.rfind(head, 0) != 0) return std::nullopt;
    std::size_t at = head.size();
    bool month = false;
    for (const char* name : Months) month = month || line.compare(at, 3, name) == 0;
    // "Mmm dd hh:mm:ss ": the day padded with a blank, the time with zeros.
    const std::string stamp = line.substr(at, 16);
    const auto digit = [&](std::size_t i) {
        return i < stamp.size() && std::isdigit(static_cast<unsigned char>(stamp[i]));
    };
    if (!month || stamp.size() != 16 || stamp[3] != ' ' || !(stamp[4] == ' ' || digit(4)) || !digit(5) ||
        stamp[6] != ' ' || !digit(7) || !digit(8) || stamp[9] != ':' || !digit(10) || !digit(11) || stamp[12] != ':' ||
        !digit(13) || !digit(14) || stamp[15] != ' ') {
        return std::nullopt;
    }
    at += stamp.size();
    if (line.compare(at, 8, "calward[") != 0) return std::nullopt;
    at += 8;
    const std::size_t close = line.find("]: ", at);
    if (close == std::string::npos || close == at) return std::nullopt;
    for (std::size_t i = at; i < close; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(line[i]))) return std::nullopt;
    }
    return line.substr(close + 3);
}

}  // namespace calward::testing
