/*
 * Keeps one set of pointers to the machine's parts and hands them out as references, with defaults
 * for history and round.
 */
#include "platform/platform.hpp"

#include <cstdlib>

namespace calward::platform {
namespace {
Platform installed;

class NoHistory final : public History {
public:
    HistoryReading read() override { return {}; }
    // Empty means done, so content dropped here is not reported as a failure.
    std::string replace(std::string_view) override { return {}; }
    std::string name() override { return {}; }
};
NoHistory noHistory;
ConsoleRound alone;

template <typename T>
T& require(T* part) {
    // The program cannot run without its machine: a missing part is a build fault.
    if (part == nullptr) std::abort();
    return *part;
}
}  // namespace

// Copies only the pointers: the parts stay the caller's and must outlive their use through the
// accessors.
void install(const Platform& platform) { installed = platform; }
System& system() { return require(installed.system); }
Clock& clock() { return require(installed.clock); }
Terminal& terminal() { return require(installed.terminal); }
Speaker& speaker() { return require(installed.speaker); }
History& history() { return installed.history != nullptr ? *installed.history : noHistory; }
ConsoleRound& round() { return installed.round != nullptr ? *installed.round : alone; }

}  // namespace calward::platform
