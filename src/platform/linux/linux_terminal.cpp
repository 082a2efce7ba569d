#include "platform/linux/linux_terminal.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <limits>
#include <utility>

#include "platform/control_sequences.hpp"
#include "platform/cp437.hpp"
#include "platform/key_codes.hpp"
#include "platform/linux/bounded_write.hpp"
#include "platform/linux/clock_set_watch.hpp"
#include "platform/linux/posix_time.hpp"
#include "platform/linux/process_environment.hpp"
#include "platform/linux/terminal_device.hpp"
#include "platform/terminal_identity.hpp"

namespace calward::platform {

namespace {

void writeStandardErrorLine(std::string_view line) { writeBounded(STDERR_FILENO, line); }

// Keys come in the character set console text is written in; any 8-bit set sends Latin-1.
InputEncoding inputEncoding(Codeset codeset) {
    if (codeset == Codeset::Utf8) return InputEncoding::Utf8;
    return codeset == Codeset::CodePage437 ? InputEncoding::CodePage437 : InputEncoding::Latin1;
}

}  // namespace

LinuxTerminal::LinuxTerminal() : LinuxTerminal(LinuxTerminalOptions{}) {}

LinuxTerminal::LinuxTerminal(const LinuxTerminalOptions& options) : LinuxTerminal(options, currentLocale()) {}

// The locale is read once: every run, a good-date boot too, builds the terminal.
LinuxTerminal::LinuxTerminal(const LinuxTerminalOptions& options, std::string_view locale)
    : codeset_(codesetOfLocale(locale)),
      besideAnother_(options.besideAnother),
      terminalType_(options.terminalType),
      parser_(inputEncoding(codeset_)) {
    fd_ = openProgramTerminal(options.device, options.orStandardStreams, O_RDWR);
    profile_ = options.profile;  // else read when first asked for: a good-date boot never is
    virtualConsole_ = options.virtualConsole;
    profileGiven_ = options.profile.has_value();
    if (fd_ < 0) return;
    controlling_ = isControllingTerminal(fd_);
    parser_.setEscapeDelay(escapeDelayMilliseconds(serialLineBaud(fd_)));
    size_ = querySize();
    if (options.handleSignals) {
        signals_.emplace(fd_, besideAnother_);
        if (!signals_->active()) signals_.reset();
    }
}

LinuxTerminal::~LinuxTerminal() {
    if (fd_ < 0) return;
    // What a stopped console still holds of ours would come out half a sequence at a time once
    // it starts again: it goes, and the restoring bytes below get the room.
    if (outputCutShort()) {
        ::tcflush(fd_, TCOFLUSH);
        if (!besideAnother_ && ::isatty(STDOUT_FILENO) == 1) ::tcflush(STDOUT_FILENO, TCOFLUSH);
    }
    leaveFullScreen();
    leaveRawMode();
    signals_.reset();
    ::close(fd_);
}

bool LinuxTerminal::available() { return fd_ >= 0; }

bool LinuxTerminal::showsScreens() { return fd_ >= 0 && profile().cursorAddressing; }

ConsoleStyle LinuxTerminal::consoleStyle() { return fd_ < 0 ? ConsoleStyle::Plain : consoleStyleOf(profile()); }

TerminalSize LinuxTerminal::querySize() const {
    struct winsize size {};
    if (::ioctl(fd_, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return TerminalSize{};
    return TerminalSize{size.ws_row, size.ws_col};
}

// A write that fails means a hang-up: nobody sees the screen any more.
void LinuxTerminal::send(std::string_view bytes) {
    if (!besideAnother_) {
        writeBounded(fd_, bytes);
        return;
    }
    // Once it has stopped taking output within the bound it takes nothing more.
    if (cutShort_ || writeBounded(fd_, bytes, CutNoted::ByTheCaller) == WriteOutcome::CutShort) cutShort_ = true;
}

void LinuxTerminal::addWaitDescriptors(std::vector<struct pollfd>& descriptors) {
    if (fd_ < 0) return;
    if (!clockWatch_) clockWatch_.emplace();
    for (int fd : {fd_, signals_ ? signals_->wakeFd() : -1, clockWatch_->fd()}) {
        if (fd >= 0) descriptors.push_back({fd, POLLIN, 0});
    }
}

void LinuxTerminal::boundOutputWaits(std::optional<int> milliseconds) {
    if (milliseconds) {
        platform::boundOutputWaits(*milliseconds);
    } else {
        unboundOutputWaits();
    }
}

bool LinuxTerminal::outputCutShort() { return besideAnother_ ? cutShort_ : platform::outputCutShort(); }

struct termios LinuxTerminal::rawModesFrom(const struct termios& original) const {
    struct termios raw = original;
    // Keys arrive one by one and unechoed. Output processing stays: console text written
    // meanwhile keeps its line ends.
    raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
    // Ctrl+C stays a signal on our own terminal (so Ctrl+Z still stops us). On a terminal
    // that is not ours its signals would go to whoever holds it: there it comes as a byte.
    // A signal never flushes what is being drawn.
    if (!controlling_) raw.c_lflag &= ~static_cast<tcflag_t>(ISIG);
    raw.c_lflag |= NOFLSH;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    return raw;
}

void LinuxTerminal::enterRawMode() {
    if (fd_ < 0) return;
    if (rawMode_) {
        // Someone else set the modes since ours (another program on this terminal gave back
        // what it found): those are the ones to give back now, and ours are set again.
        struct termios now {};
        if (::tcgetattr(fd_, &now) != 0 || sameLineSettings(now, raw_)) return;
        if (signals_) signals_->rawModeLeft();
        rawMode_ = false;
    }
    struct termios original {};
    if (::tcgetattr(fd_, &original) != 0) return;
    struct termios raw = rawModesFrom(original);
    original_ = original;
    // Noted first: a signal in between gives back modes that were never changed, harmlessly.
    if (signals_) signals_->rawModeEntered(original, raw);
    if (::tcsetattr(fd_, TCSANOW, &raw) != 0) {
        if (signals_) signals_->rawModeLeft();
        return;
    }
    // As the terminal holds them, to know them again at the end.
    if (::tcgetattr(fd_, &raw_) != 0) raw_ = raw;
    if (signals_) signals_->rawModeEntered(original, raw_);
    rawMode_ = true;
}

// The modes found are given back only over our own: when another program on this terminal
// has set modes since (a second run ending first gives back the modes it found), those are
// newer than ours and stand.
void LinuxTerminal::leaveRawMode() {
    if (!rawMode_) return;
    if (signals_) signals_->rawModeLeft();
    struct termios now {};
    if (::tcgetattr(fd_, &now) == 0 && sameLineSettings(now, raw_)) ::tcsetattr(fd_, TCSANOW, &original_);
    rawMode_ = false;
}

void LinuxTerminal::present(const Frame& frame) {
    if (fd_ < 0) return;
    if (!profile().cursorAddressing) {
        // Not a byte of it would show as meant: the screen is answered as Escape instead.
        if (!refusalSaid_) {
            writeStandardErrorLine(
                "calward: this terminal cannot show full screens; each is answered as if Escape had been pressed\n");
        }
        refused_ = refusalSaid_ = true;
        return;
    }
    std::string out;
    if (!fullScreen_) {
        enterRawMode();
        askIdentity();
        size_ = querySize();
        out += sequences::AlternateScreenOn;
        fullScreen_ = true;
        if (signals_) signals_->setFullScreen(true);
        shown_.reset();
    }
    takeSignalNotes();
    out += shown_ ? renderFrame(&*shown_, frame, profile(), size_, &pen_) : wholePaint(frame);
    send(out);
    shown_ = frame;
    wanted_ = frame;
}

void LinuxTerminal::leaveFullScreen() {
    refused_ = false;
    if (fd_ < 0 || !fullScreen_) return;
    fullScreen_ = false;
    followMouse(false);
    send(LeaveFullScreenSequence);
    if (signals_) signals_->setFullScreen(false);
    shown_.reset();
    wanted_.reset();
    kept_.reset();
    repaint_ = false;
    leaveRawMode();
}

void LinuxTerminal::setMouseEnabled(bool enabled) {
    mouseEnabled_ = enabled;
    followMouse(false);
}

// Clicks are reported only while they are allowed and a wait lasts, so console output never
// leaves a terminal reporting them. While the full screen is up nothing but the screens is
// written: reporting then goes on from one wait to the next, and a key costs no switch.
void LinuxTerminal::followMouse(bool waiting) {
    switchMouseReporting(mouseEnabled_ && (waiting || (fullScreen_ && mouseReporting_)));
}

// The signal handler's note is up while the terminal may be reporting: raised before the
// switch on and lowered after the switch off, so a signal in between still switches it off.
void LinuxTerminal::switchMouseReporting(bool on) {
    if (on == mouseReporting_ || fd_ < 0) return;
    if (on) {
        if (signals_) signals_->setMouseReporting(true);
        send(MouseOnSequence);
    } else {
        send(MouseOffSequence);
        if (signals_) signals_->setMouseReporting(false);
    }
    mouseReporting_ = on;
}

void LinuxTerminal::setInterruptKeys(bool enabled) {
    interruptKeys_ = enabled;
    if (signals_) signals_->setInterruptsAsKeys(enabled);
}

void LinuxTerminal::writeConsoleText(std::string_view text) {
    if (fd_ < 0) return;
    send(consoleText(text, codeset_));
}

void LinuxTerminal::writeConsoleControl(std::string_view sequence) {
    if (fd_ >= 0) send(sequence);
}

// Size changes, stops and interrupts noted by the handlers: after a stop or a size change the
// next draw is a whole one.
void LinuxTerminal::takeSignalNotes() {
    if (!signals_) return;
    TerminalSignals::Notes notes = signals_->takeNotes();
    if (notes.resized) {
        size_ = querySize();
        shown_.reset();
    }
    if (notes.continued) shown_.reset();
    if (notes.interrupted) interrupted_ = true;
}

// On a virtual console, where every key paints the whole screen again, the whole paint of the
// screen as it was last drawn whole is kept: painting it again, and then the change since, costs
// the change's render instead of a whole one. A change too large for that (another screen, a
// dialog) is a new whole paint, kept in turn, and there it takes the rows in order without the
// search for fewer bytes: they go into the machine's memory, not over a line, and every key that
// brings another screen would wait for the search. Elsewhere (Ctrl+L on a terminal on a line,
// and after a size change or a stop everywhere) a whole paint is made anew as ever.
std::string LinuxTerminal::wholePaint(const Frame& frame) {
    const bool repaint = std::exchange(repaint_, false);
    if (!onVirtualConsole()) return renderFrame(nullptr, frame, profile(), size_, &pen_);
    const SearchBudget searched;
    SearchBudget rowByRow;
    rowByRow.searchedFrom = std::numeric_limits<std::size_t>::max();
    rowByRow.trialsPerStart = 0;
    if (repaint && kept_ && kept_->size == size_) {
        PenState pen = kept_->pen;
        std::string change = renderFrame(&kept_->frame, frame, profile(), size_, &pen, rowByRow);
        if (change.size() < searched.searchedFrom) {
            pen_ = pen;
            return kept_->bytes + change;
        }
    }
    std::string bytes = renderFrame(nullptr, frame, profile(), size_, &pen_, rowByRow);
    kept_ = KeptPaint{frame, size_, bytes, pen_};
    return bytes;
}

void LinuxTerminal::redraw() {
    if (fullScreen_ && wanted_ && !shown_) {
        send(wholePaint(*wanted_));
        shown_ = wanted_;
    }
}

std::optional<InputEvent> LinuxTerminal::takeEvent() {
    if (interrupted_) {
        interrupted_ = false;
        return InputEvent{InputEvent::Kind::Key, Key::Interrupt};
    }
    while (std::optional<InputEvent> event = parser_.next()) {
        if (event->kind == InputEvent::Kind::Key && event->key == Key::Interrupt && !interruptKeys_) {
            // Typed on a terminal that does not signal us: it means what it would have meant.
            ::raise(SIGINT);
            continue;
        }
        if (event->kind == InputEvent::Kind::Key && event->key == Key::Redraw) {
            // Whatever else wrote over the screen goes: it is painted whole again.
            shown_.reset();
            repaint_ = true;
            redraw();
            continue;
        }
        if (event->kind == InputEvent::Kind::Key && fullScreen_ && onVirtualConsole()) {
            // On the Linux console kernel messages and boot status lines land on the screen
            // unasked; a whole paint costs little there, so each key leaves it whole again.
            shown_.reset();
            repaint_ = true;
        }
        if (event->kind != InputEvent::Kind::Click) return event;
        // A click counts only on a part of the screen the terminal shows, at the screen's place
        // there (in the middle of a larger terminal).
        const Viewport viewport = viewportFor(size_);
        event->row -= viewport.top;
        event->column -= viewport.left;
        if (mouseEnabled_ && viewport.shows(event->row, event->column)) return event;
    }
    return std::nullopt;
}

// Only the screens' bytes depend on the answer, so it is asked before the first of them, once,
// and only where the environment says the terminal may be xterm itself.
void LinuxTerminal::askIdentity() {
    if (identityAsked_ || profileGiven_) return;
    identityAsked_ = true;
    ProfileEnvironment environment = profileEnvironment();
    if (!identityWorthAsking(environment)) return;
    send(IdentityQuery);
    const std::string replies = awaitIdentityReplies();
    const std::string version = scanIdentityReplies(replies).version;
    environment.identity = version;
    profile_ = detectProfile(environment);
    // Keys typed meanwhile are in there too; the parser passes over the answers.
    parser_.feed(replies);
    lastInputMilliseconds_ = monotonicMilliseconds();
}

// What the terminal sends until both answers are in, or the wait is over.
std::string LinuxTerminal::awaitIdentityReplies() {
    std::string replies;
    const std::int64_t deadline = monotonicMilliseconds() + IdentityWaitMilliseconds;
    for (std::int64_t now = monotonicMilliseconds(); now < deadline; now = monotonicMilliseconds()) {
        struct pollfd in {
            fd_, POLLIN, 0
        };
        const int ready = ::poll(&in, 1, static_cast<int>(deadline - now));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        char buffer[256];
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) break;  // hung up: the reads that follow will say so
        replies.append(buffer, static_cast<std::size_t>(n));
        if (scanIdentityReplies(replies).complete) break;
    }
    return replies;
}

bool LinuxTerminal::onVirtualConsole() const {
    if (!virtualConsole_) virtualConsole_ = isVirtualConsole(fd_);
    return *virtualConsole_;
}

const TerminalProfile& LinuxTerminal::profile() const {
    if (!profile_) profile_ = detectProfile(profileEnvironment());
    return *profile_;
}

ProfileEnvironment LinuxTerminal::profileEnvironment() const {
    ProfileEnvironment environment = currentProfileEnvironment(fd_);
    if (!terminalType_.empty()) {
        const std::string_view forced = environment.forced;
        const std::string_view locale = environment.locale;
        const bool linuxConsole = environment.linuxConsole;
        environment = ProfileEnvironment{};
        environment.forced = forced;
        environment.term = terminalType_;
        environment.locale = locale;
        environment.linuxConsole = linuxConsole;
    }
    return environment;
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
    followMouse(timeoutMilliseconds != 0);  // a look is no wait
    InputEvent event = waitForInput(timeoutMilliseconds);
    followMouse(false);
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
        const int wakeFd = signals_ ? signals_->wakeFd() : -1;
        if (!clockWatch_) clockWatch_.emplace();
        // Unused places have no descriptor (-1), which poll passes over.
        std::array<struct pollfd, 3> fds{{{fd_, POLLIN, 0}, {wakeFd, POLLIN, 0}, {clockWatch_->fd(), POLLIN, 0}}};
        int ready = ::poll(fds.data(), fds.size(), wait);
        if (ready < 0) {
            if (errno == EINTR) continue;
            closed_ = true;
            return {InputEvent::Kind::Closed};
        }
        if (fds[2].revents != 0 && clockWatch_->takeSetting()) return {InputEvent::Kind::ClockSet};
        if (fds[1].revents != 0) {
            takeSignalNotes();
            redraw();
            if (std::optional<InputEvent> event = takeEvent()) return *event;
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
