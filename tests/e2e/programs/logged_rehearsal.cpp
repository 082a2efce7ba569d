// calward on the real Linux platform, rehearsing on the simulated clock, with its log pointed at
// sockets a test binds in place of the machine's: the end-to-end tests of a journal that
// listens, is full or is missing. The calward binary itself logs only to the machine's own.
//
// Arguments: JOURNAL-SOCKET SYSLOG-SOCKET, then calward's own, --simulate-date among them.
// Exit code: calward's; 2 without a simulated clock, which this program never runs without.
#include "flow/startup.hpp"
#include "platform/linux/linux_clock.hpp"
#include "platform/linux/linux_speaker.hpp"
#include "platform/linux/linux_system.hpp"
#include "platform/linux/linux_terminal.hpp"
#include "platform/linux/program_arguments.hpp"
#include "platform/linux/simulated_clock.hpp"

int main(int argc, char** argv) {
    using namespace calward::platform;
    constexpr int Sockets = 2;
    if (argc < 1 + Sockets) return 2;
    const LogSockets sockets{argv[1], argv[2]};
    argv[Sockets] = argv[0];  // calward's arguments after its own name
    const ProgramArguments arguments = readProgramArguments(argc - Sockets, argv + Sockets);
    if (!arguments.simulated || !arguments.usageError.empty()) return 2;
    LinuxSystem system(arguments.commandTail, arguments.alarmTimeoutSeconds, sockets);
    LinuxClock realClock;
    SimulatedClock clock(*arguments.simulated, arguments.simulatedHardware, realClock);
    {
        LinuxTerminal terminal;
        LinuxSpeaker speaker;
        install(Platform{&system, &clock, &terminal, &speaker, nullptr, nullptr});
        calward::runProgram();
    }
    return system.finishRun();
}
