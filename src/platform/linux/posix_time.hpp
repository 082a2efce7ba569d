// Units of time as the system calls count them, and the monotonic clock that waits are
// measured on.
#pragma once

#include <time.h>

#include <cstdint>

namespace calward::platform {

inline constexpr long NanosecondsPerSecond = 1'000'000'000L;
inline constexpr long NanosecondsPerMillisecond = 1'000'000L;
inline constexpr long NanosecondsPerHundredth = 10'000'000L;  // the DOS clock's finest step
inline constexpr std::int64_t MillisecondsPerSecond = 1000;
inline constexpr long long MillisecondsPerHundredth = 10;

// Milliseconds on a clock that setting the date never moves. Async-signal-safe.
std::int64_t monotonicMilliseconds();

// The moment on that clock `milliseconds` from now, for an absolute sleep.
timespec monotonicAfter(std::int64_t milliseconds);

}  // namespace calward::platform
