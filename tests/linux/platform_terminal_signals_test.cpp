#include <gtest/gtest.h>

#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "platform/linux/terminal_signals.hpp"

namespace calward::platform {
namespace {

void noted(int) {}

using Handler = void (*)(int);

Handler handlerOf(int signal) {
    struct sigaction action {};
    sigaction(signal, nullptr, &action);
    return action.sa_handler;
}

bool alternateStackOn() {
    stack_t stack{};
    sigaltstack(nullptr, &stack);
    return (stack.ss_flags & SS_DISABLE) == 0;
}

// In a child of its own, so that no disposition changed here outlives the test: 0 when every
// check held, else the number of the first that failed.
int inChild(const std::function<int()>& body) {
    pid_t pid = fork();
    if (pid == 0) _exit(body());
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

TEST(TerminalSignals, TheGuardGivesBackEveryDispositionAndTheStackItFound) {
    int result = inChild([] {
        int master = -1;
        int slave = -1;
        if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return 1;
        signal(SIGTERM, noted);
        signal(SIGHUP, SIG_IGN);
        signal(SIGINT, SIG_DFL);
        const bool stackFound = alternateStackOn();
        {
            TerminalSignals guard(slave);
            if (!guard.active()) return 2;
            if (handlerOf(SIGTERM) == noted || handlerOf(SIGINT) == SIG_DFL) return 3;
            if (handlerOf(SIGHUP) != SIG_IGN) return 4;  // an ignored signal stays ignored
            if (!alternateStackOn()) return 11;          // a crash from a full stack still restores
            {
                // Only one is in charge: a second changes nothing, on its way in or out.
                TerminalSignals second(slave);
                if (second.active() || second.wakeFd() >= 0) return 5;
            }
            if (handlerOf(SIGTERM) == noted || handlerOf(SIGINT) == SIG_DFL) return 6;
        }
        if (handlerOf(SIGTERM) != noted) return 7;
        if (handlerOf(SIGINT) != SIG_DFL || handlerOf(SIGWINCH) != SIG_DFL || handlerOf(SIGTSTP) != SIG_DFL) return 8;
        if (handlerOf(SIGHUP) != SIG_IGN) return 9;
        if (alternateStackOn() != stackFound) return 12;
        // Free again: the next guard takes charge.
        TerminalSignals next(slave);
        return next.active() ? 0 : 10;
    });
    EXPECT_EQ(result, 0);
}

}  // namespace
}  // namespace calward::platform
