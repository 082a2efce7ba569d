#include "platform/linux/terminal_device.hpp"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <array>

namespace calward::platform {
namespace {

int openTerminal(const char* path, int access) {
    int fd = ::open(path, access | O_CLOEXEC | O_NOCTTY);
    if (fd >= 0 && ::isatty(fd) != 1) {
        ::close(fd);
        fd = -1;
    }
    return fd;
}

// The stream's own descriptor, when it was opened for what is asked (and no name is at hand).
int shareStream(int stream, int access) {
    int flags = ::fcntl(stream, F_GETFL);
    if (flags < 0) return -1;
    int mode = flags & O_ACCMODE;
    if (mode != O_RDWR && mode != (access & O_ACCMODE)) return -1;
    // Above the standard streams, which stay what they are.
    return ::fcntl(stream, F_DUPFD_CLOEXEC, 3);
}

}  // namespace

int openProgramTerminal(const std::string& device, bool orStandardStreams, int access) {
    int fd = device.empty() ? -1 : openTerminal(device.c_str(), access);
    if (fd >= 0 || !orStandardStreams) return fd;
    for (int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (::isatty(stream) != 1) continue;
        // Opened again by name: standard output may have been opened for writing only.
        std::array<char, 256> name{};
        if (::ttyname_r(stream, name.data(), name.size()) == 0) fd = openTerminal(name.data(), access);
        if (fd < 0) fd = shareStream(stream, access);
        if (fd >= 0) return fd;
    }
    return -1;
}

bool isControllingTerminal(int fd) { return fd >= 0 && ::tcgetsid(fd) >= 0; }

}  // namespace calward::platform
