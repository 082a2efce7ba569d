// End-to-end harness: runs a program (by default the built calward) in a pseudo terminal and
// reads what it draws through libvterm, so tests can send keys and clicks and assert on cells.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

struct VTerm;
struct VTermScreen;

namespace calward::e2e {

using namespace std::chrono_literals;
using Milliseconds = std::chrono::milliseconds;

inline constexpr Milliseconds DefaultTimeout = 5s;
// How long a lone Escape is left alone before the next byte, so the program reads it as Escape
// and not as the start of a sequence or an Alt combination.
inline constexpr Milliseconds EscapeDelay = 60ms;

// The path of the calward binary under test.
std::string calwardBinary();

// PC colours are numbered blue=1, red=4; ANSI palette indices red=1, blue=4. The same swap of
// bits 0 and 2 converts either way (bit 3, the bright bit, stays).
constexpr int pcColourToAnsi(int colour) {
    return (colour & 0x8) | ((colour & 0x1) << 2) | (colour & 0x2) | ((colour & 0x4) >> 2);
}
constexpr int ansiColourToPc(int index) { return pcColourToAnsi(index); }

// The nearest of the 16 VGA text colours (0x000000, 0x0000AA, ... 0xFFFFFF), as a PC colour 0..15.
int nearestVgaColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue);

// A cell colour as the terminal holds it.
struct Colour {
    bool isDefault = true;                      // no colour was ever given: the terminal's own default
    bool isRgb = false;                         // given as 24-bit RGB (SGR 38;2 / 48;2)
    int index = -1;                             // palette index 0..255 when given by index (SGR 30-37, 90-97, 38;5)
    std::uint8_t red = 0, green = 0, blue = 0;  // when isRgb

    // Palette index; an RGB colour gives the ANSI index of its nearest VGA colour; -1 if default.
    int paletteIndex() const;
    // PC colour 0..15 (VGA order); RGB and 256-colour entries map to the nearest VGA colour;
    // -1 if default.
    int pc() const;
};

struct Cell {
    char32_t glyph = 0;  // first code point; 0 for an erased (never written) cell
    std::string text;    // UTF-8 of the cell, combining marks included; " " for an erased cell
    Colour fg, bg;
    bool bold = false, blink = false, reverse = false, underline = false, italic = false;

    // The PC text attribute (background << 4 | foreground) as the xterm-like profiles draw it:
    // bit 7 comes from blink or from a bright background. -1 if a colour is the default.
    int pcAttribute() const;
    // The same for the Linux console profile, where bold means a bright foreground and blink a
    // bright background.
    int linuxConsoleAttribute() const;
};

struct ScreenPosition {
    int row = 0;  // 1-based
    int col = 0;  // 1-based
    bool operator==(const ScreenPosition&) const = default;
};
std::ostream& operator<<(std::ostream& out, const ScreenPosition& position);

enum class Key {
    Enter,
    Tab,
    ShiftTab,
    Escape,
    Backspace,
    Delete,
    Insert,
    Home,
    End,
    PageUp,
    PageDown,
    Up,
    Down,
    Left,
    Right,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    F1LinuxConsole,  // ESC [ [ A
    CtrlC,
    CtrlBackslash,
};

// The bytes an xterm sends for the key.
std::string keyBytes(Key key);

struct SessionOptions {
    // Program to run; empty: the calward binary. argv[0] is this path.
    std::string program;
    // Changes to the child's environment. The base is PATH, HOME, TZ and sanitizer options from
    // this process (if set), TERM=xterm-256color and LANG=C.UTF-8; nothing else, so LINES,
    // COLUMNS, COLORTERM, LC_*, windir and CALWARD_TERMINAL are unset unless given here.
    // A value of std::nullopt removes the variable.
    std::map<std::string, std::optional<std::string>> env;
    int rows = 25;
    int cols = 80;
    // The line speed the terminal reports (B1200, B9600...), as a serial line's would; a pseudo
    // terminal keeps it without pacing anything. 0: the pseudo terminal's own (38400).
    speed_t lineSpeed = 0;
    // Standard output to a file instead of the terminal: either a path the caller owns, or a
    // temporary file that the session removes. Read it back with standardOutput().
    std::string stdoutPath;
    bool captureStdout = false;
    // Standard error likewise (it goes to the terminal otherwise).
    std::string stderrPath;
    bool captureStderr = false;
    // No terminal at all: no controlling tty (opening /dev/tty fails), standard input at end of
    // file, standard output and error captured to temporary files unless paths are given.
    bool noTerminal = false;
    // The terminal on standard input, output and error but not the controlling terminal (a new
    // session without one, as an init script runs): opening /dev/tty fails.
    bool noControllingTerminal = false;
    // Descriptors 0 to 2 closed when the program starts (the terminal stays the controlling one).
    bool standardStreamsClosed = false;
    // Standard output a pipe whose reader has already gone: every write to it fails.
    bool stdoutToClosedPipe = false;
    // calward may only run with --simulate-date=... among its arguments, so no test can reach
    // the real clock by mistake; set this to run it on the real clock on purpose (never for a
    // test that answers "Set Date?").
    bool allowRealClock = false;
    // The program starts with SIGHUP ignored, as under nohup.
    bool hangUpIgnored = false;
    // The terminal's answer to XTVERSION (CSI > q), as xterm gives "XTerm(379)"; libvterm gives
    // none. Sent ahead of libvterm's own answers to what came in the same write.
    std::string identity;
};

