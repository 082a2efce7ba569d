/*
 * Starts a program on a pseudo-terminal, plays its output into a libvterm screen and lets a test
 * type, click, resize and look at the result. Session's constructor sets up the emulator and then
 * forks the child; from then on readAvailable moves bytes from the terminal master to feed, which
 * logs them, parses them and sends back the emulator's answers. The waiting methods repeat that
 * read until a condition holds, the program ends or time runs out. No thread reads in the
 * background, so the screen moves on while a method is pumping. Once the child has been reaped,
 * drainAfterExit collects the last output before a verdict is given. Rows and columns count from 1
 * in the public methods and from 0 inside libvterm.
 */
#include "e2e/vterm_harness.hpp"

#include <fcntl.h>
#include <linux/capability.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>
#include <vterm.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iomanip>
#include <sstream>

#ifndef CALWARD_BINARY
#error "CALWARD_BINARY must name the built calward binary"
#endif

namespace calward::e2e {

using Clock = std::chrono::steady_clock;

std::string calwardBinary() { return CALWARD_BINARY; }

namespace {

struct Rgb {
    int red, green, blue;
};

// Entries stand in PC attribute order, where 1 is blue and 4 is red, while ANSI has these two the
// other way round. An index from here must go through pcColourToAnsi before it is used as a
// terminal palette number.
constexpr std::array<Rgb, 16> VgaPalette{{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xAA},
    {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00},
    {0xAA, 0x00, 0xAA},
    {0xAA, 0x55, 0x00},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0x55, 0x55, 0xFF},
    {0x55, 0xFF, 0x55},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55},
    {0xFF, 0x55, 0xFF},
    {0xFF, 0xFF, 0x55},
    {0xFF, 0xFF, 0xFF},
}};

// xterm's 256-colour table above the first 16: a 6x6x6 cube, then 24 greys.
Rgb xterm256(int index) {
    // Callers pass 16 to 255. The grey ramp runs from 8 at index 232 to 238 at index 255.
    if (index >= 232) {
        int grey = 8 + 10 * (index - 232);
        return {grey, grey, grey};
    }
    constexpr std::array<int, 6> Levels{0, 95, 135, 175, 215, 255};
    // The cube index is a three-digit base-6 number, red first. Index 196 gives 180, so the digits
    // are 5, 0, 0 and the colour is 255, 0, 0.
    int cube = index - 16;
    return {Levels[static_cast<std::size_t>(cube / 36)], Levels[static_cast<std::size_t>(cube / 6 % 6)],
            Levels[static_cast<std::size_t>(cube % 6)]};
}

