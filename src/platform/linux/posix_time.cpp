/*
 * Reads the monotonic clock as a millisecond count or as a deadline.
 */
#include "platform/linux/posix_time.hpp"

namespace calward::platform {

std::int64_t monotonicMilliseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * MillisecondsPerSecond + now.tv_nsec / NanosecondsPerMillisecond;
}

timespec monotonicAfter(std::int64_t milliseconds) {
    timespec until{};
    ::clock_gettime(CLOCK_MONOTONIC, &until);
    until.tv_sec += static_cast<time_t>(milliseconds / MillisecondsPerSecond);
    until.tv_nsec += static_cast<long>(milliseconds % MillisecondsPerSecond) * NanosecondsPerMillisecond;
    // Both parts are below one second, so one carry is enough: 0.7 s plus 1500 ms gives
    // 1,200,000,000 ns, which becomes 200,000,000 and another second.
    if (until.tv_nsec >= NanosecondsPerSecond) {
        until.tv_sec += 1;
        until.tv_nsec -= NanosecondsPerSecond;
    }
    return until;
}

}  // namespace calward::platform
