// Another program run to its end within a bound: for the few tools the boot's console is taken
// from (the splash, the service manager), which may be missing or may hang.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <spawn.h>

namespace calward::platform {

// What a program we start begins with: the default dispositions and an empty signal mask,
// whatever ours are, and `flags` besides (POSIX_SPAWN_SETSID).
class SpawnAttributes {
public:
    explicit SpawnAttributes(short flags = 0);
    ~SpawnAttributes() { posix_spawnattr_destroy(&attributes_); }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
    const posix_spawnattr_t* get() const { return &attributes_; }

private:
    posix_spawnattr_t attributes_;
};

struct ChildResult {
    int exitCode = -1;   // -1: it could not start, was killed at the bound, or died by a signal
    std::string output;  // what it wrote to standard output, at most a few kilobytes
};

// Runs the program (an absolute path, no shell) with standard input and error on /dev/null,
// standard output read back. A child still running at the bound is killed.
ChildResult runChild(const std::string& program, const std::vector<std::string>& arguments,
                     std::chrono::milliseconds bound);

}  // namespace calward::platform