// One run of a program in its own pseudo terminal. Starts in the constructor; the destructor
// kills the child if it still runs. The child never holds CAP_SYS_TIME (dropped from every
// capability set before exec, with no_new_privs so exec cannot bring it back).
class Session {
public:
    explicit Session(std::vector<std::string> args = {}, SessionOptions options = {});
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }

    // --- waiting (all poll the terminal; none burns CPU) ---
    // Reads output until the condition holds or the timeout passes; fails at once when the program
    // has ended without it. The failure message carries `what` and a screen dump, so
    // ASSERT_TRUE(s.waitForText("...")) explains itself.
    ::testing::AssertionResult waitUntil(const std::function<bool()>& condition, std::string_view what,
                                         Milliseconds timeout = DefaultTimeout);
    ::testing::AssertionResult waitForText(std::string_view text, Milliseconds timeout = DefaultTimeout);
    ::testing::AssertionResult waitForTextAt(int row, int col, std::string_view text,
                                             Milliseconds timeout = DefaultTimeout);
    ::testing::AssertionResult waitForTextGone(std::string_view text, Milliseconds timeout = DefaultTimeout);
    // Exit code; 128 + signal number if killed by a signal; -1 if still running at the timeout.
    int waitForExit(Milliseconds timeout = DefaultTimeout);
    // Reads output for the whole duration. Only for checking that something does NOT happen;
    // to wait for something, use the waits above.
    void readFor(Milliseconds duration);

    // --- the screen (1-based rows and columns) ---
    int rows() const { return rows_; }
    int cols() const { return cols_; }
    Cell cell(int row, int col) const;
    std::string rowText(int row) const;                    // the whole row, erased cells as blanks
    std::string text(int row, int col, int length) const;  // `length` cells from (row, col)
    bool screenContains(std::string_view text) const;
    std::optional<ScreenPosition> find(std::string_view text) const;  // first occurrence
    ScreenPosition cursor() const;
    bool cursorVisible() const { return cursorVisible_; }
    bool altScreenActive() const { return altScreen_; }
    bool mouseReporting() const { return mouseMode_ != 0; }
    int bellCount() const { return bells_; }
    // Every row with its number, for failure messages.
    std::string screenDump() const;
    // PC attributes of a row as hex pairs ("--" for a default colour), for failure messages.
    std::string attributeDump(int row) const;

    // --- raw output ---
    const std::string& output() const { return output_; }
    std::size_t outputMark() const { return output_.size(); }
    std::string outputSince(std::size_t mark) const { return output_.substr(mark); }
    // Last state a DEC private mode was set to in the output (CSI ? n h / l), e.g. 25 cursor,
    // 7 autowrap, 1000/1006 mouse, 1049 alternate screen; nullopt if never touched.
    std::optional<bool> decMode(int mode) const;

    // --- input ---
    void sendKeys(std::string_view bytes);  // raw bytes, e.g. typed text
    // Raw bytes with no pause after a trailing ESC, for a sequence fed in pieces as a slow
    // line delivers it; the caller paces the pieces.
    void sendPiece(std::string_view bytes);
    void press(Key key, int times = 1);
    void pressAlt(char letter);    // ESC + letter
    void click(int row, int col);  // left button press and release, SGR encoded
    bool sendSignal(int signal);
    // Closes this end of the terminal, as a dropped line or a closed window does: the program's
    // terminal hangs up. Nothing more can be sent or read from the terminal afterwards.
    void hangUp();
    // Bytes to the program's terminal from elsewhere, as a kernel message or another process
    // writes over a full-screen program: they reach the screen, not the program.
    void writeAsAnotherProgram(std::string_view bytes);
    // To the program's whole process group, as a terminal's Ctrl+C or a `kill -INT -pgid` does.
    bool sendSignalToGroup(int signal);
    // Gives the terminal a new size, as a window being resized does: the emulated screen takes
    // the size and the pseudo terminal's window size changes, which sends SIGWINCH to the program.
    bool resize(int rows, int cols);

    // --- the terminal's line settings ---
    const termios& termiosAtStart() const { return termiosAtStart_; }
    termios termiosNow() const;
    // Passes when the flags a full-screen program changes are as they were before it started.
    ::testing::AssertionResult terminalSettingsRestored() const;

    // --- redirected output ---
    std::string standardOutput() const;
    std::string standardError() const;

private:
    friend struct SessionCallbacks;

    void start(std::vector<std::string> args);
    bool readAvailable(Milliseconds wait);  // false when nothing arrived within `wait`
    void pumpUntil(std::chrono::steady_clock::time_point deadline);
    bool reap(bool block);
    void drainAfterExit();
    void feed(std::string_view bytes);
    void writeToTerminal(std::string_view bytes);
    void writeAll(std::string_view bytes, bool readWhileBlocked);
    bool validPosition(int row, int col) const;

    SessionOptions options_;
    int rows_;
    int cols_;
    pid_t pid_ = -1;
    int pidfd_ = -1;
    int master_ = -1;
    int slave_ = -1;  // kept open so the line settings survive the child for the check
    std::optional<int> exitStatus_;
    bool drained_ = false;
    VTerm* vt_ = nullptr;
    VTermScreen* screen_ = nullptr;
    std::string output_;
    std::string replies_;  // the terminal's answers to the program's queries, not yet sent
    bool cursorVisible_ = true;
    bool altScreen_ = false;
    int mouseMode_ = 0;
    int bells_ = 0;
    termios termiosAtStart_{};
    std::string stdoutFile_, stderrFile_;
    std::vector<std::string> temporaryFiles_;
    std::chrono::steady_clock::time_point quietUntil_{};  // the Escape delay
};

// Names of the line-setting flags that differ ("ICANON ECHO VMIN"), empty when none do.
std::string termiosDifferences(const termios& before, const termios& after);

}  // namespace calward::e2e
