#include "platform/linux/terminal_signals.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string_view>

#include "platform/linux/bounded_write.hpp"
#include "platform/linux/posix_io.hpp"
#include "platform/linux/terminal_device.hpp"
#include "platform/linux/terminal_sequences.hpp"

namespace calward::platform {
namespace {

// One terminal the handlers give back: the one in charge (slot 0) and those that follow it.
struct TerminalState {
    volatile std::sig_atomic_t fd = -1;
    volatile std::sig_atomic_t rawMode = 0;
    volatile std::sig_atomic_t fullScreen = 0;
    volatile std::sig_atomic_t mouse = 0;
    struct termios original {};
    struct termios raw {};
};
// A round's consoles are the kernel's: a handful at most.
constexpr std::size_t TerminalSlots = 16;
std::array<TerminalState, TerminalSlots> terminals;

// What the handlers need, kept where they can reach it without locks or allocation.
struct SignalState {
    volatile std::sig_atomic_t fd = -1;  // the terminal in charge: -1 when none is
    volatile std::sig_atomic_t wakeFd = -1;
    volatile std::sig_atomic_t resized = 0;
    volatile std::sig_atomic_t continued = 0;
    volatile std::sig_atomic_t stopping = 0;
    volatile std::sig_atomic_t interruptsAsKeys = 0;
    volatile std::sig_atomic_t interrupted = 0;
    volatile std::sig_atomic_t woken = 0;  // raised before the pipe is written
};
SignalState shared;
int wakeReadFd = -1;
bool exitHookInstalled = false;
void (*volatile endingAction)() = nullptr;

void runEndingAction() {
    if (void (*action)() = endingAction) action();
}

// Signals whose default ends the process, other than the two below and the crashes.
constexpr std::array EndingSignals = {SIGHUP,  SIGTERM, SIGPIPE,   SIGALRM, SIGUSR1,   SIGUSR2, SIGPWR,
                                      SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGSTKFLT, SIGPOLL};
// Faults of our own (or sent as if): they may come on a stack that has run out.
constexpr std::array CrashSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};
constexpr std::array InterruptSignals = {SIGINT, SIGQUIT};

struct SavedAction {
    bool installed = false;
    struct sigaction previous {};
};
// Indexed by signal number. An entry counts only while installed is set, so signals left ignored
// are not touched on removal.
std::array<SavedAction, NSIG> savedActions;
alignas(16) std::array<char, 65536> alternateStack;
bool alternateStackInstalled = false;

// Within the output bound, where one is set: a stopped console never holds a handler.
void writeRaw(int fd, std::string_view bytes) { writeBounded(fd, bytes); }

// Async-signal-safe: write() and tcsetattr() only.
void giveBack(TerminalState& terminal) {
    int fd = terminal.fd;
    if (fd < 0) return;
    if (terminal.mouse || terminal.fullScreen) writeRaw(fd, CancelSequence);
    if (terminal.mouse) writeRaw(fd, MouseOffSequence);
    if (terminal.fullScreen) writeRaw(fd, LeaveFullScreenSequence);
    // Over our own modes only: another program may have set newer ones since.
    struct termios now {};
    if (terminal.rawMode && ::tcgetattr(fd, &now) == 0 && sameLineSettings(now, terminal.raw)) {
        ::tcsetattr(fd, TCSANOW, &terminal.original);
    }
}

void giveTerminalBack() {
    if (shared.fd < 0) return;
    for (TerminalState& terminal : terminals) giveBack(terminal);
}

void takeBack(TerminalState& terminal) {
    int fd = terminal.fd;
    if (fd < 0) return;
    if (terminal.rawMode) ::tcsetattr(fd, TCSANOW, &terminal.raw);
    if (terminal.fullScreen) writeRaw(fd, EnterFullScreenSequence);
    if (terminal.mouse) writeRaw(fd, MouseOnSequence);
}

void takeTerminalAgain() {
    if (shared.fd < 0) return;
    for (TerminalState& terminal : terminals) takeBack(terminal);
    shared.continued = 1;
}

void forgetTerminals() {
    for (TerminalState& terminal : terminals) {
        terminal.rawMode = 0;
        terminal.fullScreen = 0;
        terminal.mouse = 0;
    }
}

void wake() {
    int fd = shared.wakeFd;
    shared.woken = 1;
    if (fd >= 0) {
        // A full pipe has a wake-up in it already.
        writeAll(fd, std::string_view("\1", 1));
    }
}

void onEndingSignal(int signal) {
    int savedErrno = errno;
    restoreWriteFlags();
    giveTerminalBack();
    runEndingAction();
    forgetTerminals();
    // Die the way the signal would have killed us (or as whoever handled it before).
    SavedAction& saved = savedActions[static_cast<std::size_t>(signal)];
    if (saved.installed) {
        ::sigaction(signal, &saved.previous, nullptr);
    } else {
        ::signal(signal, SIG_DFL);
    }
    ::raise(signal);
    errno = savedErrno;
}

void onInterrupt(int signal) {
    // The choice is made at delivery, so setInterruptsAsKeys() can switch it without reinstalling
    // anything.
    if (!shared.interruptsAsKeys) {
        onEndingSignal(signal);
        return;
    }
    int savedErrno = errno;
    shared.interrupted = 1;
    wake();
    errno = savedErrno;
}

void onStop(int) {
    int savedErrno = errno;
    // Tells onContinue() that this stop is handled here; otherwise the SIGCONT that ends it would
    // take the terminal a second time.
    shared.stopping = 1;
    giveTerminalBack();
    struct sigaction ours {};
    ::sigaction(SIGTSTP, nullptr, &ours);
    ::signal(SIGTSTP, SIG_DFL);
    // SIGTSTP is blocked inside its own handler, so raising it only leaves it pending. Unblocking
    // it is what stops the process, and execution goes on from there after SIGCONT.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    ::raise(SIGTSTP);
    ::sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    // Here again: continued, or never stopped (a group with no shell to continue it).
    ::sigaction(SIGTSTP, &ours, nullptr);
    takeTerminalAgain();
    shared.stopping = 0;
    wake();
    errno = savedErrno;
}

void onContinue(int) {
    int savedErrno = errno;
    // Stopped from outside (SIGSTOP): the screen may have been written over.
    if (!shared.stopping) {
        takeTerminalAgain();
        wake();
    }
    errno = savedErrno;
}

void onResize(int) {
    int savedErrno = errno;
    shared.resized = 1;
    wake();
    errno = savedErrno;
}

void restoreAtExit() {
    giveTerminalBack();
    runEndingAction();
}

enum class Handling { Ending, Crash, Other };

void install(int signal, void (*handler)(int), Handling handling) {
    SavedAction& saved = savedActions[static_cast<std::size_t>(signal)];
    struct sigaction previous {};
    if (::sigaction(signal, nullptr, &previous) != 0) return;
    // An ignored signal (nohup, a background job, a broken pipe we chose to hear as EPIPE)
    // stays ignored.
    if (previous.sa_handler == SIG_IGN && (previous.sa_flags & SA_SIGINFO) == 0) return;
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // Nothing else runs while the terminal is given back.
    if (handling != Handling::Other) sigfillset(&action.sa_mask);
    // Without SA_RESTART an interrupted blocking call can fail with EINTR, also when SIGINT is
    // only noted. Stops, continues and resizes let restartable calls carry on.
    action.sa_flags = handling == Handling::Ending ? 0 : SA_RESTART;
    if (handling == Handling::Crash) action.sa_flags = SA_ONSTACK;
    if (::sigaction(signal, &action, &saved.previous) == 0) saved.installed = true;
}

void installHandlers() {
    // A crash from a full stack still needs a stack to restore the terminal on.
    stack_t current{};
    // A signal stack someone else has set up is kept. The setting belongs to the calling thread,
    // so the object should be created and destroyed on the same one.
    if (::sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) != 0) {
        stack_t stack{};
        stack.ss_sp = alternateStack.data();
        stack.ss_size = alternateStack.size();
        alternateStackInstalled = ::sigaltstack(&stack, nullptr) == 0;
    }
    for (int s : EndingSignals) install(s, onEndingSignal, Handling::Ending);
    // The real-time range is asked for at run time because the C library may reserve some of these
    // signals, so SIGRTMIN need not be a constant.
    for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) install(s, onEndingSignal, Handling::Ending);
    for (int s : CrashSignals) install(s, onEndingSignal, Handling::Crash);
    for (int s : InterruptSignals) install(s, onInterrupt, Handling::Ending);
    install(SIGTSTP, onStop, Handling::Other);
    install(SIGCONT, onContinue, Handling::Other);
    install(SIGWINCH, onResize, Handling::Other);
    if (!exitHookInstalled) exitHookInstalled = std::atexit(restoreAtExit) == 0;
}