// Encodes one code point by its size class. U+2500 takes the three-byte branch and becomes E2 94
// 80: the top four bits go in the lead byte and two groups of six follow. Surrogates and values
// above U+10FFFF are not filtered out.
void appendUtf8(std::string& out, char32_t c) {
    auto byte = [&out](unsigned value) { out.push_back(static_cast<char>(value)); };
    auto code = static_cast<unsigned>(c);
    if (code < 0x80) {
        byte(code);
    } else if (code < 0x800) {
        byte(0xC0 | (code >> 6));
        byte(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        byte(0xE0 | (code >> 12));
        byte(0x80 | ((code >> 6) & 0x3F));
        byte(0x80 | (code & 0x3F));
    } else {
        byte(0xF0 | (code >> 18));
        byte(0x80 | ((code >> 12) & 0x3F));
        byte(0x80 | ((code >> 6) & 0x3F));
        byte(0x80 | (code & 0x3F));
    }
}

std::string quoted(std::string_view text, std::string_view after) {
    std::ostringstream out;
    out << '"' << text << '"' << after;
    return out.str();
}

// Counts the bytes that are not UTF-8 continuation bytes (binary 10xxxxxx), so a two-byte letter
// counts once. The text has to be valid UTF-8 for the result to mean anything.
std::size_t codePoints(std::string_view text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

Colour toColour(const VTermColor& colour, bool background) {
    Colour result;
    // The default test comes first because libvterm keeps that mark beside the colour type: a
    // default colour still has an indexed or RGB value, which must not be reported as one the
    // program chose.
    result.isDefault = background ? VTERM_COLOR_IS_DEFAULT_BG(&colour) : VTERM_COLOR_IS_DEFAULT_FG(&colour);
    if (result.isDefault) return result;
    if (VTERM_COLOR_IS_INDEXED(&colour)) {
        result.index = colour.indexed.idx;
    } else {
        result.isRgb = true;
        result.red = colour.rgb.red;
        result.green = colour.rgb.green;
        result.blue = colour.rgb.blue;
    }
    return result;
}

// An empty path and a file that cannot be opened both give an empty string, so the caller cannot
// tell them from an empty file.
std::string readWholeFile(const std::string& path) {
    if (path.empty()) return {};
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

std::string makeTemporaryFile(const char* what) {
    std::string pattern = std::string("/tmp/calward-e2e-") + what + "-XXXXXX";
    // mkstemp writes the chosen name over the X characters, so it needs a writable buffer with its
    // own terminating zero.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    // The descriptor is closed at once but the file stays, holding the name until start opens it
    // by path. Failure is reported as an empty name.
    if (fd < 0) return {};
    ::close(fd);
    return name.data();
}

// The numeric values travel over the report pipe and index the Stages texts in start, so a new
// stage needs its text at the same position there.
enum class ChildStage { Terminal, Redirect, Capability, Exec };

// Our descriptors must not sit where the child's standard streams go (a test runner may start
// us with some of 0..2 closed).
int aboveStandardStreams(int fd) {
    // Failed or absent descriptors (-1) and those already above 2 pass through. Were one left at 0
    // to 2, an earlier dup2 could overwrite it, or dup2 onto itself would do nothing and leave
    // close-on-exec set, so the stream would vanish at exec.
    if (fd < 0 || fd > STDERR_FILENO) return fd;
    int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    ::close(fd);
    return moved;
}

// Runs in the forked child before exec: after this the program and everything it starts can
// neither hold nor regain the right to set the clock.
bool dropClockCapability() {
    // With no_new_privs set, an exec of a set-user-ID program or one with file capabilities gains
    // nothing. It cannot be unset and children inherit it.
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return false;
    if (::prctl(PR_CAPBSET_READ, CAP_SYS_TIME, 0, 0, 0) == 1) {
        // Fails without CAP_SETPCAP; no_new_privs and the cleared permitted set still hold then.
        ::prctl(PR_CAPBSET_DROP, CAP_SYS_TIME, 0, 0, 0);
    }
    ::prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_LOWER, CAP_SYS_TIME, 0, 0);

    // Version 3 of this interface passes capabilities as two 32-bit words, so the array must have
    // both even though just the first is edited. The sets are read first so that the other
    // capabilities stay as they were.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    std::array<__user_cap_data_struct, _LINUX_CAPABILITY_U32S_3> data{};
    if (::syscall(SYS_capget, &header, data.data()) != 0) return false;
    constexpr std::uint32_t Bit = 1U << CAP_SYS_TIME;  // CAP_SYS_TIME < 32: first word
    data[0].effective &= ~Bit;
    data[0].permitted &= ~Bit;
    data[0].inheritable &= ~Bit;
    if (::syscall(SYS_capset, &header, data.data()) != 0) return false;

    // The buffer is cleared and filled again so that the verdict rests on what the kernel now
    // reports and not on the values just sent.
    data = {};
    if (::syscall(SYS_capget, &header, data.data()) != 0) return false;
    bool held = ((data[0].effective | data[0].permitted | data[0].inheritable) & Bit) != 0;
    return !held && ::prctl(PR_GET_NO_NEW_PRIVS, 0, 0, 0, 0) == 1;
}

// Ignored signals and the blocked mask survive exec, so without this the program would inherit
// whatever the test runner had set. The calls for SIGKILL and SIGSTOP fail, which does no harm
// because these are always at their default.
void resetSignals() {
    for (int signal = 1; signal < NSIG; ++signal) {
        struct sigaction action {};
        action.sa_handler = SIG_DFL;
        ::sigaction(signal, &action, nullptr);
    }
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

// Starts from a short list of inherited names, so a developer's other variables cannot change a
// test's outcome. The requested changes come last and can therefore replace TERM and LANG or, with
// an empty optional, remove a name: {"TZ", nullopt} runs the program without TZ.
std::vector<std::string> buildEnvironment(const std::map<std::string, std::optional<std::string>>& changes) {
    std::map<std::string, std::string> env;
    for (const char* name : {"PATH", "HOME", "TZ", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
        if (const char* value = std::getenv(name)) env[name] = value;
    }
    if (env.find("PATH") == env.end()) env["PATH"] = "/usr/local/bin:/usr/bin:/bin";
    env["TERM"] = "xterm-256color";
    env["LANG"] = "C.UTF-8";
    for (const auto& [name, value] : changes) {
        if (value) {
            env[name] = *value;
        } else {
            env.erase(name);
        }
    }
    std::vector<std::string> entries;
    for (const auto& [name, value] : env) entries.push_back(name + "=" + value);
    return entries;
}

// The result points into the given strings, which must outlive it and stay unmodified. The closing
// null is the end mark execve looks for.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> result;
    for (auto& s : strings) result.push_back(s.data());
    result.push_back(nullptr);
    return result;
}

// Close-on-exec applies to this descriptor but not to the copy dup2 makes, so the child's stream
// stays open across exec while the original goes. The mode matters just when O_CREAT makes a new
// file.
int openForChild(const std::string& path, int flags) { return ::open(path.c_str(), flags | O_CLOEXEC, 0600); }

}  // namespace

// Picks the entry with the smallest squared distance in RGB space. For 0x80, 0, 0 black is 16384
// away and entry 4 (0xAA, 0, 0) is 1764 away, so the answer is 4. On a tie the lower index stays,
// as the comparison is strict.
int nearestVgaColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    int best = 0;
    long bestDistance = -1;
    for (std::size_t i = 0; i < VgaPalette.size(); ++i) {
        long dr = red - VgaPalette[i].red;
        long dg = green - VgaPalette[i].green;
        long db = blue - VgaPalette[i].blue;
        long distance = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<int>(i);
        }
    }
    return best;
}

std::ostream& operator<<(std::ostream& out, const ScreenPosition& position) {
    return out << "row " << position.row << ", column " << position.col;
}

// Gives a palette number in ANSI order, or -1 for the default colour. An indexed colour comes back
// unchanged and may be as high as 255, while an RGB colour is first reduced to one of the 16.
int Colour::paletteIndex() const {
    if (isDefault) return -1;
    if (isRgb) return pcColourToAnsi(nearestVgaColour(red, green, blue));
    return index;
}

// Gives 0 to 15 in PC order, or -1 for the default colour. Indexed colour 196 is expanded to 255,
// 0, 0, whose nearest entry is 4.
int Colour::pc() const {
    if (isDefault) return -1;
    if (isRgb) return nearestVgaColour(red, green, blue);
    if (index < 16) return ansiColourToPc(index);
    Rgb rgb = xterm256(index);
    return nearestVgaColour(static_cast<std::uint8_t>(rgb.red), static_cast<std::uint8_t>(rgb.green),
                            static_cast<std::uint8_t>(rgb.blue));
}

// Builds a text-mode attribute byte: background in the high four bits, foreground in the low four,
// blink as 0x80. White (15) on blue (1) gives 0x1F. A default colour has no fixed PC value, so
// such a cell yields -1.
int Cell::pcAttribute() const {
    if (fg.isDefault || bg.isDefault) return -1;
    return (bg.pc() << 4) | fg.pc() | (blink ? 0x80 : 0);
}

// Reads the cell as a console that shows bold as a bright foreground and blink as a bright
// background. Foreground 7 with bold becomes 15, background 4 with blink becomes 12, and the byte
// is 0xCF.
int Cell::linuxConsoleAttribute() const {
    if (fg.isDefault || bg.isDefault) return -1;
    int foreground = fg.pc() | (bold ? 0x8 : 0);
    int background = (bg.pc() & 0x7) | (blink ? 0x8 : 0);
    return (background << 4) | foreground;
}

