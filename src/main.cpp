// Builds the real platform and runs the program on it.
#include <memory>

#include "core/program_version.hpp"
#include "flow/startup.hpp"
#include "platform/linux/linux_clock.hpp"
#include "platform/linux/linux_speaker.hpp"
#include "platform/linux/linux_system.hpp"
#include "platform/linux/linux_terminal.hpp"
#include "platform/linux/process_start.hpp"
#include "platform/linux/program_arguments.hpp"
#include "platform/linux/simulated_clock.hpp"

int main(int argc, char** argv) {
    using namespace calward::platform;
    openMissingStandardStreams();
    ignoreBrokenPipes();
    ProgramArguments arguments = readProgramArguments(argc, argv);
    // A rehearsal judges no clock of this machine: it leaves nothing in the machine's log.
    const bool rehearsal = arguments.simulated || arguments.simulatedHardware;
    LinuxSystem system(arguments.commandTail, arguments.alarmTimeoutSeconds, rehearsal ? "" : SystemLogSocket);
    if (arguments.help || arguments.version) {
        system.writeStandardOutput(arguments.help ? usageText() : versionText(calward::ProgramVersion));
        return system.finishRun();
    }
    if (!arguments.usageError.empty()) {
        system.writeStandardError(arguments.usageError);
        return 2;
    }
    LinuxClock realClock;
    std::unique_ptr<SimulatedClock> simulatedClock;
    Clock* clock = &realClock;
    if (rehearsal) {
        simulatedClock = std::make_unique<SimulatedClock>(arguments.simulated.value_or(systemStart()),
                                                          arguments.simulatedHardware, realClock);
        clock = simulatedClock.get();
    }
    {
        // Given back before the run's last word on standard error.
        LinuxTerminal terminal;
        LinuxSpeaker speaker;
        install(Platform{&system, clock, &terminal, &speaker});
        // Asked for an unattended boot: no road may hang on a console that takes no output.
        constexpr int MillisecondsPerSecond = 1000;
        if (arguments.alarmTimeoutSeconds) {
            terminal.boundOutputWaits(*arguments.alarmTimeoutSeconds * MillisecondsPerSecond);
        }
        calward::runProgram();
        holdInterruptsToTheEnd();
    }
    return system.finishRun();
}
