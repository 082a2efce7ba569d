#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <fcntl.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "platform/cp437.hpp"
#include "platform/key_codes.hpp"
#include "platform/linux/bounded_write.hpp"
#include "platform/linux/linux_speaker.hpp"
#include "platform/linux/linux_terminal.hpp"
#include "platform/linux/terminal_device.hpp"
#include "platform/pc_colours.hpp"
#include "platform_vt_screen.hpp"

// Clang says so through __has_feature, not the macro g++ defines.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CALWARD_CLANG_ASAN 1
#endif
#endif
#ifndef CALWARD_CLANG_ASAN
#define CALWARD_CLANG_ASAN 0
#endif

namespace calward::platform {
namespace {

using testing::VtScreen;
using Kind = InputEvent::Kind;

// Given explicitly, so the bytes expected below follow from this profile, such as 97;44 for the
// attribute 0x1F.
constexpr TerminalProfile Sixteen{ColourModel::Ansi16, true};

// The monotonic clock keeps a change of the system time out of the measured waits. Nanoseconds are
// cut off, not rounded, yet two readings at least 60 ms apart still differ by at least 60, which
// the lower-bound checks rely on.
std::int64_t nowMilliseconds() {
    struct timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// A pseudo terminal; the test plays the terminal on the master side.
struct Pty {
    // -1 means nothing to close. A test that closes a side early must put -1 back, or the
    // destructor would close that number a second time, by then perhaps another file's.
    int master = -1;
    // The test keeps this side open while a child uses the terminal by path, so modes() still
    // works after the child has ended.
    int slave = -1;
    // Stays empty when openpty fails, which is what the tests check before they rely on the
    // terminal.
    std::string path;
    std::string output;  // everything the program sent so far

    explicit Pty(unsigned short rows = 25, unsigned short columns = 80) {
        struct winsize size {};
        size.ws_row = rows;
        size.ws_col = columns;
        char name[128] = {};
        if (openpty(&master, &slave, name, nullptr, &size) == 0) path = name;
    }
    ~Pty() {
        if (master >= 0) close(master);
        if (slave >= 0) close(slave);
    }
    // A copy would hold the same two descriptors and close them twice.
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    // The bytes pass through the kernel's line discipline as typed keys do, so 0x03 becomes SIGINT
    // while ISIG is on and a plain byte while it is off. A failed assertion leaves only this
    // helper, not the calling test.
    void type(std::string_view bytes) const {
        ASSERT_EQ(write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // Typed bytes reach the terminal's side a moment later; a test of "already typed" waits for them.
    void waitArrived() const {
        struct pollfd in {
            slave, POLLIN, 0
        };
        // The result is not looked at. While the terminal is still in line mode, a byte without a
        // newline does not make it readable, so the call then lasts the full two seconds.
        poll(&in, 1, 2000);
    }

    // Reads what the program sends until `marker` shows up after `from`, or time runs out.
    bool readUntil(std::string_view marker, std::size_t from = 0, int milliseconds = 5000) {
        // One deadline for the whole search, so output that trickles in without the marker cannot
        // extend the wait.
        std::int64_t deadline = nowMilliseconds() + milliseconds;
        for (;;) {
            // Searches the gathered output, not the last piece read, so a marker split between two
            // reads is still found. Passing an earlier output size as `from` skips matches from
            // before that point.
            if (output.find(marker, from) != std::string::npos) return true;
            std::int64_t left = deadline - nowMilliseconds();
            if (left <= 0) return false;
            struct pollfd in {
                master, POLLIN, 0
            };
            // A timeout and a poll interrupted by a signal both come here; the next round works
            // out the time left and ends the loop if there is none.
            if (poll(&in, 1, static_cast<int>(left)) <= 0) continue;
            char buffer[4096];
            ssize_t n = read(master, buffer, sizeof buffer);
            if (n <= 0) return output.find(marker, from) != std::string::npos;
            output.append(buffer, static_cast<std::size_t>(n));
        }
    }
    // Everything that is there to read now.
    void drain() {
        for (;;) {
            struct pollfd in {
                master, POLLIN, 0
            };
            // Fifty milliseconds of quiet count as the end. Output that may come later than that
            // needs readUntil with a marker first.
            if (poll(&in, 1, 50) <= 0) return;
            char buffer[4096];
            ssize_t n = read(master, buffer, sizeof buffer);
            if (n <= 0) return;
            output.append(buffer, static_cast<std::size_t>(n));
        }
    }
    // Read through the slave, so it shows what the program under test has set on the shared
    // terminal. If the call fails, the zeroed structure is returned.
    struct termios modes() const {
        struct termios t {};
        tcgetattr(slave, &t);
        return t;
    }
    void resize(unsigned short rows, unsigned short columns) const {
        struct winsize size {};
        size.ws_row = rows;
        size.ws_col = columns;
        // The kernel sends SIGWINCH only to the foreground group of a session that has this as its
        // controlling terminal, so a test without one must send the signal itself.
        ioctl(master, TIOCSWINSZ, &size);
    }
};

// Compares the four flag words and the two read limits, VMIN and VTIME; the other control
// characters are not compared.
bool sameModes(const struct termios& a, const struct termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
           a.c_cc[VMIN] == b.c_cc[VMIN] && a.c_cc[VTIME] == b.c_cc[VTIME];
}

// Ties the terminal to the given pty alone, with no falling back to the streams the tests
// themselves run on. Signal handling is off unless asked for, because handlers belong to the whole
// process, here the test runner.
LinuxTerminalOptions on(const Pty& pty, bool signals = false) {
    LinuxTerminalOptions options;
    options.device = pty.path;
    options.orStandardStreams = false;
    options.profile = Sixteen;
    options.handleSignals = signals;
    return options;
}

// Rows and columns count from 1. The title fills columns 5 to 11 of row 1 in a single attribute,
// so it can be looked for in the output as one piece of text.
Frame sampleFrame() {
    Frame frame;
    for (Cell& cell : frame.cells) cell = {' ', 0x70};
    std::string_view title = "CALWARD";
    for (std::size_t i = 0; i < title.size(); ++i)
        frame.at(1, 5 + static_cast<int>(i)) = {static_cast<std::uint8_t>(title[i]), 0x1F};
    // The last cell is filled because writing there would wrap or scroll a terminal with autowrap
    // on. Its character 0x1B is also the Escape code, so it must go out as the left arrow of code
    // page 437 and not as itself.
    frame.at(25, 80) = {0x1B, 0x4E};
    frame.cursorVisible = false;
    return frame;
}

// Fields left out are compared as 0. The row comes before the column, the reverse of their order
// in a mouse report.
bool sameEvent(const InputEvent& e, Kind kind, KeyCode key = 0, int row = 0, int column = 0) {
    return e == InputEvent{kind, key, row, column};
}

// The terminal as the user gets it back: main screen, plain colours, cursor, no reports.
void expectGivenBack(const Pty& pty) {
    // Replays everything since the start, so the result is the sum of each switch on and off. The
    // caller must drain first and must not have cleared the output.
    VtScreen screen(25, 80);
    screen.expectColours = false;
    screen.feed(pty.output);
    EXPECT_FALSE(screen.alternateScreen);
    EXPECT_TRUE(screen.autowrap);
    EXPECT_TRUE(screen.cursorVisible);
    EXPECT_FALSE(screen.mouseButtons);
    EXPECT_FALSE(screen.mouseSgr);
    EXPECT_FALSE(screen.decGraphics);
    EXPECT_EQ(screen.pen, testing::VtPen{});
}

// Runs `body` in a child process of its own process group and returns its pid.
pid_t spawn(const std::function<int()>& body) {
    // A failed fork comes back as -1, so callers check that the pid is above 0 before they wait
    // for it or signal it.
    pid_t pid = fork();
    if (pid == 0) {
        struct rlimit noCore {
            0, 0
        };
        // Several of the signals tested here would otherwise leave a core file behind.
        setrlimit(RLIMIT_CORE, &noCore);
        // Its own group, so a signal for the child's group does not reach the test runner.
        setpgid(0, 0);
        // The body's own objects are destroyed when it returns, which is how a LinuxTerminal
        // inside it gets to restore the terminal. _exit then skips the exit handlers and buffered
        // output copied from the test runner.
        _exit(body());
    }
    return pid;
}

// The same in a session of its own, without a controlling terminal to begin with.
pid_t spawnInSession(const std::function<int()>& body) {
    pid_t pid = fork();
    if (pid == 0) {
        struct rlimit noCore {
            0, 0
        };
        setrlimit(RLIMIT_CORE, &noCore);
        // The code 30 keeps this failure apart from the codes the bodies return.
        if (setsid() < 0) _exit(30);
        _exit(body());
    }
    return pid;
}

TEST(LinuxTerminal, NoTerminalAnswersEveryWaitAtOnce) {
    // One path cannot be opened at all; the other opens but is no terminal. Both must end the same
    // way.
    for (const char* device : {"/nonexistent/tty", "/dev/null"}) {
        LinuxTerminalOptions options;
        options.device = device;
        options.orStandardStreams = false;
        LinuxTerminal terminal(options);
        EXPECT_FALSE(terminal.available()) << device;
        terminal.present(sampleFrame());
        terminal.setMouseEnabled(true);
        // With no time limit, anything but an immediate answer would hang here.
        EXPECT_TRUE(sameEvent(terminal.readInput(-1), Kind::Closed)) << device;
        EXPECT_TRUE(sameEvent(terminal.readInput(1000), Kind::Closed)) << device;
        terminal.leaveFullScreen();
    }
}

TEST(LinuxTerminal, ATerminalThatCannotMoveItsCursorIsSentNoScreenAndItsWaitsAreEscape) {
    Pty pty;
    LinuxTerminalOptions options = on(pty);
    // The third field is the one that matters here: it is false, and showsScreens() is expected to
    // follow it.
    options.profile = TerminalProfile{ColourModel::Vt100, true, false};  // TERM=dumb
    LinuxTerminal terminal(options);
    ASSERT_TRUE(terminal.available());
    EXPECT_FALSE(terminal.showsScreens());

    // What is said about it goes to standard error, caught here.
    int errors[2];
    ASSERT_EQ(pipe(errors), 0);
    // Kept so that standard error can be put back before the results are reported.
    const int savedError = dup(STDERR_FILENO);
    dup2(errors[1], STDERR_FILENO);

    pty.type("a");
    pty.waitArrived();
    EXPECT_TRUE(sameEvent(terminal.readInput(1000), Kind::Key, 'a')) << "keys at the console as ever";
    pty.drain();
    pty.output.clear();  // the echo of a key typed before the terminal was raw
    // Two rounds, because the message expected at the end stands there once: the second screen
    // must not repeat it.
    for (int screen = 0; screen < 2; ++screen) {
        terminal.present(sampleFrame());
        terminal.setMouseEnabled(true);
        pty.type("b");
        pty.waitArrived();
        // The b has arrived, yet the look must not return it: while a screen is meant to be up,
        // typed keys stay queued.
        EXPECT_TRUE(sameEvent(terminal.readInput(0), Kind::Timeout)) << "a look finds nothing typed ahead";
        // Answered at once (a wait with no limit would hang a broken build; this one has one).
        const std::int64_t start = nowMilliseconds();
        EXPECT_TRUE(sameEvent(terminal.readInput(3000), Kind::Key, Key::Escape));
        // Asked twice, since each wait during a screen is answered with Escape, not just the
        // first.
        EXPECT_TRUE(sameEvent(terminal.readInput(3000), Kind::Key, Key::Escape));
        EXPECT_LT(nowMilliseconds() - start, 2500) << "not after the wait ran out";
        terminal.setMouseEnabled(false);
        terminal.leaveFullScreen();
    }
    EXPECT_TRUE(sameEvent(terminal.readInput(1000), Kind::Key, 'b')) << "what was typed meanwhile is still there";

    // Every write end of the pipe must be closed before the read below. Otherwise, had nothing
    // been said, the read would wait for ever instead of returning 0.
    dup2(savedError, STDERR_FILENO);
    close(savedError);
    close(errors[1]);
    char said[512] = {};
    ssize_t n = read(errors[0], said, sizeof said - 1);
    close(errors[0]);
    EXPECT_EQ(std::string(said, n > 0 ? static_cast<std::size_t>(n) : 0),
              "calward: this terminal cannot show full screens; each is answered as if Escape had been pressed\n");
    pty.drain();
    EXPECT_EQ(pty.output, "") << "not a byte of a screen, a mouse switch or anything else";
}

TEST(LinuxTerminal, ReadsKeysWithTimeouts) {
    Pty pty;
    ASSERT_FALSE(pty.path.empty());
    LinuxTerminal terminal(on(pty));
    ASSERT_TRUE(terminal.available());
    pty.type("\x1b[A");
    EXPECT_TRUE(sameEvent(terminal.readInput(2000), Kind::Key, Key::Up));
    pty.type("ab");
    // Both bytes have to be there before the first read, because the second one does not wait at
    // all.
    pty.waitArrived();
    EXPECT_TRUE(sameEvent(terminal.readInput(2000), Kind::Key, 'a'));
    EXPECT_TRUE(sameEvent(terminal.readInput(0), Kind::Key, 'b'));
    EXPECT_TRUE(sameEvent(terminal.readInput(0), Kind::Timeout));
    std::int64_t before = nowMilliseconds();
    EXPECT_TRUE(sameEvent(terminal.readInput(60), Kind::Timeout));
    // Only a lower bound: a busy machine may take longer, but must not return early.
    EXPECT_GE(nowMilliseconds() - before, 60);
    // A lone Escape is told from the start of a sequence by the pause after it.
    pty.type("\x1b");
    EXPECT_TRUE(sameEvent(terminal.readInput(2000), Kind::Key, Key::Escape));
    // Alt with a letter arrives as Escape and the letter in one go. It must become a single key,
    // with the small i reported as the capital.
    pty.type("\x1bi");
    EXPECT_TRUE(sameEvent(terminal.readInput(2000), Kind::Key, Key::alt('I')));
    // Even a look settles an Escape already typed.
    pty.type("\x1b");
    pty.waitArrived();
    EXPECT_TRUE(sameEvent(terminal.readInput(0), Kind::Key, Key::Escape));
    pty.type("\r");
    EXPECT_TRUE(sameEvent(terminal.readInput(2000), Kind::Key, Key::Enter));
}

// Reads the present settings first so that only the speed changes. On a pseudo terminal the speed
// is merely a stored number and does not slow the bytes down.
void setLineSpeed(int fd, speed_t speed) {
    struct termios line {};
    ASSERT_EQ(tcgetattr(fd, &line), 0);
    cfsetispeed(&line, speed);
    cfsetospeed(&line, speed);
    ASSERT_EQ(tcsetattr(fd, TCSANOW, &line), 0);
}

TEST(LinuxTerminal, ALoneEscapeWaitsLongerOnASlowLine) {
    // A pseudo terminal is no serial port: a slow line only when set below its own 38400.
    struct Case {
        speed_t speed;
        int baud;
    };
    // 0 stands for a line that is not slow: 38400 and 115200 give 0, while 9600 and 300 come back
    // as themselves.
    for (const Case& c : {Case{B38400, 0}, Case{B115200, 0}, Case{B9600, 9600}, Case{B300, 300}}) {
        Pty pty;
        ASSERT_FALSE(pty.path.empty());
        setLineSpeed(pty.slave, c.speed);
        EXPECT_EQ(serialLineBaud(pty.slave), c.baud) << c.baud;
    }
    // At 300 baud the Escape comes only after the line's delay (175 ms), not after 25 ms.
    Pty pty;
    ASSERT_FALSE(pty.path.empty());
    setLineSpeed(pty.slave, B300);
    LinuxTerminal terminal(on(pty));
    ASSERT_TRUE(terminal.available());
    // Taken before the key is typed, so the time measured cannot come out shorter than the real
    // pause.
    std::int64_t before = nowMilliseconds();
    pty.type("\x1b");
    EXPECT_TRUE(sameEvent(terminal.readInput(2000), Kind::Key, Key::Escape));
    EXPECT_GE(nowMilliseconds() - before, escapeDelayMilliseconds(300));
}

TEST(LinuxTerminal, KeysAreReadInTheLocalesCharacterSet) {
    struct Case {
        const char* locale;
        std::string_view typed;  // u with diaeresis, 0x81 in code page 437
    };
    const Case cases[] = {
        {"C.UTF-8", "\xc3\xbc"},
        {"en_US.ISO-8859-1", "\xfc"},
        {"de_DE.ISO-8859-15", "\xfc"},
        {"en_US.IBM437", "\x81"},
    };
    const char* found = getenv("LC_ALL");
    // Copied because the setenv calls below may overwrite or free the text getenv points to.
    const std::string before = found != nullptr ? found : "";
    for (const Case& c : cases) {
        // Set before the terminal is built, and through LC_ALL because that overrides LANG and the
        // other LC_ variables of the test run.
        setenv("LC_ALL", c.locale, 1);
        Pty pty;
        LinuxTerminal terminal(on(pty));
        pty.type(c.typed);
        EXPECT_TRUE(sameEvent(terminal.readInput(2000), Kind::Key, 0x81)) << c.locale;
    }
    // A variable that was not set is removed again rather than left behind as an empty one.
    if (found != nullptr) {
        setenv("LC_ALL", before.c_str(), 1);
    } else {
        unsetenv("LC_ALL");
    }
}

// A terminal that is not our controlling one (here the test's pty, opened by name): its
// Ctrl+C would signal whoever holds it, so it comes to us as a byte.
TEST(LinuxTerminal, RawModeTakesCtrlCAsAByteOnATerminalNotOursAndIsGivenBackAsFound) {
    Pty pty;
    // Read before the terminal object exists; this is the state it must put back.
    const struct termios found = pty.modes();
    {
        LinuxTerminal terminal(on(pty));
        EXPECT_TRUE(sameEvent(terminal.readInput(0), Kind::Timeout));
        struct termios raw = pty.modes();
        EXPECT_EQ(raw.c_lflag & (ICANON | ECHO | ISIG), 0u);
        // With NOFLSH the kernel does not throw away queued input and output when an interrupt key
        // raises a signal.
        EXPECT_NE(raw.c_lflag & NOFLSH, 0u);
        // Output processing stays on, so a newline in ordinary output still moves to the start of
        // the next line.
        EXPECT_NE(raw.c_oflag & OPOST, 0u);
        // Without this translation Enter arrives as the carriage return it is, and stays distinct
        // from a newline.
        EXPECT_EQ(raw.c_iflag & ICRNL, 0u);
    }
    // The block above has ended, so it is the destructor that gave the modes back.
    EXPECT_TRUE(sameModes(pty.modes(), found));
}

// Two runs on one terminal (an init script that starts the program twice): the second finds
// the first one's raw modes. Whichever ends last, the terminal ends as it was before either
// began, and the one still running keeps its keys unechoed meanwhile.
TEST(LinuxTerminal, TwoRunsOnOneTerminalLeaveItAsFoundWhicheverEndsFirst) {
    for (bool firstEndsFirst : {true, false}) {
        SCOPED_TRACE(firstEndsFirst ? "the first ends first" : "the second ends first");
        Pty pty;
        const struct termios found = pty.modes();
        auto first = std::make_unique<LinuxTerminal>(on(pty));
        EXPECT_TRUE(sameEvent(first->readInput(0), Kind::Timeout));
        auto second = std::make_unique<LinuxTerminal>(on(pty));
        EXPECT_TRUE(sameEvent(second->readInput(0), Kind::Timeout));
        std::unique_ptr<LinuxTerminal>& earlier = firstEndsFirst ? first : second;
        std::unique_ptr<LinuxTerminal>& later = firstEndsFirst ? second : first;
        earlier.reset();
        EXPECT_TRUE(sameEvent(later->readInput(0), Kind::Timeout));
        EXPECT_EQ(pty.modes().c_lflag & (ICANON | ECHO), 0u) << "the run still going lost its modes";
        later.reset();
        EXPECT_TRUE(sameModes(pty.modes(), found));
        EXPECT_EQ(pty.modes().c_cc[VEOF], found.c_cc[VEOF]);
    }
}

TEST(LinuxTerminal, FullScreenShowsTheFrameAndLeavesCleanly) {
    Pty pty;
    const struct termios found = pty.modes();
    LinuxTerminal terminal(on(pty));
    Frame frame = sampleFrame();
    terminal.present(frame);
    ASSERT_TRUE(pty.readUntil("\x1b[2J"));
    pty.drain();
    VtScreen screen(25, 80);
    screen.feed(pty.output);
    // The message is put together only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(screen.faults.empty()) << screen.faults.front();
    EXPECT_TRUE(screen.alternateScreen);
    EXPECT_FALSE(screen.autowrap);
    EXPECT_FALSE(screen.cursorVisible);
    EXPECT_EQ(screen.at(1, 5).character, U'C');
    EXPECT_EQ(screen.at(25, 80).character, U'\u2190');
    EXPECT_EQ(pty.modes().c_lflag & ICANON, 0u);

    // The same frame again costs nothing; a change costs only itself, from the pen the draw left.
    std::size_t before = pty.output.size();
    terminal.present(frame);
    pty.drain();
    EXPECT_EQ(pty.output.size(), before);
    frame.at(1, 5).character = 'K';
    terminal.present(frame);
    pty.drain();
    // Move to row 1, column 5, set bright white on blue for the attribute 0x1F, then the one
    // letter. The colours have to be sent because the draw ended with another pen.
    EXPECT_EQ(pty.output.substr(before), "\x1b[1;5H\x1b[97;44mK");

    terminal.leaveFullScreen();
    pty.drain();
    expectGivenBack(pty);
    EXPECT_TRUE(sameModes(pty.modes(), found));
}

TEST(LinuxTerminal, MouseReportsOnlyWhileWaitingOrWhileTheScreensAreUp) {
    {
        // On the console: only while a wait lasts.
        Pty pty;
        LinuxTerminal terminal(on(pty));
        terminal.setMouseEnabled(true);
        pty.drain();
        std::size_t mark = pty.output.size();
        EXPECT_TRUE(sameEvent(terminal.readInput(30), Kind::Timeout));
        pty.drain();
        EXPECT_EQ(pty.output.substr(mark), "\x1b[?1000h\x1b[?1006h\x1b[?1006l\x1b[?1000l");
    }
    Pty pty(30, 100);
    LinuxTerminal terminal(on(pty));
    terminal.present(sampleFrame());
    terminal.setMouseEnabled(true);
    pty.drain();
    std::size_t mark = pty.output.size();
    EXPECT_TRUE(sameEvent(terminal.readInput(30), Kind::Timeout));
    EXPECT_TRUE(sameEvent(terminal.readInput(30), Kind::Timeout));
    pty.drain();
    // Full screen: switched on once and left on from one wait to the next.
    EXPECT_EQ(pty.output.substr(mark), "\x1b[?1000h\x1b[?1006h");

    // The screen stands in the middle of the larger terminal, 2 rows down and 10 columns in:
    // a click comes at the screen's own row and column.
    pty.type("\x1b[<0;20;7M\x1b[<0;20;7m");
    EXPECT_TRUE(sameEvent(terminal.readInput(2000), Kind::Click, 0, 5, 10));
    // Off the screen (right of it, left of it, below it) or with the mouse not wanted: no click.
    pty.type("\x1b[<0;95;7M\x1b[<0;5;7M\x1b[<0;20;29M");
    EXPECT_TRUE(sameEvent(terminal.readInput(100), Kind::Timeout));
    terminal.setMouseEnabled(false);
    pty.drain();
    mark = pty.output.size();
    pty.type("\x1b[<0;20;7M");
    EXPECT_TRUE(sameEvent(terminal.readInput(100), Kind::Timeout));
    pty.drain();
    EXPECT_EQ(pty.output.find("\x1b[?1000h", mark), std::string::npos);
    VtScreen screen(30, 100);
    screen.feed(pty.output);
    EXPECT_FALSE(screen.mouseButtons);
    terminal.setMouseEnabled(true);
    EXPECT_TRUE(sameEvent(terminal.readInput(30), Kind::Timeout));
    terminal.leaveFullScreen();
    pty.drain();
    VtScreen after(30, 100);
    after.feed(pty.output);
    EXPECT_FALSE(after.mouseButtons) << "leaving the screens switches reporting off";
}

TEST(LinuxTerminal, HangupAnswersClosedAndNeverHangs) {
    Pty pty;
    int master = pty.master;
    pid_t child = spawn([&pty, master] {
        // If a wait hangs, SIGALRM ends the child and the parent sees a signal instead of an exit
        // code.
        alarm(5);
        // A terminal hangs up only when the last descriptor of its master is closed, and the fork
        // gave the child a copy.
        close(master);
        LinuxTerminal terminal(on(pty));
        if (!terminal.available()) return 10;
        // The parent closes its master too: the terminal hangs up.
        InputEvent first = terminal.readInput(-1);
        InputEvent second = terminal.readInput(-1);
        bool typedFirst = first.kind == Kind::Key && first.key == 'x';
        return typedFirst && second.kind == Kind::Closed ? 0 : 11;
    });
    ASSERT_GT(child, 0);
    pty.type("x");
    // Gives the child time to open the terminal by name before the master goes away.
    usleep(100000);
    close(pty.master);
    pty.master = -1;
    close(pty.slave);
    pty.slave = -1;
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Ctrl+L paints the screen whole again over what another program wrote, and on a Linux virtual
// console every key does (there as the kept whole paint of the screen and the change since, or a
// whole paint anew for another screen): the terminal then shows the frame as it is now, in its
// pens, in the middle of a larger terminal too, after small changes and a large one alike.
TEST(LinuxTerminal, AWholeRepaintShowsTheScreenAsItIsNow) {
    for (const bool virtualConsole : {false, true}) {
        SCOPED_TRACE(virtualConsole ? "virtual console, a key" : "Ctrl+L");
        Pty pty(30, 100);
        LinuxTerminalOptions options = on(pty);
        options.virtualConsole = virtualConsole;
        LinuxTerminal terminal(options);
        Frame frame = sampleFrame();
        frame.cursorVisible = true;
        frame.cursorRow = 12;
        frame.cursorColumn = 30;
        terminal.present(frame);
        VtScreen screen(30, 100);
        // What the terminal was sent so far shows the frame as it is: the screen 2 rows down and
        // 10 columns in, black around it.
        auto showsTheFrame = [&] {
            pty.drain();
            screen.feed(pty.output);
            pty.output.clear();
            EXPECT_TRUE(screen.faults.empty()) << screen.faults.front();
            for (auto [row, column] : {std::pair{1, 5}, {30, 91}}) {
                EXPECT_EQ(screen.at(row, column).character, U' ');
                EXPECT_EQ(screen.at(row, column).pen.background, 0);
            }
            for (int row = 1; row <= 25; ++row) {
                for (int column = 1; column <= 80; ++column) {
                    const testing::VtCell& cell = screen.at(2 + row, 10 + column);
                    const Cell& wanted = frame.at(row, column);
                    ASSERT_EQ(cell.character, cp437ToUnicode(wanted.character)) << row << "," << column;
                    const int foreground = wanted.attribute & 0x0F;
                    const int background = (wanted.attribute >> 4) & 0x07;
                    ASSERT_EQ(cell.pen.foreground, (foreground & 8) | ansiColour(foreground & 7))
                        << row << "," << column;
                    ASSERT_EQ(cell.pen.background, ansiColour(background)) << row << "," << column;
                }
            }
            EXPECT_EQ(screen.cursorRow, 2 + frame.cursorRow);
            EXPECT_EQ(screen.cursorColumn, 10 + frame.cursorColumn);
            EXPECT_TRUE(screen.cursorVisible);
        };
        showsTheFrame();
        for (const std::string_view change : {"K", "Q", "another screen"}) {
            SCOPED_TRACE(change);
            frame.at(1, 5).character = static_cast<std::uint8_t>(change[0]);
            frame.at(12, 29) = {static_cast<std::uint8_t>(change[0]), 0x2F};
            frame.cursorColumn = 31;
            if (change.size() > 1) {
                for (int row = 4; row <= 20; ++row) {
                    for (int column = 3; column <= 78; ++column) frame.at(row, column) = {'x', 0x4E};
                }
            }
            terminal.present(frame);
            showsTheFrame();
            // Someone else writes over it, in a pen of their own, and moves the cursor.
            screen.feed("\x1b[0;31;42m\x1b[1;3Hkernel: stray line\x1b[3;12Hand another\x1b[30;90Hmore\x1b[1;1H");
            if (virtualConsole) {
                // The key shows too, in a pen of its own: the next change starts from that pen.
                pty.type("5");
                EXPECT_TRUE(sameEvent(terminal.readInput(100), Kind::Key, '5'));
                frame.at(12, 30) = {'5', 0x3A};
                terminal.present(frame);
            } else {
                pty.type("\x0c");
                EXPECT_TRUE(sameEvent(terminal.readInput(100), Kind::Timeout));
            }
            showsTheFrame();
        }
    }
}

TEST(LinuxTerminal, SizeChangeRedrawsAtTheNewSize) {
    Pty pty;
    LinuxTerminal terminal(on(pty, true));
    terminal.present(sampleFrame());
    pty.drain();
    pty.resize(24, 80);
    std::size_t mark = pty.output.size();
    // The pty is not the test's controlling terminal, so the kernel does not send this signal and
    // the test does.
    kill(getpid(), SIGWINCH);
    EXPECT_TRUE(sameEvent(terminal.readInput(100), Kind::Timeout));
    ASSERT_TRUE(pty.readUntil(SizeNote, mark));
    VtScreen screen(24, 80);
    // Only what came after the change is fed to a fresh screen, so the redraw has to be complete
    // in itself.
    screen.feed(pty.output.substr(mark));
    EXPECT_TRUE(screen.faults.empty()) << screen.faults.front();
    EXPECT_EQ(screen.at(1, 5).character, U'C');
    std::u32string last = screen.rowText(24);
    // The 24 characters of the note fill the end of the 80-column row, from index 56 on.
    EXPECT_EQ(last.substr(80 - SizeNote.size()), U" Terminal needs 80 x 25 ");
}

struct SignalCase {
    int signal;
    bool sentFromOutside;  // else the child faults or aborts by itself
};

// Draws, switches the mouse on and then faults, aborts or waits, according to the signal; 0 means
// wait for one from outside. The code 20 comes back only if the wait ends without killing the
// child, which the test counts as a failure.
int waitingChild(const Pty& pty, int signalToRaise) {
    LinuxTerminal terminal(on(pty, true));
    terminal.present(sampleFrame());
    terminal.setMouseEnabled(true);
    if (signalToRaise == SIGSEGV) {
        // Volatile twice, so that the compiler can neither see that the pointer is null nor leave
        // out the store.
        volatile int* volatile nowhere = nullptr;
        *nowhere = 1;
    }
    if (signalToRaise == SIGABRT) std::abort();
    terminal.readInput(-1);
    return 20;
}

TEST(LinuxTerminal, EverySignalGivesTheTerminalBackAsFound) {
    const SignalCase cases[] = {
        {SIGINT, true},   {SIGTERM, true},      {SIGHUP, true},   {SIGQUIT, true},  {SIGSEGV, true},  {SIGBUS, true},
        {SIGFPE, true},   {SIGILL, true},       {SIGABRT, true},  {SIGSEGV, false}, {SIGABRT, false}, {SIGUSR1, true},
        {SIGUSR2, true},  {SIGALRM, true},      {SIGPWR, true},   {SIGXCPU, true},  {SIGXFSZ, true},  {SIGVTALRM, true},
        {SIGPROF, true},  {SIGSTKFLT, true},    {SIGSYS, true},   {SIGTRAP, true},  {SIGPOLL, true},  {SIGPIPE, true},
        {SIGRTMIN, true}, {SIGRTMIN + 3, true}, {SIGRTMAX, true},
    };
    for (const SignalCase& c : cases) {
#if defined(__SANITIZE_ADDRESS__) || CALWARD_CLANG_ASAN
        // The address sanitizer keeps these signals for its own report.
        if (c.signal == SIGSEGV || c.signal == SIGBUS || c.signal == SIGFPE) continue;
#endif
        Pty pty;
        const struct termios found = pty.modes();
        int master = pty.master;
        pid_t child = spawn([&pty, master, c] {
            close(master);
            return waitingChild(pty, c.sentFromOutside ? 0 : c.signal);
        });
        ASSERT_GT(child, 0);
        if (c.sentFromOutside) {
            ASSERT_TRUE(pty.readUntil("\x1b[?1000h")) << strsignal(c.signal);
            kill(child, c.signal);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << strsignal(c.signal) << " status " << status;
        pty.drain();
        SCOPED_TRACE(strsignal(c.signal));
        expectGivenBack(pty);
        EXPECT_TRUE(sameModes(pty.modes(), found));
    }
}

// Ctrl+C and Ctrl+\, typed or sent to the process group: a key while the program takes them
// as keys, else the end of the program, restored. On our own terminal they come as signals;
// on one that is not ours as bytes.
TEST(LinuxTerminal, InterruptsAreAKeyWhenAskedForElseTheyEndTheProgramRestored) {
    struct Case {
        const char* name;
        bool ownTerminal;
        std::optional<bool> interruptKeys;  // empty: never asked, as the terminal starts
        std::string_view typed;             // empty: the signal goes to the process group
        int groupSignal;
        int endedBy;  // 0: read as Key::Interrupt
    };
    const Case cases[] = {
        {"own terminal, Ctrl+C", true, true, "\x03", 0, 0},
        {"own terminal, Ctrl+\\", true, true, "\x1c", 0, 0},
        {"own terminal, SIGINT to the group", true, true, "", SIGINT, 0},
        {"own terminal, SIGQUIT to the group", true, true, "", SIGQUIT, 0},
        {"own terminal, Ctrl+\\ not taken", true, false, "\x1c", 0, SIGQUIT},
        {"own terminal, Ctrl+C never asked for", true, std::nullopt, "\x03", 0, SIGINT},
        {"other terminal, Ctrl+C", false, true, "\x03", 0, 0},
        {"other terminal, Ctrl+\\", false, true, "\x1c", 0, 0},
        {"other terminal, SIGINT to the group", false, true, "", SIGINT, 0},
        {"other terminal, Ctrl+C not taken", false, false, "\x03", 0, SIGINT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pty pty;
        const struct termios found = pty.modes();
        int master = pty.master;
        pid_t child = spawnInSession([&pty, master, c] {
            close(master);
            alarm(10);
            LinuxTerminalOptions options = on(pty, true);
            if (c.ownTerminal) {
                ioctl(pty.slave, TIOCSCTTY, 0);
                options.device = "/dev/tty";
            }
            LinuxTerminal terminal(options);
            if (c.interruptKeys) terminal.setInterruptKeys(*c.interruptKeys);
            terminal.present(sampleFrame());
            terminal.setMouseEnabled(true);
            // Signals stay on only where they can reach us.
            bool signalsOn = (pty.modes().c_lflag & ISIG) != 0;
            if (signalsOn != c.ownTerminal) return 22;
            InputEvent event = terminal.readInput(-1);
            return sameEvent(event, Kind::Key, Key::Interrupt) ? 0 : 21;
        });
        ASSERT_GT(child, 0);
        ASSERT_TRUE(pty.readUntil("\x1b[?1000h"));
        if (c.typed.empty()) {
            kill(-child, c.groupSignal);
        } else {
            pty.type(c.typed);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        if (c.endedBy == 0) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        } else {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.endedBy) << "status " << status;
        }
        pty.drain();
        expectGivenBack(pty);
        EXPECT_TRUE(sameModes(pty.modes(), found));
    }
}

// Started without a controlling terminal (an init script) on a terminal given as one of the
// standard streams: that terminal is the program's, for the screens, the keys and the bell.
TEST(LinuxTerminal, WithoutAControllingTerminalTheOneOnTheStandardStreamsIsUsed) {
    struct Case {
        const char* name;
        int stream;
        int access;  // how the stream was opened
    };
    const Case cases[] = {
        {"standard input", STDIN_FILENO, O_RDONLY},
        {"standard output, for writing only", STDOUT_FILENO, O_WRONLY},
        {"standard error", STDERR_FILENO, O_RDWR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pty pty;
        const struct termios found = pty.modes();
        int master = pty.master;
        pid_t child = spawnInSession([&pty, master, c] {
            close(master);
            alarm(10);
            int nothing = open("/dev/null", O_RDWR);
            // With all three streams on /dev/null first, the one replaced next is the only
            // standard stream that leads to the terminal.
            for (int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) dup2(nothing, stream);
            // Without O_NOCTTY a session leader could gain this terminal as its controlling one by
            // opening it, and /dev/tty would work after all.
            int onTerminal = open(pty.path.c_str(), c.access | O_NOCTTY);
            dup2(onTerminal, c.stream);
            close(pty.slave);
            if (open("/dev/tty", O_RDWR) >= 0) return 12;  // the road is not the one meant
            LinuxTerminalOptions options;
            options.profile = Sixteen;
            LinuxTerminal terminal(options);
            if (!terminal.available()) return 10;
            LinuxSpeakerOptions speakerOptions;
            // No console to make tones on, which leaves the bell as the sound to look for.
            speakerOptions.console.clear();
            LinuxSpeaker speaker(speakerOptions);
            terminal.present(sampleFrame());
            InputEvent event = terminal.readInput(-1);
            speaker.tone(800, 1);
            // The key must arrive even where the stream was opened for writing only, so reading
            // cannot depend on that descriptor alone.
            return sameEvent(event, Kind::Key, 'k') ? 0 : 11;
        });
        ASSERT_GT(child, 0);
        ASSERT_TRUE(pty.readUntil("CALWARD"));
        pty.type("k");
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        pty.drain();
        EXPECT_NE(pty.output.find('\a'), std::string::npos) << "the bell on that terminal";
        expectGivenBack(pty);
        EXPECT_TRUE(sameModes(pty.modes(), found));
    }
}

TEST(LinuxTerminal, StopRestoresAndContinueRedraws) {
    Pty pty;
    const struct termios found = pty.modes();
    int master = pty.master;
    // Started with spawn, not in a session of its own: there its group would be orphaned, and the
    // default action of SIGTSTP does not stop such a group.
    pid_t child = spawn([&pty, master] {
        close(master);
        alarm(10);
        LinuxTerminal terminal(on(pty, true));
        terminal.present(sampleFrame());
        terminal.setMouseEnabled(true);
        InputEvent event = terminal.readInput(-1);
        return event.kind == Kind::Key && event.key == 'q' ? 0 : 21;
    });
    ASSERT_GT(child, 0);
    ASSERT_TRUE(pty.readUntil("\x1b[?1000h"));
    kill(child, SIGTSTP);
    int status = 0;
    // WUNTRACED makes the wait return for a stopped child too; without it the call would wait for
    // an end that does not come.
    ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
    ASSERT_TRUE(WIFSTOPPED(status)) << status;
    pty.drain();
    {
        SCOPED_TRACE("stopped");
        expectGivenBack(pty);
        EXPECT_TRUE(sameModes(pty.modes(), found));
    }
    // The first draw sent the same sequences, so the search for the redraw has to start after
    // them.
    std::size_t mark = pty.output.size();
    kill(child, SIGCONT);
    ASSERT_TRUE(pty.readUntil("\x1b[?1049h", mark));
    ASSERT_TRUE(pty.readUntil("CALWARD", mark));
    VtScreen screen(25, 80);
    screen.feed(pty.output);
    EXPECT_TRUE(screen.alternateScreen);
    EXPECT_EQ(screen.at(1, 5).character, U'C');
    EXPECT_EQ(pty.modes().c_lflag & ICANON, 0u);
    pty.type("q");
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    pty.drain();
    expectGivenBack(pty);
    EXPECT_TRUE(sameModes(pty.modes(), found));
}

// With its output stopped (a serial line's flow control, here the pty's), a terminal under a
// bound holds no write, and no stop and continue (whose handler writes too), past the bound;
// the terminal is still given back as found.
constexpr int BoundMilliseconds = 500;

// Waits for the child to end; one that is still there after `milliseconds` (a stopped process
// does not hear its own alarm) is killed, so a hang fails the test instead of holding it.
bool endsWithin(pid_t child, int& status, int milliseconds) {
    const std::int64_t deadline = nowMilliseconds() + milliseconds;
    while (nowMilliseconds() < deadline) {
        if (waitpid(child, &status, WNOHANG) == child) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return false;
}

TEST(LinuxTerminal, AStoppedConsoleHoldsNoWriteAndNoStopPastTheBound) {
    Pty pty;
    const struct termios found = pty.modes();
    int master = pty.master;
    // The line is stopped only once the bound is set: stopped sooner, the frame's own
    // unbounded write would wait for it, as it must.
    int bounded[2];
    ASSERT_EQ(pipe(bounded), 0);
    pid_t child = spawn([&pty, master, bounded] {
        close(master);
        close(bounded[0]);
        alarm(10);
        LinuxTerminal terminal(on(pty, true));
        terminal.present(sampleFrame());
        terminal.boundOutputWaits(BoundMilliseconds);
        if (write(bounded[1], "b", 1) != 1) return 23;
        InputEvent event = terminal.readInput(-1);
        if (event.kind != Kind::Key || event.key != 'q') return 21;
        terminal.writeConsoleText(std::string(1 << 20, 'x'));  // far more than the line holds
        return terminal.outputCutShort() ? 0 : 22;
    });
    ASSERT_GT(child, 0);
    close(bounded[1]);
    ASSERT_TRUE(pty.readUntil("CALWARD"));
    char note = 0;
    const ssize_t noted = read(bounded[0], &note, 1);
    close(bounded[0]);
    ASSERT_EQ(noted, 1);
    const std::int64_t started = nowMilliseconds();
    ASSERT_EQ(tcflow(pty.slave, TCOOFF), 0);
    kill(child, SIGTSTP);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
    ASSERT_TRUE(WIFSTOPPED(status)) << status;
    kill(child, SIGCONT);
    pty.type("q");
    ASSERT_TRUE(endsWithin(child, status, 10000));
    const std::int64_t took = nowMilliseconds() - started;
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_LT(took, 3 * BoundMilliseconds);
    ASSERT_EQ(tcflow(pty.slave, TCOON), 0);
    EXPECT_TRUE(sameModes(pty.modes(), found));
}

// A descriptor shared with others (standard output) is non-blocking only for the bounded
// write itself, and a new bound after one was cut short waits no longer.
TEST(BoundedWrite, AStoppedLineCutsTheWriteShortAndKeepsItsFlags) {
    Pty pty;
    ASSERT_EQ(tcflow(pty.slave, TCOOFF), 0);
    const int flags = fcntl(pty.slave, F_GETFL);
    boundOutputWaits(BoundMilliseconds);
    std::int64_t started = nowMilliseconds();
    EXPECT_EQ(writeBounded(pty.slave, std::string(1 << 20, 'x')), WriteOutcome::CutShort);
    EXPECT_GE(nowMilliseconds() - started, BoundMilliseconds - 10);
    EXPECT_EQ(fcntl(pty.slave, F_GETFL), flags);
    EXPECT_TRUE(outputCutShort());
    boundOutputWaits(BoundMilliseconds);
    started = nowMilliseconds();
    EXPECT_EQ(writeBounded(pty.slave, std::string(1 << 20, 'x')), WriteOutcome::CutShort);
    EXPECT_LT(nowMilliseconds() - started, BoundMilliseconds / 2);
    unboundOutputWaits();
    EXPECT_FALSE(outputCutShort());
    ASSERT_EQ(tcflow(pty.slave, TCOON), 0);
}

// A pipe is no console: a printout piped to a slow reader comes out whole, bound or not.
TEST(BoundedWrite, APipeIsWaitedForWhateverTheBound) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    constexpr std::size_t Bytes = 1 << 18;  // four times what a pipe holds
    std::thread reader([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(3 * BoundMilliseconds));
        std::string buffer(4096, '\0');
        std::size_t total = 0;
        while (total < Bytes) {
            ssize_t n = read(fds[0], buffer.data(), buffer.size());
            if (n <= 0) break;
            total += static_cast<std::size_t>(n);
        }
    });
    boundOutputWaits(BoundMilliseconds);
    EXPECT_EQ(writeBounded(fds[1], std::string(Bytes, 'p')), WriteOutcome::Written);
    EXPECT_FALSE(outputCutShort());
    unboundOutputWaits();
    reader.join();
    close(fds[0]);
    close(fds[1]);
}

// A pty makes no tones: the bell is written and nothing waits for the tone's length.
TEST(LinuxSpeaker, BellWhereNoConsoleMakesTonesAndNothingWaits) {
    struct Case {
        int frequency;
        int hundredths;
        int bells;
    };
    const Case cases[] = {{800, 50, 1}, {400, 30, 1}, {18, 50, 0}, {0, 40, 0}, {800, 0, 0}};
    for (const Case& c : cases) {
        Pty pty;
        LinuxSpeakerOptions options;
        options.device = pty.path;
        options.console.clear();
        std::int64_t asked = 0;
        {
            LinuxSpeaker speaker(options);
            const std::int64_t before = nowMilliseconds();
            speaker.tone(c.frequency, c.hundredths);
            asked = nowMilliseconds() - before;
        }
        EXPECT_LT(asked, std::max(c.hundredths * 10, 1)) << c.frequency << " Hz returned only after its length";
        pty.drain();
        EXPECT_EQ(pty.output, std::string(static_cast<std::size_t>(c.bells), '\a')) << c.frequency;
    }
}

// Refused keys in a flood: each asks for the low tone, and none holds the program up. The tone
// asked while one plays follows it, one at most, and the rest are dropped.
TEST(LinuxSpeaker, AFloodOfTonesHoldsNothingUpAndOneWaitsAtMost) {
    constexpr int Flood = 50;
    constexpr int LowToneHundredths = 16;
    Pty pty;
    LinuxSpeakerOptions options;
    options.device = pty.path;
    options.console.clear();
    std::int64_t asked = 0;
    std::int64_t secondBellAfter = -1;
    {
        LinuxSpeaker speaker(options);
        const std::int64_t before = nowMilliseconds();
        for (int i = 0; i < Flood; ++i) speaker.tone(150, LowToneHundredths);
        asked = nowMilliseconds() - before;
        ASSERT_TRUE(pty.readUntil("\a\a"));
        secondBellAfter = nowMilliseconds() - before;
    }
    // All fifty asked in less than one tone's length: before, it took fifty.
    EXPECT_LT(asked, LowToneHundredths * 10);
    // The second follows the first's end, as the tones did when the program waited for them.
    EXPECT_GE(secondBellAfter, LowToneHundredths * 10);
    pty.drain();
    EXPECT_EQ(pty.output, "\a\a");
}

TEST(LinuxSpeaker, NoTerminalKeepsTheSilenceAndDoesNotWait) {
    LinuxSpeakerOptions options;
    options.device = "/nonexistent/tty";
    options.console = "/nonexistent/console";
    LinuxSpeaker speaker(options);
    const std::int64_t before = nowMilliseconds();
    speaker.tone(800, 50);
    EXPECT_LT(nowMilliseconds() - before, 500);
}

}  // namespace
}  // namespace calward::platform