// These are the xterm sequences for cursor keys in normal mode, whatever mode the program has
// asked for. F1 to F4 begin with ESC O, the later function keys with ESC [. A value without a case
// gives an empty string, which sends nothing.
std::string keyBytes(Key key) {
    switch (key) {
        case Key::Enter: return "\r";
        case Key::Tab: return "\t";
        case Key::ShiftTab: return "\x1b[Z";
        case Key::Escape: return "\x1b";
        case Key::Backspace: return "\x7f";
        case Key::Delete: return "\x1b[3~";
        case Key::Insert: return "\x1b[2~";
        case Key::Home: return "\x1b[H";
        case Key::End: return "\x1b[F";
        case Key::PageUp: return "\x1b[5~";
        case Key::PageDown: return "\x1b[6~";
        case Key::Up: return "\x1b[A";
        case Key::Down: return "\x1b[B";
        case Key::Right: return "\x1b[C";
        case Key::Left: return "\x1b[D";
        case Key::F1: return "\x1bOP";
        case Key::F2: return "\x1bOQ";
        case Key::F3: return "\x1bOR";
        case Key::F4: return "\x1bOS";
        case Key::F5: return "\x1b[15~";
        case Key::F6: return "\x1b[17~";
        case Key::F7: return "\x1b[18~";
        case Key::F8: return "\x1b[19~";
        case Key::F9: return "\x1b[20~";
        case Key::F10: return "\x1b[21~";
        case Key::F11: return "\x1b[23~";
        case Key::F12: return "\x1b[24~";
        case Key::F1LinuxConsole: return "\x1b[[A";
        case Key::CtrlC: return "\x03";
        case Key::CtrlBackslash: return "\x1c";
    }
    return {};
}

// libvterm calls back into the session through these.
struct SessionCallbacks {
    // Returning 1 tells libvterm the event is handled. Nothing needs recording here or in
    // moveCursor, because cell and cursor ask libvterm for the current state when they are called.
    static int damage(VTermRect, void*) { return 1; }
    static int moveCursor(VTermPos, VTermPos, int, void*) { return 1; }
    // Keeps the latest value of the three properties the session tracks and accepts the rest
    // without storing them. The mouse property is a number because libvterm distinguishes several
    // tracking modes.
    static int setTermProp(VTermProp prop, VTermValue* value, void* user) {
        auto* session = static_cast<Session*>(user);
        switch (prop) {
            case VTERM_PROP_CURSORVISIBLE: session->cursorVisible_ = value->boolean != 0; break;
            case VTERM_PROP_ALTSCREEN: session->altScreen_ = value->boolean != 0; break;
            case VTERM_PROP_MOUSE: session->mouseMode_ = value->number; break;
            default: break;
        }
        return 1;
    }
    static int bell(void* user) {
        ++static_cast<Session*>(user)->bells_;
        return 1;
    }
    // Answers to the program's queries (cursor position, device attributes) go back to it.
    // Queued, and sent once libvterm has returned, so that sending never re-enters it.
    static void reply(const char* bytes, std::size_t length, void* user) {
        static_cast<Session*>(user)->replies_.append(bytes, length);
    }
};

namespace {
// The initialiser is positional, so the order must follow the fields of VTermScreenCallbacks.
// libvterm skips the null entries.
const VTermScreenCallbacks ScreenCallbacks{
    SessionCallbacks::damage,
    nullptr,
    SessionCallbacks::moveCursor,
    SessionCallbacks::setTermProp,
    SessionCallbacks::bell,
    nullptr,
    nullptr,
    nullptr,
};
}  // namespace

// The order matters. UTF-8 decoding, the alternate screen and the callbacks are in place before
// the hard reset, so the properties the reset announces, such as a visible cursor, already reach
// this session. The child starts last, when the emulator can take its output. A failed start is
// recorded as a test failure and the object can still be destroyed.
Session::Session(std::vector<std::string> args, SessionOptions options)
    : options_(std::move(options)), rows_(options_.rows), cols_(options_.cols) {
    vt_ = vterm_new(rows_, cols_);
    vterm_set_utf8(vt_, 1);
    vterm_output_set_callback(vt_, SessionCallbacks::reply, this);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_set_callbacks(screen_, &ScreenCallbacks, this);
    vterm_screen_reset(screen_, 1);
    start(std::move(args));
}

Session::~Session() {
    // A child that has been reaped is left alone, since its process number may by then belong to
    // another process.
    if (pid_ > 0 && !exitStatus_) {
        // The child leads its own session and process group; take the group with it.
        ::kill(-pid_, SIGKILL);
        ::kill(pid_, SIGKILL);
        // A blocking wait after SIGKILL leaves no zombie behind. It also closes pidfd_ and sets it
        // to -1, so the loop below skips it.
        reap(true);
    }
    for (int fd : {pidfd_, master_, slave_}) {
        if (fd >= 0) ::close(fd);
    }
    if (vt_ != nullptr) vterm_free(vt_);
    for (const auto& path : temporaryFiles_) ::unlink(path.c_str());
}

