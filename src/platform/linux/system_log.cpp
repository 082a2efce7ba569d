#include "platform/linux/system_log.hpp"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

#include "platform/linux/log_text.hpp"

namespace calward::platform {
namespace {
constexpr int UserFacility = 1 << 3;
// Written by hand rather than through syslog(): nothing is opened for the rest of the run,
// and the good-date road pays only for the three calls it needs.
constexpr std::size_t LongestLine = 480;
// The month as syslog(3) names it, in the C locale whatever the user's.
constexpr std::array<std::string_view, 12> Months{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

char* appendLiteral(char* out, const char* end, std::string_view text) {
    const auto count = std::min(text.size(), static_cast<std::size_t>(end - out));
    std::memcpy(out, text.data(), count);
    return out + count;
}

// `width` digits, led by `pad`.
char* appendNumber(char* out, const char* end, int value, int width, char pad) {
    std::array<char, 16> digits{};
    const auto last = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
    for (auto count = static_cast<int>(last - digits.data()); count < width && out != end; ++count) *out++ = pad;
    return appendLiteral(out, end, std::string_view(digits.data(), static_cast<std::size_t>(last - digits.data())));
}

// "Jan  4 22:54:30 ": strftime's "%h %e %T ", which syslog(3) uses.
char* appendTimestamp(char* out, const char* end, const std::tm& now) {
    const auto month = static_cast<std::size_t>(std::clamp(now.tm_mon, 0, static_cast<int>(Months.size()) - 1));
    out = appendLiteral(out, end, Months[month]);
    out = appendLiteral(out, end, " ");
    out = appendNumber(out, end, now.tm_mday, 2, ' ');
    out = appendLiteral(out, end, " ");
    out = appendNumber(out, end, now.tm_hour, 2, '0');
    out = appendLiteral(out, end, ":");
    out = appendNumber(out, end, now.tm_min, 2, '0');
    out = appendLiteral(out, end, ":");
    out = appendNumber(out, end, now.tm_sec, 2, '0');
    return appendLiteral(out, end, " ");
}

}  // namespace

namespace {
using LineBuffer = std::array<char, LongestLine>;

// The line in `line`, from its start: the part used.
std::string_view formatLine(LineBuffer& line, LogPriority priority, std::string_view text, int pid,
                            const std::tm& now) {
    char* const end = line.data() + line.size();
    char* out = line.data();
    *out++ = '<';
    out = std::to_chars(out, end, UserFacility + static_cast<int>(priority)).ptr;
    out = appendLiteral(out, end, ">");
    out = appendTimestamp(out, end, now);
    out = appendLiteral(out, end, "calward[");
    out = std::to_chars(out, end, pid).ptr;
    out = appendLiteral(out, end, "]: ");
    out = appendLogText(out, end, text);
    return {line.data(), static_cast<std::size_t>(out - line.data())};
}

}  // namespace

std::string systemLogLine(LogPriority priority, std::string_view text, int pid, const std::tm& now) {
    LineBuffer line;  // only the part formatted is read
    return std::string(formatLine(line, priority, text, pid, now));
}

bool sendSystemLogLine(const char* socketPath, LogPriority priority, std::string_view text) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t pathLength = std::strlen(socketPath);
    if (pathLength == 0 || pathLength >= sizeof(address.sun_path)) return false;
    std::memcpy(address.sun_path, socketPath, pathLength);

    timespec stamp{};
    ::clock_gettime(CLOCK_REALTIME, &stamp);
    std::tm now{};
    ::localtime_r(&stamp.tv_sec, &now);
    LineBuffer buffer;  // only the part formatted is read
    const std::string_view line = formatLine(buffer, priority, text, ::getpid(), now);

    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    const bool sent = ::sendto(fd, line.data(), line.size(), MSG_DONTWAIT | MSG_NOSIGNAL,
                               reinterpret_cast<const sockaddr*>(&address), sizeof address) >= 0;
    ::close(fd);
    return sent;
}

}  // namespace calward::platform
