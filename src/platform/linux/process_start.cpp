#include "platform/linux/process_start.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace calward::platform {

void openMissingStandardStreams() {
    for (int stream = STDIN_FILENO; stream <= STDERR_FILENO; ++stream) {
        if (::fcntl(stream, F_GETFD) >= 0 || errno != EBADF) continue;
        // The lowest free descriptor is the missing one.
        int fd = ::open("/dev/null", O_RDWR | O_NOCTTY);
        if (fd < 0) return;
        if (fd != stream) {
            // Cannot happen while the lower ones are open; keep nothing stray if it does.
            ::close(fd);
            return;
        }
    }
}

void ignoreBrokenPipes() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, nullptr);
}

void holdInterruptsToTheEnd() {
    sigset_t interrupts;
    sigemptyset(&interrupts);
    sigaddset(&interrupts, SIGINT);
    sigaddset(&interrupts, SIGQUIT);
    ::sigprocmask(SIG_BLOCK, &interrupts, nullptr);
}

}  // namespace calward::platform