void removeHandlers() {
    for (std::size_t s = 0; s < savedActions.size(); ++s) {
        SavedAction& saved = savedActions[s];
        if (saved.installed) ::sigaction(static_cast<int>(s), &saved.previous, nullptr);
        saved.installed = false;
    }
    if (alternateStackInstalled) {
        stack_t none{};
        none.ss_flags = SS_DISABLE;
        ::sigaltstack(&none, nullptr);
        alternateStackInstalled = false;
    }
}

}  // namespace

void setEndingAction(void (*action)()) { endingAction = action; }

TerminalSignals::TerminalSignals(int terminalFd, bool followIfTaken) {
    if (terminalFd < 0) return;
    if (shared.fd >= 0) {
        if (!followIfTaken) return;
        for (std::size_t slot = 1; slot < terminals.size(); ++slot) {
            if (terminals[slot].fd >= 0) continue;
            terminals[slot].rawMode = 0;
            terminals[slot].fullScreen = 0;
            terminals[slot].mouse = 0;
            terminals[slot].fd = terminalFd;
            slot_ = static_cast<int>(slot);
            active_ = true;
            return;
        }
        return;
    }
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) == 0) {
        wakeReadFd = pipeFds[0];
        shared.wakeFd = pipeFds[1];
    }
    terminals[0].rawMode = 0;
    terminals[0].fullScreen = 0;
    terminals[0].mouse = 0;
    terminals[0].fd = terminalFd;
    shared.resized = 0;
    shared.continued = 0;
    shared.interruptsAsKeys = 0;
    shared.interrupted = 0;
    shared.woken = 0;
    shared.fd = terminalFd;
    active_ = true;
    inCharge_ = true;
    slot_ = 0;
    installHandlers();
}

