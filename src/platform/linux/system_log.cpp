#include "platform/linux/system_log.hpp"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

namespace calward::platform {
namespace {
constexpr int UserFacility = 1 << 3;
// Written by hand rather than through syslog(): nothing is opened for the rest of the run,
// and the good-date road pays only for the three calls it needs.
constexpr std::size_t LongestLine = 480;

char* appendLiteral(char* out, const char* end, std::string_view text) {
    const auto count = std::min(text.size(), static_cast<std::size_t>(end - out));
    std::memcpy(out, text.data(), count);
    return out + count;
}

char* append(char* out, const char* end, std::string_view text) {
    for (char c : text) {
        if (out == end) break;
        *out++ = c >= 0x20 && c < 0x7F ? c : '?';
    }
    return out;
}
}  // namespace

void sendSystemLogLine(const char* socketPath, LogPriority priority, std::string_view text) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t pathLength = std::strlen(socketPath);
    if (pathLength == 0 || pathLength >= sizeof(address.sun_path)) return;
    std::memcpy(address.sun_path, socketPath, pathLength);

    std::array<char, LongestLine> line;  // filled from the start, sent up to `out`
    char* const end = line.data() + line.size();
    char* out = line.data();
    *out++ = '<';
    out = std::to_chars(out, end, UserFacility + static_cast<int>(priority)).ptr;
    out = appendLiteral(out, end, ">calward[");
    out = std::to_chars(out, end, ::getpid()).ptr;
    out = appendLiteral(out, end, "]: ");
    out = append(out, end, text);

    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return;
    (void)::sendto(fd, line.data(), static_cast<std::size_t>(out - line.data()), MSG_DONTWAIT | MSG_NOSIGNAL,
                   reinterpret_cast<const sockaddr*>(&address), sizeof address);
    ::close(fd);
}

}  // namespace calward::platform
