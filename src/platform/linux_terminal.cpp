#include "platform/linux_terminal.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "platform/key_codes.hpp"
#include "platform/linux_system.hpp"

namespace calward::platform {

const std::string_view MouseOffSequence = "\x1b[?1006l\x1b[?1000l";
// SGR reset, autowrap on, cursor shown; the screen is cleared before the main screen comes
// back, so that a terminal without an alternate screen (the Linux console) is left clean.
const std::string_view LeaveFullScreenSequence = "\x1b(B\x1b[0m\x1b[?7h\x1b[?25h\x1b[2J\x1b[H\x1b[?1049l";

namespace {

constexpr std::string_view MouseOnSequence = "\x1b[?1000h\x1b[?1006h";
constexpr std::string_view EnterFullScreenSequence = "\x1b[?1049h\x1b[?7l\x1b[?25l";
// CAN ends whatever sequence a write cut short left open.
constexpr std::string_view CancelSequence = "\x18";

// What the signal handlers need, kept where they can reach it without locks or allocation.
struct SignalState {
    volatile std::sig_atomic_t fd = -1;
    volatile std::sig_atomic_t wakeFd = -1;
    volatile std::sig_atomic_t rawMode = 0;
    volatile std::sig_atomic_t fullScreen = 0;
    volatile std::sig_atomic_t mouse = 0;
    volatile std::sig_atomic_t resized = 0;
    volatile std::sig_atomic_t continued = 0;
    volatile std::sig_atomic_t stopping = 0;
    struct termios original {};
    struct termios raw {};
};
SignalState shared;
int wakeReadFd = -1;
bool exitHookInstalled = false;

constexpr std::array TerminatingSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr std::array CrashSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr std::array OtherSignals = {SIGTSTP, SIGCONT, SIGWINCH};

struct SavedAction {
    int signal = 0;
    bool installed = false;
    struct sigaction previous {};
};
std::array<SavedAction, TerminatingSignals.size() + CrashSignals.size() + OtherSignals.size()> savedActions;
alignas(16) std::array<char, 65536> alternateStack;

void writeRaw(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

// Async-signal-safe: write() and tcsetattr() only.
void giveTerminalBack() {
    int fd = shared.fd;
    if (fd < 0) return;
    if (shared.mouse || shared.fullScreen) writeRaw(fd, CancelSequence);
    if (shared.mouse) writeRaw(fd, MouseOffSequence);
    if (shared.fullScreen) writeRaw(fd, LeaveFullScreenSequence);
    if (shared.rawMode) ::tcsetattr(fd, TCSANOW, &shared.original);
}

void takeTerminalAgain() {
    int fd = shared.fd;
    if (fd < 0) return;
    if (shared.rawMode) ::tcsetattr(fd, TCSANOW, &shared.raw);
    if (shared.fullScreen) writeRaw(fd, EnterFullScreenSequence);
    if (shared.mouse) writeRaw(fd, MouseOnSequence);
    shared.continued = 1;
}

void wake() {
    int fd = shared.wakeFd;
    if (fd >= 0) {
        char byte = 1;
        [[maybe_unused]] ssize_t ignored = ::write(fd, &byte, 1);
    }
}

SavedAction* savedFor(int signal) {
    for (SavedAction& saved : savedActions) {
        if (saved.signal == signal) return &saved;
    }
    return nullptr;
}

void onTerminatingSignal(int signal) {
    int savedErrno = errno;
    giveTerminalBack();
    shared.rawMode = 0;
    shared.fullScreen = 0;
    shared.mouse = 0;
    // Die the way the signal would have killed us (or as whoever handled it before).
    SavedAction* saved = savedFor(signal);
    if (saved != nullptr) {
        ::sigaction(signal, &saved->previous, nullptr);
    } else {
        ::signal(signal, SIG_DFL);
    }
    ::raise(signal);
    errno = savedErrno;
}

void onStop(int) {
    int savedErrno = errno;
    shared.stopping = 1;
    giveTerminalBack();
    struct sigaction ours {};
    ::sigaction(SIGTSTP, nullptr, &ours);
    ::signal(SIGTSTP, SIG_DFL);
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

void restoreAtExit() { giveTerminalBack(); }

void install(int signal, void (*handler)(int), bool crash) {
    SavedAction* saved = savedFor(signal);
    if (saved == nullptr) return;
    struct sigaction previous {};
    if (::sigaction(signal, nullptr, &previous) != 0) return;
    // An ignored signal (nohup, a background job) stays ignored.
    if (previous.sa_handler == SIG_IGN && (previous.sa_flags & SA_SIGINFO) == 0) return;
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    if (handler == onTerminatingSignal) sigfillset(&action.sa_mask);
    action.sa_flags = handler == onTerminatingSignal ? 0 : SA_RESTART;
    if (crash) action.sa_flags |= SA_ONSTACK;
    if (::sigaction(signal, &action, &saved->previous) == 0) saved->installed = true;
}

void installSignalHandlers() {
    std::size_t i = 0;
    for (int s : TerminatingSignals) savedActions[i++].signal = s;
    for (int s : CrashSignals) savedActions[i++].signal = s;
    for (int s : OtherSignals) savedActions[i++].signal = s;
    // A crash from a full stack still needs a stack to restore the terminal on.
    stack_t current {};
    if (::sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) != 0) {
        stack_t stack {};
        stack.ss_sp = alternateStack.data();
        stack.ss_size = alternateStack.size();
        ::sigaltstack(&stack, nullptr);
    }
    for (int s : TerminatingSignals) install(s, onTerminatingSignal, false);
    for (int s : CrashSignals) install(s, onTerminatingSignal, true);
    install(SIGTSTP, onStop, false);
    install(SIGCONT, onContinue, false);
    install(SIGWINCH, onResize, false);
    if (!exitHookInstalled) {
        exitHookInstalled = std::atexit(restoreAtExit) == 0;
    }
}

void removeSignalHandlers() {
    for (SavedAction& saved : savedActions) {
        if (saved.installed) ::sigaction(saved.signal, &saved.previous, nullptr);
        saved.installed = false;
    }
}

std::int64_t monotonicMilliseconds() {
    struct timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

InputEncoding inputEncoding() {
    std::string_view locale;
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') {
            locale = value;
            break;
        }
    }
    if (localeIsUtf8(locale)) return InputEncoding::Utf8;
    return localeIsCodePage437(locale) ? InputEncoding::CodePage437 : InputEncoding::Latin1;
}

}  // namespace

LinuxTerminal::LinuxTerminal() : LinuxTerminal(LinuxTerminalOptions{}) {}

LinuxTerminal::LinuxTerminal(const LinuxTerminalOptions& options) : parser_(inputEncoding()) {
    fd_ = ::open(options.device.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (fd_ >= 0 && ::isatty(fd_) != 1) {
        ::close(fd_);
        fd_ = -1;
    }
    profile_ = options.profile ? *options.profile : detectProfile(currentProfileEnvironment(fd_));
    if (fd_ < 0) return;
    size_ = querySize();
    if (options.handleSignals && shared.fd < 0) {
        int pipeFds[2];
        if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) == 0) {
            wakeReadFd = pipeFds[0];
            shared.wakeFd = pipeFds[1];
        }
        shared.fd = fd_;
        shared.resized = 0;
        shared.continued = 0;
        ownsSignals_ = true;
        installSignalHandlers();
    }
}

