// Builds the real platform and runs the program on it.
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/program_version.hpp"
#include "flow/startup.hpp"
#include "platform/linux/console_round.hpp"
#include "platform/linux/history_file.hpp"
#include "platform/linux/linux_clock.hpp"
#include "platform/linux/linux_speaker.hpp"
#include "platform/linux/linux_system.hpp"
#include "platform/linux/linux_terminal.hpp"
#include "platform/linux/process_start.hpp"
#include "platform/linux/program_arguments.hpp"
#include "platform/linux/simulated_clock.hpp"
#include "platform/linux/terminal_device.hpp"

namespace {

// Each fault of our own options at boot, in the log at once and on the console at the end of
// the run, where the banner or the alarm cannot scroll it away; the run goes on.
std::string tellBootNotes(calward::platform::LinuxSystem& system, std::string_view notes) {
    std::string console;
    while (!notes.empty()) {
        const std::string_view line = notes.substr(0, notes.find('\n'));
        notes.remove_prefix(std::min(notes.size(), line.size() + 1));
        const std::string told = std::string(line) + "; ignored, the clock is judged all the same";
        system.writeSystemLog(calward::platform::LogPriority::Warning, told.substr(told.find(' ') + 1));
        console += told + "\n";
    }
    return console;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace calward::platform;
    openMissingStandardStreams();
    ignoreBrokenPipes();
    ProgramArguments arguments = readProgramArguments(argc, argv);
    // A rehearsal judges no clock of this machine: it leaves nothing in the machine's log.
    const bool rehearsal = arguments.simulated || arguments.simulatedHardware;
    // A rehearsal leaves the boot's console alone too.
    LinuxSystem system(arguments.commandTail, arguments.alarmTimeoutSeconds, rehearsal ? LogSockets{} : LogSockets::machine(),
                       arguments.boot && !rehearsal);
    if (arguments.help || arguments.version) {
        system.writeStandardOutput(arguments.help ? usageText() : versionText(calward::ProgramVersion));
        return system.finishRun();
    }
    if (!arguments.usageError.empty()) {
        system.writeStandardError(arguments.usageError);
        return 2;
    }
    const std::string bootNotes = tellBootNotes(system, arguments.bootNotes);
    if (arguments.boot) {
        system.guardTheBoot();
        takeConsoleIfFree();
    }
    LinuxClock realClock;
    std::unique_ptr<SimulatedClock> simulatedClock;
    Clock* clock = &realClock;
    if (rehearsal) {
        simulatedClock = std::make_unique<SimulatedClock>(arguments.simulated.value_or(systemStart()),
                                                          arguments.simulatedHardware, realClock);
        clock = simulatedClock.get();
    }
    // A rehearsal reads the machine's history and never writes it.
    std::optional<HistoryFile> history;
    if (arguments.historyPath) {
        history.emplace(*arguments.historyPath, rehearsal ? HistoryFile::Writes::Dropped : HistoryFile::Writes::Kept);
    }
    {
        // Given back before the run's last word on standard error.
        LinuxTerminal terminal;
        LinuxSpeakerOptions speakerOptions;
        speakerOptions.tell = [&system](std::string_view line) { system.writeSystemLog(LogPriority::Warning, line); };
        LinuxSpeaker speaker(speakerOptions);
        // A bad date's alarm takes the console for this process alone; with --every-console it
        // is shown on every console the kernel writes to, all served from here.
        LinuxConsoleRound round(terminal, speaker, system, arguments.everyConsole);
        install(Platform{&system, clock, &round, &round, history ? &*history : nullptr, &round});
        // Asked for an unattended boot: no road may hang on a console that takes no output.
        constexpr int MillisecondsPerSecond = 1000;
        if (arguments.alarmTimeoutSeconds) {
            terminal.boundOutputWaits(*arguments.alarmTimeoutSeconds * MillisecondsPerSecond);
        }
        calward::runProgram();
        holdInterruptsToTheEnd();
    }
    drainOwnConsole();
    system.giveConsoleBack();
    system.writeStandardError(bootNotes);
    const int exitCode = system.finishRun();
    drainOwnConsole();
    return exitCode;
}
