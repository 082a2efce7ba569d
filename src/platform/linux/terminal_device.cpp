#include "platform/linux/terminal_device.hpp"

#include <fcntl.h>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <thread>

namespace calward::platform {
namespace {

// Opened without waiting: a serial line without carrier, or a FIFO in the device's place,
// would hold open() for good. Once it is known to be a terminal it blocks as terminals do.
int openTerminal(const char* path, int access) {
    int fd = ::open(path, access | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return -1;
    const int flags = ::fcntl(fd, F_GETFL);
    if (::isatty(fd) != 1 || flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The stream's own descriptor, when it was opened for what is asked (and no name is at hand).
int shareStream(int stream, int access) {
    int flags = ::fcntl(stream, F_GETFL);
    if (flags < 0) return -1;
    int mode = flags & O_ACCMODE;
    // A stream open both ways serves either request; otherwise the modes must match, so a
    // write-only stream serves O_WRONLY but not O_RDWR.
    if (mode != O_RDWR && mode != (access & O_ACCMODE)) return -1;
    // Above the standard streams, which stay what they are.
    return ::fcntl(stream, F_DUPFD_CLOEXEC, 3);
}

// Pseudo terminal slaves: the legacy ones and Unix 98's.
constexpr int PtySlaveMajors[] = {3, 136, 137, 138, 139, 140, 141, 142, 143};

bool isPtySlave(int fd) {
    struct stat device {};
    if (::fstat(fd, &device) != 0) return false;
    const unsigned int deviceMajor = major(device.st_rdev);
    for (int pty : PtySlaveMajors) {
        if (deviceMajor == static_cast<unsigned int>(pty)) return true;
    }
    return false;
}

// Bytes the line still holds: its queue, and on a serial port the transmitter's own.
int heldOutput(int fd) {
    int queued = 0;
    if (::ioctl(fd, TIOCOUTQ, &queued) != 0) return 0;
    unsigned int status = 0;
    if (queued == 0 && ::ioctl(fd, TIOCSERGETLSR, &status) == 0 && (status & TIOCSER_TEMT) == 0) return 1;
    return queued;
}

}  // namespace

int openProgramTerminal(const std::string& device, bool orStandardStreams, int access) {
    int fd = device.empty() ? -1 : openTerminal(device.c_str(), access);
    if (fd >= 0 || !orStandardStreams) return fd;
    for (int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (::isatty(stream) != 1) continue;
        // Opened again by name: standard output may have been opened for writing only.
        std::array<char, 256> name{};
        if (::ttyname_r(stream, name.data(), name.size()) == 0) fd = openTerminal(name.data(), access);
        // Reached with -1 when the terminal's name cannot be found or opened.
        if (fd < 0) fd = shareStream(stream, access);
        if (fd >= 0) return fd;
    }
    return -1;
}

void takeConsoleIfFree() {
    // Only a session leader without a terminal can be given one, and by an open without O_NOCTTY.
    if (::getsid(0) != ::getpid()) return;
    const int current = ::open("/dev/tty", O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (current >= 0) {
        ::close(current);
        return;
    }
    for (int stream : {STDOUT_FILENO, STDERR_FILENO, STDIN_FILENO}) {
        std::array<char, 256> name{};
        if (::isatty(stream) != 1 || ::ttyname_r(stream, name.data(), name.size()) != 0) continue;
        const int fd = ::open(name.data(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
        return;
    }
}

void drainOwnConsole() {
    // At 300 baud a character leaves every 33 ms: a line that sends nothing for two seconds is
    // stopped (flow control, nobody on it), and what it holds is not waited for.
    constexpr int StepMilliseconds = 10;
    constexpr int StalledMilliseconds = 2000;
    if (::getsid(0) != ::getpid()) return;
    const int fd = ::open("/dev/tty", O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return;
    if (!isPtySlave(fd)) {
        int held = heldOutput(fd);
        int stalled = 0;
        while (held > 0 && stalled < StalledMilliseconds) {
            std::this_thread::sleep_for(std::chrono::milliseconds(StepMilliseconds));
            const int now = heldOutput(fd);
            stalled = now < held ? 0 : stalled + StepMilliseconds;
            held = now;
        }
    }
    ::close(fd);
}

// tcgetsid() fails on a terminal that is not the caller's controlling one.
bool isControllingTerminal(int fd) { return fd >= 0 && ::tcgetsid(fd) >= 0; }

int serialLineBaud(int fd) {
    struct termios line {};
    if (fd < 0 || ::tcgetattr(fd, &line) != 0) return 0;
    speed_t speed = ::cfgetispeed(&line);
    if (speed == B0) speed = ::cfgetospeed(&line);  // input at the output's speed
    struct Rate {
        speed_t code;
        int baud;
    };
    constexpr Rate Rates[] = {{B50, 50},         {B75, 75},         {B110, 110},       {B134, 134},
                              {B150, 150},       {B200, 200},       {B300, 300},       {B600, 600},
                              {B1200, 1200},     {B1800, 1800},     {B2400, 2400},     {B4800, 4800},
                              {B9600, 9600},     {B19200, 19200},   {B38400, 38400},   {B57600, 57600},
                              {B115200, 115200}, {B230400, 230400}, {B460800, 460800}, {B921600, 921600}};
    // Stays 0 for a speed the table does not list, which is then reported as no serial line.
    int baud = 0;
    for (const Rate& rate : Rates) {
        if (rate.code == speed) baud = rate.baud;
    }
    if (baud == 0) return 0;
    // Only whether the driver answers matters, not what it fills in. Without an answer 9600 is
    // still returned, but 38400 gives 0.
    struct serial_struct serial {};
    if (::ioctl(fd, TIOCGSERIAL, &serial) == 0) return baud;
    return baud < 38400 ? baud : 0;
}

bool sameLineSettings(const struct termios& a, const struct termios& b) {
    if (a.c_iflag != b.c_iflag || a.c_oflag != b.c_oflag || a.c_cflag != b.c_cflag || a.c_lflag != b.c_lflag) {
        return false;
    }
    for (std::size_t i = 0; i < NCCS; ++i) {
        if (a.c_cc[i] != b.c_cc[i]) return false;
    }
    return true;
}

}  // namespace calward::platform
