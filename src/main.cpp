// Builds the real platform and runs the program on it.
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/program_version.hpp"
#include "flow/startup.hpp"
#include "platform/linux/console_members.hpp"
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

// What starts calward on another console for the round: the same options, but that one console.
std::vector<std::string> memberArguments(int argc, char** argv) {
    std::vector<std::string> arguments;
    for (int i = 0; i < argc; ++i) {
        if (std::string_view(argv[i]) != "--every-console") arguments.emplace_back(argv[i]);
    }
    return arguments;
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
    // At boot a bad date is the round's of every calward on a console; with --every-console
    // this one starts one on each other console the kernel writes to.
    std::optional<ConsoleMembers> members;
    std::optional<LinuxConsoleRound> round;
    if (arguments.boot && !rehearsal) {
        std::function<int()> startOthers;
        if (arguments.everyConsole) {
            members.emplace(memberArguments(argc, argv), [&system](std::string_view line) {
                system.writeSystemLog(LogPriority::Warning, line);
            });
            startOthers = [&members] { return members->start(ownConsoleName()); };
        }
        round.emplace(RoundDirectory, ownConsoleName(), std::move(startOthers));
        system.joinRound(&*round);
    }
    {
        // Given back before the run's last word on standard error.
        LinuxTerminal terminal;
        LinuxSpeakerOptions speakerOptions;
        speakerOptions.tell = [&system](std::string_view line) { system.writeSystemLog(LogPriority::Warning, line); };
        LinuxSpeaker speaker(speakerOptions);
        install(Platform{&system, clock, &terminal, &speaker, history ? &*history : nullptr, round ? &*round : nullptr});
        // Asked for an unattended boot: no road may hang on a console that takes no output.
        constexpr int MillisecondsPerSecond = 1000;
        if (arguments.alarmTimeoutSeconds) {
            terminal.boundOutputWaits(*arguments.alarmTimeoutSeconds * MillisecondsPerSecond);
        }
        calward::runProgram();
        holdInterruptsToTheEnd();
    }
    // The unit lasts as long as the round: the boot goes on once every console is done.
    if (members) members->awaitAll([&round] { return round->finished(); });
    // Before the round is left: the console that answered holds the others until its lines are out.
    drainOwnConsole();
    system.giveConsoleBack();
    system.writeStandardError(bootNotes);
    const int exitCode = system.finishRun();
    drainOwnConsole();
    return exitCode;
}
