// Our own options, taken out of argv before the command tail is formed.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/linux/simulated_clock.hpp"

namespace calward::platform {

struct ProgramArguments {
    std::string commandTail;                  // the rest, joined with single blanks
    std::optional<SimulatedStart> simulated;  // --simulate-date given and well formed
    std::optional<int> alarmTimeoutSeconds;   // --alarm-timeout; none: the alarm waits for its key
    // --simulate-rtc-date: the simulated machine's hardware clock (a simulation even without
    // --simulate-date, whose system clock then starts at the real date and time).
    std::optional<SimulatedStart> simulatedHardware;
    // --history: the file of the machine's history; none: no history is kept.
    std::optional<std::string> historyPath;
    // --boot: run as the boot's guard. The console is taken from a splash and the service
    // manager's status lines when the alarm needs it, and a fault in our own options is told
    // (bootNotes) instead of ending the run, so that the clock is judged all the same.
    bool boot = false;
    // --every-console: the alarm on every console of /sys/class/tty/console/active, served by this run.
    bool everyConsole = false;
    std::string usageError;  // non-empty: one line for standard error, exit 2 (never with --boot)
    std::string bootNotes;   // with --boot: a line for each option fault, ignored
    bool help = false;       // --help as the first argument
    bool version = false;    // --version as the first argument
};

// The text of --help and of --version (the version given), for standard output.
std::string usageText();
std::string versionText(std::string_view version);

ProgramArguments readProgramArguments(int argc, const char* const* argv);

}  // namespace calward::platform
