/*
 * Sorts the command line into the program's own options and the rest, which is joined into one
 * command tail and not interpreted here. The reader makes a single pass and prints nothing: help,
 * version, a simulated start or a usage error come back in the result for the caller to act on.
 */
#include "platform/program_arguments.hpp"

#include <string_view>

namespace calward::platform {
namespace {
constexpr std::string_view SimulateOption = "--simulate-date=";

// Outside input is echoed only as printable ASCII, so it cannot steer the terminal.
std::string printable(std::string_view text) {
    std::string out;
    // A byte above 0x7F fails one of the two tests whether char is signed or not, so it becomes
    // '?'.
    for (char c : text) out.push_back(c >= 0x20 && c < 0x7F ? c : '?');
    return out;
}
}  // namespace

std::string usageText() {
    return "Usage: calward [--simulate-date=YYYY-MM-DD[THH:MM]] [/? | /P | /D] [/L:YYYY] [/U:YYYY]\n"
           "Checks that the year of the clock lies within the Lower and Upper Year Limits\n"
           "(1999 and 2030 unless moved) and offers to correct the date when it does not.\n"
           "\n"
           "  /?       show the program information page by page, then check the date\n"
           "  /P       write the program information to standard output (calward /P > file)\n"
           "  /D       demonstrate the alarm and the correction screen whatever the date\n"
           "  /L:YYYY  move the Lower Year Limit up (2000 to 2078)\n"
           "  /U:YYYY  move the Upper Year Limit (from the Lower Year Limit to 2078)\n"
           "  --simulate-date=YYYY-MM-DD[THH:MM]\n"
           "           run against a simulated clock that starts there; setting the date or\n"
           "           the time then never touches the machine\n"
           "  --help   show this text;  --version  show the version\n"
           "\n"
           "Exit codes: 0 date good, information printed, or correction finished;\n"
           "            1 alarm answered with Escape (or no terminal to answer it);\n"
           "            2 invalid use of calward's own options.\n"
           "See calward(1).\n";
}

std::string versionText() { return "calward 1.5\n"; }

ProgramArguments readProgramArguments(int argc, const char* const* argv) {
    ProgramArguments result;
    // Stays true past simulate options, so --help still works after one; once "/P" has been seen,
    // "--help" is ordinary tail text.
    bool first = true;
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        if (first && (argument == "--help" || argument == "--version")) {
            result.help = argument == "--help";
            result.version = argument == "--version";
            return result;
        }
        // substr stops at the end of a shorter argument, so this is a plain prefix test. Without
        // the '=' the option does not match and joins the tail.
        if (argument.substr(0, SimulateOption.size()) == SimulateOption) {
            std::string_view value = argument.substr(SimulateOption.size());
            result.simulated = parseSimulatedStart(value);
            // The first bad value keeps its message, while a later option replaces the simulated
            // start.
            if (!result.simulated && result.usageError.empty()) {
                result.usageError = "calward: invalid --simulate-date value '" + printable(value) +
                                    "' (expected YYYY-MM-DD or YYYY-MM-DDTHH:MM)\n";
            }
            continue;
        }
        first = false;
        // The blank goes in only between parts: "/P" and "/L:2005" give "/P /L:2005".
        if (!result.commandTail.empty()) result.commandTail.push_back(' ');
        result.commandTail.append(argument);
    }
    // A good value after a bad one has set a start again; it is dropped so that the error stands
    // alone.
    if (!result.usageError.empty()) result.simulated.reset();
    return result;
}

}  // namespace calward::platform
