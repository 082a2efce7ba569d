#include "platform/linux/bounded_write.hpp"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>

#include <atomic>
#include <cerrno>

#include "platform/linux/posix_io.hpp"
#include "platform/linux/posix_time.hpp"

namespace calward::platform {
namespace {

constexpr std::int64_t NoBound = -1;
// A round's other console with no bound set: one that takes nothing for this long is stopped
// (flow control, nobody on the line) and dropped, so that it never holds the consoles that are
// watched. At 300 baud a byte leaves every 33 ms; a full output queue drains in seconds.
constexpr std::int64_t StalledConsoleMilliseconds = 10'000;
// Lock-free, so the signal handlers may read and write them.
std::atomic<std::int64_t> deadline{NoBound};
std::atomic<bool> cutShort{false};
// The descriptor made non-blocking for the write in progress, and its flags before.
std::atomic<int> toggledFd{-1};
std::atomic<int> toggledFlags{0};
static_assert(std::atomic<std::int64_t>::is_always_lock_free);

// Non-blocking for as long as it lives, when it was not already.
class NonBlocking {
public:
    explicit NonBlocking(int fd) : fd_(fd), flags_(::fcntl(fd, F_GETFL)) {
        if (flags_ < 0 || (flags_ & O_NONBLOCK) != 0) return;
        int none = -1;
        // Noted where an ending signal finds it; a handler's own write inside ours is not.
        noted_ = toggledFd.compare_exchange_strong(none, fd);
        if (noted_) toggledFlags = flags_;
        toggled_ = ::fcntl(fd, F_SETFL, flags_ | O_NONBLOCK) == 0;
    }
    ~NonBlocking() {
        if (toggled_) ::fcntl(fd_, F_SETFL, flags_);
        if (noted_) toggledFd = -1;
    }
    NonBlocking(const NonBlocking&) = delete;
    NonBlocking& operator=(const NonBlocking&) = delete;

private:
    int fd_;
    int flags_;
    bool noted_ = false;
    bool toggled_ = false;
};

// Waits for room, as long as it takes or until the bound; false when the bound has passed.
bool waitForRoom(int fd, std::int64_t until) {
    int wait = -1;
    if (until != NoBound) {
        const std::int64_t left = until - monotonicMilliseconds();
        if (left <= 0) return false;
        wait = static_cast<int>(left);
    }
    struct pollfd out {
        fd, POLLOUT, 0
    };
    ::poll(&out, 1, wait);  // a signal or a hang-up: the write says what it is
    return true;
}

// `stall`: the bound is that long without room, from each wait on (none: `until` holds).
WriteOutcome writeWithin(int fd, std::string_view bytes, std::int64_t until, CutNoted noted,
                         std::int64_t stall = NoBound) {
    for (;;) {
        const int error = writeRest(fd, bytes);
        if (error == 0) return WriteOutcome::Written;
        if (error != EAGAIN && error != EWOULDBLOCK) {
            errno = error;
            return WriteOutcome::Failed;
        }
        if (stall != NoBound) until = monotonicMilliseconds() + stall;
        if (!waitForRoom(fd, until) || (stall != NoBound && monotonicMilliseconds() >= until)) {
            if (noted == CutNoted::ForTheProcess) cutShort = true;
            return WriteOutcome::CutShort;
        }
    }
}

// Only a console stops taking output; a pipe or a file is waited for whatever the bound (a
// printout piped to a slow reader must come out whole).
bool isTerminal(int fd) {
    struct termios modes {};
    return ::tcgetattr(fd, &modes) == 0;
}

}  // namespace

// A console found not taking output within a bound is waited for no more.
void boundOutputWaits(int milliseconds) {
    if (!cutShort) deadline = monotonicMilliseconds() + milliseconds;
}

void unboundOutputWaits() {
    deadline = NoBound;
    cutShort = false;
}

bool outputCutShort() { return cutShort; }

WriteOutcome writeBounded(int fd, std::string_view bytes, CutNoted noted) {
    const int savedErrno = errno;
    const std::int64_t until = deadline;
    WriteOutcome outcome = WriteOutcome::Written;
    if (!isTerminal(fd)) {
        outcome = writeWithin(fd, bytes, NoBound, noted);
    } else if (until == NoBound && noted == CutNoted::ByTheCaller) {
        NonBlocking guard(fd);
        outcome = writeWithin(fd, bytes, NoBound, noted, StalledConsoleMilliseconds);
    } else if (until == NoBound) {
        outcome = writeWithin(fd, bytes, NoBound, noted);
    } else {
        NonBlocking guard(fd);
        outcome = writeWithin(fd, bytes, until, noted);
    }
    if (outcome != WriteOutcome::Failed) errno = savedErrno;
    return outcome;
}

void restoreWriteFlags() {
    const int fd = toggledFd;
    if (fd >= 0) ::fcntl(fd, F_SETFL, toggledFlags.load());
}

}  // namespace calward::platform
