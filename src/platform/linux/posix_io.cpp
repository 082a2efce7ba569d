/*
 * Writes a buffer to a descriptor in a loop, shrinking the caller's view as bytes go.
 */
#include "platform/linux/posix_io.hpp"

#include <unistd.h>

#include <cerrno>

namespace calward::platform {

int writeRest(int fd, std::string_view& rest) {
    while (!rest.empty()) {
        const ssize_t n = ::write(fd, rest.data(), rest.size());
        if (n > 0) {
            rest.remove_prefix(static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // A zero return sets no errno, so EIO stands in.
        return n == 0 ? EIO : errno;
    }
    return 0;
}

}  // namespace calward::platform
