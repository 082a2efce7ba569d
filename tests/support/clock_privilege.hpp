// Whether this process may set the machine's clock: tests that touch the real clock run only
// when it may not, so they can never move it.
#pragma once

#include <fstream>
#include <string>

namespace calward::testing {

inline bool holdsClockPrivilege() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("CapEff:", 0) == 0)
            return (std::stoull(line.substr(7), nullptr, 16) >> 25) & 1ULL;  // CAP_SYS_TIME
    }
    return false;
}

}  // namespace calward::testing