// Opens everything the child will use, forks, then blocks until the child has either reached exec
// or reported why it could not. Each early return leaves a recorded test failure behind.
void Session::start(std::vector<std::string> args) {
    std::string program = options_.program.empty() ? calwardBinary() : options_.program;
    if (program == calwardBinary() && !options_.allowRealClock) {
        // rfind with start position 0 can match just at the beginning, so this is a prefix test
        // that does not search the rest of the argument.
        bool simulated = std::any_of(args.begin(), args.end(),
                                     [](const std::string& a) { return a.rfind("--simulate-date", 0) == 0; });
        if (!simulated) {
            ADD_FAILURE() << "calward started without --simulate-date=...; pass one or set allowRealClock";
            return;
        }
    }

    // A path from the options wins. Otherwise a stream stays on the terminal, shown by an empty
    // name, unless it is to be captured or there is no terminal; then it gets a temporary file,
    // listed so that the destructor removes it.
    auto outputFile = [this](const std::string& path, bool capture, const char* what) -> std::string {
        if (!path.empty()) return path;
        if (!capture && !options_.noTerminal) return {};
        std::string temporary = makeTemporaryFile(what);
        temporaryFiles_.push_back(temporary);
        return temporary;
    };
    stdoutFile_ = outputFile(options_.stdoutPath, options_.captureStdout, "stdout");
    stderrFile_ = outputFile(options_.stderrPath, options_.captureStderr, "stderr");
    int stdoutFd = stdoutFile_.empty() ? -1 : openForChild(stdoutFile_, O_WRONLY | O_CREAT | O_TRUNC);
    int stderrFd = stderrFile_.empty() ? -1 : openForChild(stderrFile_, O_WRONLY | O_CREAT | O_TRUNC);
    int stdinFd = options_.noTerminal ? openForChild("/dev/null", O_RDONLY) : -1;
    if (options_.stdoutToClosedPipe) {
        std::array<int, 2> pipeFds{-1, -1};
        if (::pipe2(pipeFds.data(), O_CLOEXEC) != 0) {
            ADD_FAILURE() << "pipe: " << std::strerror(errno);
            return;
        }
        ::close(pipeFds[0]);
        // With the read end already closed, the program's first write to standard output raises
        // SIGPIPE, or fails with EPIPE if it ignores that signal.
        stdoutFd = pipeFds[1];
    }

    if (!options_.noTerminal) {
        winsize size{};
        size.ws_row = static_cast<unsigned short>(rows_);
        size.ws_col = static_cast<unsigned short>(cols_);
        // The session keeps the slave end open as well. That lets it read the terminal settings
        // and write to the terminal after the program has gone, and it stops Linux from failing
        // reads on the master with EIO when the program closes its copy.
        if (::openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) {
            ADD_FAILURE() << "openpty: " << std::strerror(errno);
            return;
        }
        ::fcntl(master_, F_SETFD, FD_CLOEXEC);
        ::fcntl(slave_, F_SETFD, FD_CLOEXEC);
        // openpty cannot set close-on-exec itself, hence the separate calls above;
        // aboveStandardStreams sets it again on a moved copy. The master then becomes non-blocking
        // because readAvailable reads until nothing is left.
        master_ = aboveStandardStreams(master_);
        slave_ = aboveStandardStreams(slave_);
        ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
        // The speed is set before termiosAtStart_ is taken, so it belongs to the baseline and
        // terminalSettingsRestored does not count it as a change.
        if (options_.lineSpeed != 0) {
            termios line{};
            ::tcgetattr(slave_, &line);
            ::cfsetispeed(&line, options_.lineSpeed);
            ::cfsetospeed(&line, options_.lineSpeed);
            ::tcsetattr(slave_, TCSANOW, &line);
        }
        ::tcgetattr(slave_, &termiosAtStart_);
    }

    // Everything the child needs is built before fork: after it only system calls.
    std::vector<std::string> argvStrings;
    // The first argument is the same path that execve receives, and execve does not search PATH
    // for it.
    argvStrings.push_back(program);
    argvStrings.insert(argvStrings.end(), args.begin(), args.end());
    std::vector<std::string> envStrings = buildEnvironment(options_.env);
    std::vector<char*> argv = pointers(argvStrings);
    std::vector<char*> envp = pointers(envStrings);

    // The child reports a failure before exec through this pipe; exec closes it silently.
    std::array<int, 2> report{-1, -1};
    if (::pipe2(report.data(), O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return;
    }
    // The report pipe is at 3 or above after this, which the child relies on when it closes the
    // descriptors around it. At 7 it closes 3 to 6 and then 8 upward; at 3 the lower range would
    // be empty and is skipped.
    for (int* fd : {&report[0], &report[1], &stdoutFd, &stderrFd, &stdinFd}) *fd = aboveStandardStreams(*fd);

    pid_ = ::fork();
    if (pid_ < 0) {
        ADD_FAILURE() << "fork: " << std::strerror(errno);
        return;
    }
    if (pid_ == 0) {
        // errno is copied into the message before write can change it. The two integers are far
        // below the pipe's atomic write size, so the parent gets both or neither. _exit skips the
        // exit handlers and buffered output copied from the parent.
        auto fail = [&report](ChildStage stage) {
            std::array<int, 2> message{static_cast<int>(stage), errno};
            ssize_t ignored = ::write(report[1], message.data(), sizeof message);
            (void)ignored;
            ::_exit(127);
        };
        // A new session has no controlling terminal, and copying an already open descriptor does
        // not acquire one. The program sees a terminal on its streams but gets no keyboard signals
        // from it.
        if (slave_ >= 0 && options_.noControllingTerminal) {
            if (::setsid() < 0) fail(ChildStage::Terminal);
            for (int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
                if (::dup2(slave_, stream) < 0) fail(ChildStage::Terminal);
            }
        } else if (slave_ >= 0) {
            // login_tty starts the new session, makes the slave its controlling terminal and
            // copies it to the three standard streams. This is what turns a typed Ctrl-C into a
            // signal.
            if (::login_tty(slave_) != 0) fail(ChildStage::Terminal);
        } else {
            if (::setsid() < 0 || ::dup2(stdinFd, STDIN_FILENO) < 0) fail(ChildStage::Terminal);
        }
        // The redirections follow the terminal setup and replace what it put on these streams;
        // done earlier they would be overwritten.
        if (stdoutFd >= 0 && ::dup2(stdoutFd, STDOUT_FILENO) < 0) fail(ChildStage::Redirect);
        if (stderrFd >= 0 && ::dup2(stderrFd, STDERR_FILENO) < 0) fail(ChildStage::Redirect);
        if (options_.standardStreamsClosed) {
            for (int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) ::close(stream);
        }
        // Nothing of this process leaks into the program but the report pipe, closed by exec.
        if (report[1] > 3) ::close_range(3, static_cast<unsigned>(report[1]) - 1, 0);
        ::close_range(static_cast<unsigned>(report[1]) + 1, ~0U, 0);
        // The reset must come before SIGHUP is ignored, or it would undo that. An ignored signal
        // stays ignored across exec.
        resetSignals();
        if (options_.hangUpIgnored) ::signal(SIGHUP, SIG_IGN);
        // Tests end programs with SIGQUIT and crash signals; no core files in the work tree.
        rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        // If the capability cannot be shown to be gone, the program is not run at all.
        if (!dropClockCapability()) fail(ChildStage::Capability);
        ::execve(argv[0], argv.data(), envp.data());
        // execve returns just when it has failed, so reaching this line is itself the error.
        fail(ChildStage::Exec);
    }
    // The parent has to give up its copy of the report pipe's write end, or the read below would
    // never see end of file after a successful exec.
    for (int fd : {stdoutFd, stderrFd, stdinFd, report[1]}) {
        if (fd >= 0) ::close(fd);
    }
    std::array<int, 2> message{};
    ssize_t got;
    do {
        got = ::read(report[0], message.data(), sizeof message);
    } while (got < 0 && errno == EINTR);
    ::close(report[0]);
    // Zero bytes mean exec closed the pipe and the program is running. A missing program arrives
    // as stage 3 with ENOENT and is reported as "exec failed".
    if (got > 0) {
        static constexpr std::array<const char*, 4> Stages{"setting up its terminal", "redirecting its output",
                                                           "dropping CAP_SYS_TIME", "exec"};
        ADD_FAILURE() << "cannot start " << program << ": " << Stages[static_cast<std::size_t>(message[0])]
                      << " failed: " << std::strerror(message[1]);
        // The child is exiting with 127, so the wait is short. Setting pid_ to -1 afterwards makes
        // waitForExit return -1 and the signal methods return false.
        reap(true);
        pid_ = -1;
        return;
    }
    // The descriptor becomes readable when the child ends, so one poll can watch output and exit
    // together. If the call fails it is -1 and readAvailable falls back to short waits.
    pidfd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
}

// Returns true once the exit status is known, on this call or an earlier one. waitpid hands a
// status over once, so it is kept in exitStatus_ and not asked for again.
bool Session::reap(bool block) {
    if (pid_ <= 0 || exitStatus_) return exitStatus_.has_value();
    int status = 0;
    pid_t result;
    do {
        result = ::waitpid(pid_, &status, block ? 0 : WNOHANG);
    } while (result < 0 && errno == EINTR);
    if (result != pid_) return false;
    // Follows the shell's convention: death by signal 9 gives 137, a normal exit gives its own
    // code.
    exitStatus_ = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
    // A pidfd stays readable after the exit, so leaving it in the poll set would turn later waits
    // into busy loops.
    if (pidfd_ >= 0) {
        ::close(pidfd_);
        pidfd_ = -1;
    }
    return true;
}

// Waits up to the given time for output or the child's exit, handles both and tells whether output
// came. It can return early, so callers that need the full time must loop.
bool Session::readAvailable(Milliseconds wait) {
    std::array<pollfd, 2> fds{};
    nfds_t count = 0;
    // The master, when there is one, takes slot 0, which the read below relies on. The pidfd then
    // follows at 1, or sits at 0 in a session without a terminal.
    if (master_ >= 0) fds[count++] = {master_, POLLIN, 0};
    int pidIndex = -1;
    if (pidfd_ >= 0) {
        pidIndex = static_cast<int>(count);
        fds[count++] = {pidfd_, POLLIN, 0};
    }
    auto timeout = static_cast<int>(std::max<Milliseconds::rep>(0, wait.count()));
    if (pidfd_ < 0 && pid_ > 0 && !exitStatus_) timeout = std::min(timeout, 10);  // no pidfd: poll the child
    int ready = ::poll(fds.data(), count, timeout);
    if (pidIndex >= 0 && ready > 0 && (fds[static_cast<std::size_t>(pidIndex)].revents & POLLIN) != 0) reap(false);
    if (pidfd_ < 0) reap(false);

    bool got = false;
    if (master_ >= 0 && ready > 0 && (fds[0].revents & POLLIN) != 0) {
        std::array<char, 16384> buffer{};
        // Reads until the non-blocking master has nothing left, so a burst larger than the buffer
        // is taken in one call.
        for (;;) {
            ssize_t n = ::read(master_, buffer.data(), buffer.size());
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got = true;
            feed(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
        }
    }
    return got;
}

void Session::pumpUntil(Clock::time_point deadline) {
    for (auto now = Clock::now(); now < deadline; now = Clock::now()) {
        // Rounding up matters near the end: with 0.4 ms left poll gets 1 and sleeps, where
        // rounding down to 0 would spin until the deadline.
        readAvailable(std::chrono::ceil<Milliseconds>(deadline - now));
    }
}

void Session::readFor(Milliseconds duration) { pumpUntil(Clock::now() + duration); }

::testing::AssertionResult Session::waitUntil(const std::function<bool()>& condition, std::string_view what,
                                              Milliseconds timeout) {
    // Each round takes in waiting output first, then tests the condition, and looks at the exit
    // and the clock afterwards. A program that draws the expected text and ends at once therefore
    // still passes, and a timeout of zero still gets one test.
    auto deadline = Clock::now() + timeout;
    for (;;) {
        readAvailable(0ms);
        if (exitStatus_) drainAfterExit();
        if (condition()) return ::testing::AssertionSuccess();
        // Once the program has ended and its output is all in, nothing more can change.
        if (exitStatus_ || pid_ <= 0) {
            return ::testing::AssertionFailure() << "the program ended before showing " << what << "\n" << screenDump();
        }
        auto now = Clock::now();
        if (now >= deadline) break;
        readAvailable(std::chrono::ceil<Milliseconds>(deadline - now));
    }
    return ::testing::AssertionFailure() << "timed out after " << timeout.count() << " ms waiting for " << what << "\n"
                                         << screenDump();
}

::testing::AssertionResult Session::waitForText(std::string_view text, Milliseconds timeout) {
    return waitUntil([&] { return screenContains(text); }, quoted(text, " on the screen"), timeout);
}

::testing::AssertionResult Session::waitForTextAt(int row, int col, std::string_view text, Milliseconds timeout) {
    // The length must be in cells, not bytes. A three-byte line-drawing character followed by "x"
    // is 4 bytes but 2 code points, so two columns are compared. This takes one column per code
    // point.
    auto length = static_cast<int>(codePoints(text));
    std::ostringstream what;
    what << "\"" << text << "\" at row " << row << ", column " << col;
    return waitUntil([&] { return this->text(row, col, length) == text; }, what.str(), timeout);
}

::testing::AssertionResult Session::waitForTextGone(std::string_view text, Milliseconds timeout) {
    return waitUntil([&] { return !screenContains(text); }, quoted(text, " to leave the screen"), timeout);
}

// Returns the exit status, or -1 if the program never started or is still running at the deadline.
// Output is read while waiting, because a program blocked on a full terminal buffer would never
// finish.
int Session::waitForExit(Milliseconds timeout) {
    if (pid_ <= 0) return -1;
    auto deadline = Clock::now() + timeout;
    while (!reap(false)) {
        auto now = Clock::now();
        if (now >= deadline) return -1;
        readAvailable(std::chrono::ceil<Milliseconds>(deadline - now));
    }
    drainAfterExit();
    return *exitStatus_;
}

void Session::feed(std::string_view bytes) {
    if (bytes.empty()) return;
    // The raw bytes are kept beside the parsed screen because decMode searches them for mode
    // switches later.
    output_.append(bytes);
    // Answers the xterm version query with the configured name. The answer is queued before
    // libvterm parses the chunk, so it goes ahead of the replies libvterm makes for the same
    // bytes.
    if (!options_.identity.empty() &&
        (bytes.find("\x1b[>q") != std::string_view::npos || bytes.find("\x1b[>0q") != std::string_view::npos)) {
        replies_ += "\x1bP>|" + options_.identity + "\x1b\\";
    }
    vterm_input_write(vt_, bytes.data(), bytes.size());
    if (!replies_.empty() && !exitStatus_) {
        // The queue is emptied into a local string before sending. Passing false keeps writeAll
        // from reading while it is blocked, which would call feed again from inside feed. After
        // the program has ended nobody would read an answer, so none is sent.
        std::string replies;
        replies.swap(replies_);
        writeAll(replies, false);
    }
}

void Session::drainAfterExit() {
    // Runs once per session, since a second marker would serve nothing. Both callers have the exit
    // status by now, so feed sends no replies from here.
    if (master_ < 0 || drained_) return;
    drained_ = true;
    // The pty hands the program's last writes over asynchronously. A marker written behind them on
    // our own end of the terminal comes out after all of them, so no quiet period is needed.
    const std::string marker = "CALWARD-E2E-END-" + std::to_string(pid_);
    // A full terminal buffer would block this write forever, as this same thread is its reader.
    // The flags belong to the open terminal, which descriptors copied from it share, so they are
    // put back right after.
    int flags = ::fcntl(slave_, F_GETFL);
    ::fcntl(slave_, F_SETFL, flags | O_NONBLOCK);
    ssize_t written = ::write(slave_, marker.data(), marker.size());
    ::fcntl(slave_, F_SETFL, flags);
    std::string pending;
    // With the marker fully written the loop can wait for it and two seconds is just a ceiling. If
    // it did not fit there is nothing reliable to look for, and a short limit takes its place.
    auto limit = Clock::now() + (written == static_cast<ssize_t>(marker.size()) ? 2s : 100ms);
    for (auto now = Clock::now(); now < limit; now = Clock::now()) {
        pollfd in{master_, POLLIN, 0};
        if (::poll(&in, 1, static_cast<int>(std::chrono::ceil<Milliseconds>(limit - now).count())) <= 0) break;
        std::array<char, 16384> buffer{};
        ssize_t n = ::read(master_, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        pending.append(buffer.data(), static_cast<std::size_t>(n));
        // The marker is cut out before feeding, so it reaches neither the screen nor the log.
        // Searching the joined text finds it even when two reads split it.
        if (std::size_t at = pending.find(marker); at != std::string::npos) {
            pending.erase(at, marker.size());
            break;
        }
        // Hold back only what could be the start of the marker.
        if (pending.size() >= marker.size()) {
            // For a process number of 1234 the marker has 20 bytes. With 50 bytes pending, 31 are
            // fed and the last 19 kept, since a marker starting earlier would already have been
            // found whole.
            std::size_t ready = pending.size() - (marker.size() - 1);
            feed(std::string_view(pending).substr(0, ready));
            pending.erase(0, ready);
        }
    }
    feed(pending);
}

// A position off the screen is recorded as a test failure here, and the caller goes on with a
// harmless value.
bool Session::validPosition(int row, int col) const {
    if (row >= 1 && row <= rows_ && col >= 1 && col <= cols_) return true;
    ADD_FAILURE() << "position " << row << "," << col << " is outside the " << rows_ << "x" << cols_ << " screen";
    return false;
}

Cell Session::cell(int row, int col) const {
    Cell result;
    // An empty cell reads as a space, so a row's text keeps its columns. The same blank is
    // returned for a position off the screen.
    result.text.assign(1, ' ');
    if (!validPosition(row, col)) return result;
    VTermScreenCell raw{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &raw);
    if (raw.chars[0] == static_cast<std::uint32_t>(-1)) {
        result.text.clear();  // right half of a double-width glyph
    } else if (raw.chars[0] != 0) {
        // The glyph is the base character alone, while the text also takes the combining marks
        // that libvterm stores after it.
        result.glyph = static_cast<char32_t>(raw.chars[0]);
        result.text.clear();
        for (std::size_t i = 0; i < VTERM_MAX_CHARS_PER_CELL && raw.chars[i] != 0; ++i) {
            appendUtf8(result.text, static_cast<char32_t>(raw.chars[i]));
        }
    }
    result.fg = toColour(raw.fg, false);
    result.bg = toColour(raw.bg, true);
    result.bold = raw.attrs.bold != 0;
    result.blink = raw.attrs.blink != 0;
    result.reverse = raw.attrs.reverse != 0;
    result.underline = raw.attrs.underline != 0;
    result.italic = raw.attrs.italic != 0;
    return result;
}

// Joins the cells from col on and stops at the right edge: column 79 with length 5 on an 80-column
// screen reads columns 79 and 80.
std::string Session::text(int row, int col, int length) const {
    std::string result;
    for (int c = col; c < col + length && c <= cols_; ++c) result += cell(row, c).text;
    return result;
}

std::string Session::rowText(int row) const { return text(row, 1, cols_); }

// Searches row by row from the top, so text that wraps onto the next row is not found.
std::optional<ScreenPosition> Session::find(std::string_view needle) const {
    for (int row = 1; row <= rows_; ++row) {
        std::string line;
        std::vector<int> columnAt;  // column of each byte of `line`
        for (int col = 1; col <= cols_; ++col) {
            std::string piece = cell(row, col).text;
            line += piece;
            // A byte offset is not a column once a row holds UTF-8. If a three-byte line character
            // stands before "ok", the match is at byte 3, and the table turns that into column 2.
            columnAt.insert(columnAt.end(), piece.size(), col);
        }
        std::size_t at = line.find(needle);
        if (at != std::string::npos) return ScreenPosition{row, columnAt[at]};
    }
    return std::nullopt;
}

bool Session::screenContains(std::string_view needle) const { return find(needle).has_value(); }

ScreenPosition Session::cursor() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return {pos.row + 1, pos.col + 1};
}

std::string Session::screenDump() const {
    std::ostringstream out;
    ScreenPosition at = cursor();
    out << "screen " << rows_ << "x" << cols_ << ", cursor " << at.row << "," << at.col
        << (cursorVisible_ ? " visible" : " hidden") << (altScreen_ ? ", alternate screen" : "");
    if (exitStatus_) out << ", program ended with " << *exitStatus_;
    out << "\n";
    for (int row = 1; row <= rows_; ++row) {
        out << std::setw(2) << row << '|' << rowText(row) << "|\n";
    }
    return out.str();
}

// Lists the row's PC attributes as two hex digits each, with "--" where a default colour leaves
// the attribute undefined.
std::string Session::attributeDump(int row) const {
    std::ostringstream out;
    out << std::hex << std::uppercase << std::setfill('0');
    for (int col = 1; col <= cols_; ++col) {
        int attribute = cell(row, col).pcAttribute();
        if (col > 1) out << ' ';
        if (attribute < 0) {
            out << "--";
        } else {
            out << std::setw(2) << attribute;
        }
    }
    return out.str();
}

// Tells how the program last set a private mode: true after h, false after l, and empty if the
// mode never appeared. It rescans the whole output log, so the answer covers the session from its
// start.
std::optional<bool> Session::decMode(int mode) const {
    std::optional<bool> state;
    std::string_view out = output_;
    for (std::size_t at = out.find("\x1b[?"); at != std::string_view::npos; at = out.find("\x1b[?", at + 1)) {
        std::size_t end = at + 3;
        while (end < out.size() && (std::isdigit(static_cast<unsigned char>(out[end])) || out[end] == ';')) ++end;
        // Sequences with another final byte, such as a mode query, and one cut off at the end of
        // the log change nothing.
        if (end >= out.size() || (out[end] != 'h' && out[end] != 'l')) continue;
        std::string_view params = out.substr(at + 3, end - at - 3);
        while (!params.empty()) {
            // One sequence can set several modes. In "1000;1006" the separator is at 4, so 1000 is
            // compared and five characters dropped; for "1006" no separator is found and the size
            // stands in for it.
            std::size_t semicolon = std::min(params.find(';'), params.size());
            // from_chars leaves the number as it is when there are no digits, so an empty
            // parameter stays -1 and matches no real mode.
            int number = -1;
            std::from_chars(params.data(), params.data() + semicolon, number);
            if (number == mode) state = out[end] == 'h';
            params.remove_prefix(std::min(semicolon + 1, params.size()));
        }
    }
    return state;
}

void Session::writeToTerminal(std::string_view bytes) {
    if (master_ < 0) {
        ADD_FAILURE() << "no terminal to send input to";
        return;
    }
    // After a lone ESC the program needs a pause to take it as the Escape key and not as the start
    // of a sequence. The wait happens before the next input, and output is still read meanwhile.
    if (Clock::now() < quietUntil_) pumpUntil(quietUntil_);
    writeAll(bytes, true);
    // A trailing ESC would merge with whatever comes next.
    if (!bytes.empty() && bytes.back() == '\x1b') quietUntil_ = Clock::now() + EscapeDelay;
}

// A non-blocking master may take just part of the bytes, so the loop goes on with the rest.
void Session::writeAll(std::string_view bytes, bool readWhileBlocked) {
    while (!bytes.empty()) {
        ssize_t n = ::write(master_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) {
            // The program is not reading yet: keep its output flowing while we wait for room.
            pollfd out{master_, POLLOUT, 0};
            // If there is still no room after 10 ms, the program may itself be stuck writing
            // output. Reading it here breaks that deadlock; feed passes false because it is
            // already in the middle of handling output.
            if (::poll(&out, 1, 10) == 0 && readWhileBlocked) readAvailable(0ms);
            continue;
        }
        if (n <= 0) {
            ADD_FAILURE() << "writing to the terminal: " << std::strerror(errno);
            return;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

void Session::sendKeys(std::string_view bytes) { writeToTerminal(bytes); }

// Differs from sendKeys in that a trailing ESC starts no quiet time, so a test can split one
// escape sequence over several calls.
void Session::sendPiece(std::string_view bytes) {
    if (master_ < 0) {
        ADD_FAILURE() << "no terminal to send input to";
        return;
    }
    if (Clock::now() < quietUntil_) pumpUntil(quietUntil_);
    writeAll(bytes, true);
}

void Session::press(Key key, int times) {
    // Each key is a separate write, so repeated Escape presses get the pause between them.
    for (int i = 0; i < times; ++i) writeToTerminal(keyBytes(key));
}

// ESC and the letter go out together. As the last byte is the letter, no quiet time starts.
void Session::pressAlt(char letter) { writeToTerminal(std::string("\x1b") + letter); }

void Session::click(int row, int col) {
    // SGR mouse reports put the column first, so click(3, 10) sends 0;10;3 twice: ending in M for
    // the press and in m for the release of button 0.
    std::string at = std::to_string(col) + ";" + std::to_string(row);
    writeToTerminal("\x1b[<0;" + at + "M\x1b[<0;" + at + "m");
}

bool Session::sendSignal(int signal) {
    // Once the child is reaped its number can be reused, so a signal sent then could hit a
    // stranger.
    if (pid_ <= 0 || exitStatus_) return false;
    return ::kill(pid_, signal) == 0;
}

// Bytes written to the slave end come out of the master like the program's own output, so they are
// drawn and logged with it.
void Session::writeAsAnotherProgram(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(slave_, bytes.data(), bytes.size());
        if (n <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

void Session::hangUp() {
    // Output still waiting in the terminal is lost when the master closes, so it is taken in
    // first.
    readAvailable(Milliseconds(0));
    for (int* fd : {&master_, &slave_}) {
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
    }
}

bool Session::sendSignalToGroup(int signal) {
    if (pid_ <= 0 || exitStatus_) return false;
    // The group is looked up at the time of the call and negated, which makes kill address the
    // whole group and not just the program.
    return ::kill(-::getpgid(pid_), signal) == 0;
}

bool Session::resize(int rows, int cols) {
    if (master_ < 0) {
        ADD_FAILURE() << "no terminal to resize";
        return false;
    }
    if (rows < 1 || cols < 1) {
        ADD_FAILURE() << "no terminal can be " << rows << "x" << cols;
        return false;
    }
    // What was drawn for the old size lands at the old size; what comes after, at the new one.
    readAvailable(0ms);
    vterm_set_size(vt_, rows, cols);
    rows_ = rows;
    cols_ = cols;
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(cols);
    // Setting the size sends SIGWINCH to the terminal's foreground group, and the program may
    // redraw at once. The emulator therefore already has the new size at this point.
    if (::ioctl(master_, TIOCSWINSZ, &size) != 0) {
        ADD_FAILURE() << "TIOCSWINSZ: " << std::strerror(errno);
        return false;
    }
    return true;
}

// The settings belong to the terminal and not to a descriptor, so the session's own slave end
// shows what the program has set. Without a terminal the result is all zeros.
termios Session::termiosNow() const {
    termios now{};
    if (slave_ >= 0) ::tcgetattr(slave_, &now);
    return now;
}

::testing::AssertionResult Session::terminalSettingsRestored() const {
    if (slave_ < 0) return ::testing::AssertionFailure() << "the session has no terminal";
    std::string changed = termiosDifferences(termiosAtStart_, termiosNow());
    if (changed.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "terminal settings left changed: " << changed;
}

// Reads the file the stream was sent to; it is empty when the stream went to the terminal.
std::string Session::standardOutput() const { return readWholeFile(stdoutFile_); }

std::string Session::standardError() const { return readWholeFile(stderrFile_); }

// Returns the names of the settings that differ, separated by spaces, or an empty string if none
// of those compared do. If echo and line mode were both left off, the result is "ECHO ICANON", in
// table order.
std::string termiosDifferences(const termios& before, const termios& after) {
    // The member pointer says which of the four flag words a name belongs to, so one loop can
    // check them all.
    struct Flag {
        const char* name;
        tcflag_t termios::*field;
        tcflag_t mask;
    };
    static const std::array<Flag, 22> Flags{{
        {"BRKINT", &termios::c_iflag, BRKINT}, {"ICRNL", &termios::c_iflag, ICRNL},
        {"INLCR", &termios::c_iflag, INLCR},   {"IGNCR", &termios::c_iflag, IGNCR},
        {"INPCK", &termios::c_iflag, INPCK},   {"ISTRIP", &termios::c_iflag, ISTRIP},
        {"IXON", &termios::c_iflag, IXON},     {"IUTF8", &termios::c_iflag, IUTF8},
        {"OPOST", &termios::c_oflag, OPOST},   {"ONLCR", &termios::c_oflag, ONLCR},
        {"CSIZE", &termios::c_cflag, CSIZE},   {"PARENB", &termios::c_cflag, PARENB},
        {"CREAD", &termios::c_cflag, CREAD},   {"ECHO", &termios::c_lflag, ECHO},
        {"ECHOE", &termios::c_lflag, ECHOE},   {"ECHOK", &termios::c_lflag, ECHOK},
        {"ECHONL", &termios::c_lflag, ECHONL}, {"ECHOCTL", &termios::c_lflag, ECHOCTL},
        {"ICANON", &termios::c_lflag, ICANON}, {"IEXTEN", &termios::c_lflag, IEXTEN},
        {"ISIG", &termios::c_lflag, ISIG},     {"TOSTOP", &termios::c_lflag, TOSTOP},
    }};
    // Control characters are compared as whole values by index, so they need a table apart from
    // the bit masks.
    struct Control {
        const char* name;
        std::size_t index;
    };
    static const std::array<Control, 9> Controls{{
        {"VMIN", VMIN},
        {"VTIME", VTIME},
        {"VINTR", VINTR},
        {"VQUIT", VQUIT},
        {"VERASE", VERASE},
        {"VKILL", VKILL},
        {"VEOF", VEOF},
        {"VSUSP", VSUSP},
        {"VSTART", VSTART},
    }};
    std::string changed;
    auto add = [&changed](const char* name) {
        if (!changed.empty()) changed += ' ';
        changed += name;
    };
    for (const Flag& flag : Flags) {
        // The exclusive-or leaves the bits that changed and the mask picks the named ones. This
        // also works for CSIZE, which covers several bits: a change in any of them reports it.
        if (((before.*flag.field ^ after.*flag.field) & flag.mask) != 0) add(flag.name);
    }
    for (const Control& control : Controls) {
        if (before.c_cc[control.index] != after.c_cc[control.index]) add(control.name);
    }
    // Line speed is read through its accessor functions because where termios stores it depends on
    // the system.
    if (cfgetispeed(&before) != cfgetispeed(&after) || cfgetospeed(&before) != cfgetospeed(&after)) add("speed");
    return changed;
}

}  // namespace calward::e2e
