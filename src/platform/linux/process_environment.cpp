/*
 * Gathers the environment variables that describe the terminal and the locale, and adds one answer
 * from the terminal device itself.
 */
#include "platform/linux/process_environment.hpp"

#include <linux/kd.h>
#include <sys/ioctl.h>

#include <cstdlib>

namespace calward::platform {
namespace {

// The view points into the environment's own storage, so a later setenv or unsetenv can leave it
// dangling. Unset and empty look alike to callers.
std::string_view environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string_view() : std::string_view(value);
}

}  // namespace

std::string_view currentLocale() {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        std::string_view value = environmentValue(name);
        // LC_ALL set to nothing is passed over, and LC_CTYPE is asked next.
        if (!value.empty()) return value;
    }
    return {};
}

ProfileEnvironment currentProfileEnvironment(int terminalFd) {
    ProfileEnvironment environment;
    environment.forced = environmentValue("CALWARD_TERMINAL");
    environment.term = environmentValue("TERM");
    environment.colorTerm = environmentValue("COLORTERM");
    environment.locale = currentLocale();
    environment.xtermVersion = environmentValue("XTERM_VERSION");
    environment.insideTmux = !environmentValue("TMUX").empty();
    environment.insideGnuScreen = !environmentValue("STY").empty();
    environment.linuxConsole = isVirtualConsole(terminalFd);
    return environment;
}

bool isVirtualConsole(int terminalFd) {
    char keyboardType = 0;
    // A negative descriptor is answered false without a system call.
    return terminalFd >= 0 && ::ioctl(terminalFd, KDGKBTYPE, &keyboardType) == 0;
}

}  // namespace calward::platform
