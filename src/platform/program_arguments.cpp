#include "platform/program_arguments.hpp"

#include <string_view>

namespace calward::platform {
namespace {
constexpr std::string_view SimulateOption = "--simulate-date=";

// Outside input is echoed only as printable ASCII, so it cannot steer the terminal.
std::string printable(std::string_view text) {
    std::string out;
    for (char c : text) out.push_back(c >= 0x20 && c < 0x7F ? c : '?');
    return out;
}
}  // namespace

ProgramArguments readProgramArguments(int argc, const char* const* argv) {
    ProgramArguments result;
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        if (argument.substr(0, SimulateOption.size()) == SimulateOption) {
            std::string_view value = argument.substr(SimulateOption.size());
            result.simulated = parseSimulatedStart(value);
            if (!result.simulated && result.usageError.empty()) {
                result.usageError = "calward: invalid --simulate-date value '" + printable(value) +
                                    "' (expected YYYY-MM-DD or YYYY-MM-DDTHH:MM)\n";
            }
            continue;
        }
        if (!result.commandTail.empty()) result.commandTail.push_back(' ');
        result.commandTail.append(argument);
    }
    if (!result.usageError.empty()) result.simulated.reset();
    return result;
}

}  // namespace calward::platform
