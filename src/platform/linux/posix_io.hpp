// The one loop that writes a whole buffer to a descriptor, for every writer of the Linux layer,
// the signal handlers among them.
#pragma once

#include <string_view>

namespace calward::platform {

// Writes `rest` from the front, again after a signal or a short write, until all of it is written
// or a write fails; `rest` is left holding what was not written. 0 when all was, else the errno of
// the write that failed (EAGAIN: a non-blocking descriptor has no room; EIO: a write took
// nothing). Async-signal-safe.
int writeRest(int fd, std::string_view& rest);

// The same for a buffer of which nothing is wanted back but whether it all went.
inline int writeAll(int fd, std::string_view bytes) { return writeRest(fd, bytes); }

}  // namespace calward::platform