TerminalSignals::~TerminalSignals() {
    if (!active_) return;
    terminals[static_cast<std::size_t>(slot_)].fd = -1;
    if (!inCharge_) return;
    removeHandlers();
    shared.fd = -1;
    shared.interruptsAsKeys = 0;
    if (wakeReadFd >= 0) ::close(wakeReadFd);
    if (shared.wakeFd >= 0) ::close(shared.wakeFd);
    wakeReadFd = -1;
    shared.wakeFd = -1;
}

int TerminalSignals::wakeFd() const { return inCharge_ ? wakeReadFd : -1; }

void TerminalSignals::rawModeEntered(const struct termios& original, const struct termios& raw) {
    if (!active_) return;
    TerminalState& terminal = terminals[static_cast<std::size_t>(slot_)];
    terminal.rawMode = 0;  // never half a pair of modes for a handler
    terminal.original = original;
    terminal.raw = raw;
    terminal.rawMode = 1;
}

void TerminalSignals::rawModeLeft() {
    if (active_) terminals[static_cast<std::size_t>(slot_)].rawMode = 0;
}

void TerminalSignals::setFullScreen(bool on) {
    if (active_) terminals[static_cast<std::size_t>(slot_)].fullScreen = on ? 1 : 0;
}

void TerminalSignals::setMouseReporting(bool on) {
    if (active_) terminals[static_cast<std::size_t>(slot_)].mouse = on ? 1 : 0;
}

void TerminalSignals::setInterruptsAsKeys(bool on) {
    if (inCharge_) shared.interruptsAsKeys = on ? 1 : 0;
}

TerminalSignals::Notes TerminalSignals::takeNotes() {
    Notes notes;
    if (!inCharge_) return notes;
    // The pipe is emptied only when a handler has written to it: a key costs no read of it.
    if (wakeReadFd >= 0 && shared.woken != 0) {
        shared.woken = 0;
        char buffer[64];
        while (::read(wakeReadFd, buffer, sizeof buffer) > 0) {
        }
    }
    auto take = [](volatile std::sig_atomic_t& flag) {
        if (flag == 0) return false;
        flag = 0;
        return true;
    };
    notes.resized = take(shared.resized);
    notes.continued = take(shared.continued);
    notes.interrupted = take(shared.interrupted);
    return notes;
}

}  // namespace calward::platform