LinuxTerminal::~LinuxTerminal() {
    if (fd_ < 0) return;
    leaveFullScreen();
    leaveRawMode();
    if (ownsSignals_) {
        removeSignalHandlers();
        shared.fd = -1;
        if (wakeReadFd >= 0) ::close(wakeReadFd);
        if (shared.wakeFd >= 0) ::close(shared.wakeFd);
        wakeReadFd = -1;
        shared.wakeFd = -1;
    }
    ::close(fd_);
}

bool LinuxTerminal::available() { return fd_ >= 0; }

bool LinuxTerminal::showsScreens() { return fd_ >= 0 && profile_.cursorAddressing; }

TerminalSize LinuxTerminal::querySize() const {
    struct winsize size {};
    if (::ioctl(fd_, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return TerminalSize{};
    return TerminalSize{size.ws_row, size.ws_col};
}

void LinuxTerminal::send(std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) {
            struct pollfd out {fd_, POLLOUT, 0};
            ::poll(&out, 1, 1000);
            continue;
        }
        if (n <= 0) return;  // hung up: nobody sees the screen any more
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

void LinuxTerminal::enterRawMode() {
    if (rawMode_ || fd_ < 0) return;
    struct termios original {};
    if (::tcgetattr(fd_, &original) != 0) return;
    struct termios raw = original;
    // Keys arrive one by one and unechoed; ISIG stays, so Ctrl+C is still SIGINT.
    // Output processing stays too: console text written meanwhile keeps its line ends.
    raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (ownsSignals_) {
        shared.original = original;
        shared.raw = raw;
    }
    original_ = original;
    if (::tcsetattr(fd_, TCSANOW, &raw) != 0) return;
    rawMode_ = true;
    if (ownsSignals_) shared.rawMode = 1;
}

void LinuxTerminal::leaveRawMode() {
    if (!rawMode_) return;
    if (ownsSignals_) shared.rawMode = 0;
    ::tcsetattr(fd_, TCSANOW, &original_);
    rawMode_ = false;
}

void LinuxTerminal::present(const Frame& frame) {
    if (fd_ < 0) return;
    if (!profile_.cursorAddressing) {
        // Not a byte of it would show as meant: the screen is answered as Escape instead.
        if (!refusalSaid_) {
            writeRaw(STDERR_FILENO,
                     "calward: this terminal cannot show full screens; each is answered as if Escape had been pressed\n");
        }
        refused_ = refusalSaid_ = true;
        return;
    }
    std::string out;
    if (!fullScreen_) {
        enterRawMode();
        size_ = querySize();
        out += "\x1b[?1049h";
        fullScreen_ = true;
        if (ownsSignals_) shared.fullScreen = 1;
        shown_.reset();
    }
    takeSignalNotes();
    out += renderFrame(shown_ ? &*shown_ : nullptr, frame, profile_, size_);
    send(out);
    shown_ = frame;
    wanted_ = frame;
}

void LinuxTerminal::leaveFullScreen() {
    refused_ = false;
    if (fd_ < 0 || !fullScreen_) return;
    std::string out;
    if (mouseReporting_) out += MouseOffSequence;
    mouseReporting_ = false;
    out += LeaveFullScreenSequence;
    send(out);
    if (ownsSignals_) {
        shared.mouse = 0;
        shared.fullScreen = 0;
    }
    fullScreen_ = false;
    shown_.reset();
    wanted_.reset();
    leaveRawMode();
}

void LinuxTerminal::setMouseEnabled(bool enabled) {
    mouseEnabled_ = enabled;
    if (!enabled) switchMouseReporting(false);
}

// The signal handler's note is up while the terminal may be reporting: raised before the
// switch on and lowered after the switch off, so a signal in between still switches it off.
void LinuxTerminal::switchMouseReporting(bool on) {
    if (on == mouseReporting_ || fd_ < 0) return;
    if (on) {
        if (ownsSignals_) shared.mouse = 1;
        send(MouseOnSequence);
    } else {
        send(MouseOffSequence);
        if (ownsSignals_) shared.mouse = 0;
    }
    mouseReporting_ = on;
}

// Size changes and stops noted by the handlers: the next draw is a whole one.
void LinuxTerminal::takeSignalNotes() {
    if (!ownsSignals_) return;
    if (wakeReadFd >= 0) {
        char buffer[64];
        while (::read(wakeReadFd, buffer, sizeof buffer) > 0) {
        }
    }
    if (shared.resized) {
        shared.resized = 0;
        size_ = querySize();
        shown_.reset();
    }
    if (shared.continued) {
        shared.continued = 0;
        shown_.reset();
    }
}

void LinuxTerminal::redraw() {
    if (fullScreen_ && wanted_ && !shown_) {
        send(renderFrame(nullptr, *wanted_, profile_, size_));
        shown_ = wanted_;
    }
}

std::optional<InputEvent> LinuxTerminal::takeEvent() {
    while (std::optional<InputEvent> event = parser_.next()) {
        if (event->kind != InputEvent::Kind::Click) return event;
        // A click counts only on a part of the screen the terminal shows.
        if (mouseEnabled_ && viewportFor(size_).shows(event->row, event->column)) return event;
    }
    return std::nullopt;
}

InputEvent LinuxTerminal::readInput(int timeoutMilliseconds) {
    if (fd_ < 0) return {InputEvent::Kind::Closed};
    if (refused_) {
        // A wait on the unseen screen is answered by Escape; a look finds nothing typed ahead.
        if (timeoutMilliseconds == 0) return {InputEvent::Kind::Timeout};
        return {InputEvent::Kind::Key, Key::Escape};
    }
    if (std::optional<InputEvent> event = takeEvent()) return *event;
    if (closed_) return {InputEvent::Kind::Closed};
    enterRawMode();
    takeSignalNotes();
    redraw();
    // Clicks are reported only while we wait, or while the full screen is up (nothing but the
    // screens is written then), so console output never leaves a terminal reporting them.
    if (mouseEnabled_ && timeoutMilliseconds != 0) switchMouseReporting(true);
    InputEvent event = waitForInput(timeoutMilliseconds);
    if (!fullScreen_) switchMouseReporting(false);
    return event;
}

InputEvent LinuxTerminal::waitForInput(int timeoutMilliseconds) {
    const std::int64_t start = monotonicMilliseconds();
    const std::int64_t deadline = timeoutMilliseconds < 0 ? -1 : start + timeoutMilliseconds;
    bool looked = false;  // even a wait of 0 reads what has already arrived
    for (;;) {
        if (std::optional<InputEvent> event = takeEvent()) return *event;
        std::int64_t now = monotonicMilliseconds();
        int wait = -1;
        if (parser_.waitingForMore()) {
            // A key is half in: it is settled even when the caller only looks.
            std::int64_t settle = lastInputMilliseconds_ + parser_.settleMilliseconds();
            if (now >= settle) {
                if (std::optional<InputEvent> event = parser_.expire()) {
                    if (event->kind != InputEvent::Kind::Click) return *event;
                }
                continue;
            }
            wait = static_cast<int>(settle - now);
        } else if (deadline >= 0) {
            if (now >= deadline && looked) return {InputEvent::Kind::Timeout};
            wait = static_cast<int>(std::max<std::int64_t>(deadline - now, 0));
        }
        looked = true;
        std::array<struct pollfd, 2> fds{{{fd_, POLLIN, 0}, {wakeReadFd, POLLIN, 0}}};
        nfds_t count = ownsSignals_ && wakeReadFd >= 0 ? 2 : 1;
        int ready = ::poll(fds.data(), count, wait);
        if (ready < 0) {
            if (errno == EINTR) continue;
            closed_ = true;
            return {InputEvent::Kind::Closed};
        }
        if (count == 2 && fds[1].revents != 0) {
            takeSignalNotes();
            redraw();
        }
        if (fds[0].revents != 0) {
            char buffer[256];
            ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n > 0) {
                parser_.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
                lastInputMilliseconds_ = monotonicMilliseconds();
            } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
                // Hung up or at end: what came before still counts, then nothing ever will.
                closed_ = true;
                if (std::optional<InputEvent> event = takeEvent()) return *event;
                if (std::optional<InputEvent> event = parser_.expire()) {
                    if (event->kind != InputEvent::Kind::Click) return *event;
                }
                return {InputEvent::Kind::Closed};
            }
        }
    }
}

}  // namespace calward::platform
