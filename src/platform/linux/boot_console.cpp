#include "platform/linux/boot_console.hpp"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>

#include "platform/linux/child_process.hpp"
#include "platform/linux/kernel_command_line.hpp"
#include "platform/linux/terminal_signals.hpp"

namespace calward::platform {
namespace {

using namespace std::chrono_literals;

// systemd's own signals for its status output; PID 1 takes them from root without a capability.
int statusOffSignal() { return SIGRTMIN + 21; }
int statusOnSignal() { return SIGRTMIN + 20; }

// A tool that hangs must not hold the alarm: each is given a few seconds.
constexpr auto QuestionBound = 5s;
constexpr auto SplashQuitBound = 10s;  // plymouth waits for its own quit to be done

volatile std::sig_atomic_t statusToGiveBack = 0;

bool bootedWithSystemd() { return ::access("/run/systemd/system", F_OK) == 0; }

// The first of the paths where the tool is installed (merged /usr or not).
std::string installed(const char* usrBin, const char* bin) {
    if (::access(usrBin, X_OK) == 0) return usrBin;
    if (::access(bin, X_OK) == 0) return bin;
    return {};
}

bool statusOutputShownNow() {
    const std::string systemctl = installed("/usr/bin/systemctl", "/bin/systemctl");
    if (systemctl.empty()) return false;
    const ChildResult shown = runChild(systemctl, {"show", "--property=ShowStatus", "--value"}, QuestionBound);
    return shown.exitCode == 0 && shown.output == "yes\n";
}

// The splash would cover the alarm. Quit rather than deactivated: after a deactivation the
// console can stay in graphics mode, and the text alarm would not show.
void quitSplash() {
    const std::string plymouth = installed("/usr/bin/plymouth", "/bin/plymouth");
    if (plymouth.empty()) return;
    if (runChild(plymouth, {"--ping"}, QuestionBound).exitCode != 0) return;  // no splash runs
    runChild(plymouth, {"--wait", "quit"}, SplashQuitBound);
}

// Back afterwards only where the user wants status lines: a splash switches them on while it
// shows, which is not the user's choice.
bool holdStatusOutput() {
    if (!statusOutputShownNow()) return false;
    const bool giveBack = statusOutputWanted(kernelCommandLine());
    ::kill(1, statusOffSignal());
    return giveBack;
}

}  // namespace

void BootConsole::take() {
    if (!enabled_ || taken_) return;
    taken_ = true;
    if (bootedWithSystemd() && holdStatusOutput()) {
        statusToGiveBack = 1;
        setEndingAction(giveBootConsoleBackFromSignal);
    }
    quitSplash();
}

void BootConsole::giveBack() {
    if (statusToGiveBack == 0) return;
    statusToGiveBack = 0;
    ::kill(1, statusOnSignal());
}

void giveBootConsoleBackFromSignal() {
    if (statusToGiveBack == 0) return;
    statusToGiveBack = 0;
    ::kill(1, statusOnSignal());
}

}  // namespace calward::platform
