#include "platform/platform.hpp"

#include <cstdlib>

namespace calward::platform {
namespace {
Platform installed;

template <typename T>
T& require(T* part) {
    // The program cannot run without its machine: a missing part is a build fault.
    if (part == nullptr) std::abort();
    return *part;
}
}  // namespace

void install(const Platform& platform) { installed = platform; }
System& system() { return require(installed.system); }
Clock& clock() { return require(installed.clock); }
Terminal& terminal() { return require(installed.terminal); }
Speaker& speaker() { return require(installed.speaker); }

}  // namespace calward::platform
