// Another program run to its end within a bound: for the few tools the boot's console is taken
// from (the splash, the service manager), which may be missing or may hang.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace calward::platform {

struct ChildResult {
    int exitCode = -1;   // -1: it could not start, was killed at the bound, or died by a signal
    std::string output;  // what it wrote to standard output, at most a few kilobytes
};

// Runs the program (an absolute path, no shell) with standard input and error on /dev/null,
// standard output read back. A child still running at the bound is killed.
ChildResult runChild(const std::string& program, const std::vector<std::string>& arguments,
                     std::chrono::milliseconds bound);

}  // namespace calward::platform
