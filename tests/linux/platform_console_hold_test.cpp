// A console is served by one process at a time: the lock is on the console's device itself,
// so nothing outside /dev has a say, and it goes with its holder.
#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/linux/active_consoles.hpp"
#include "platform/linux/console_hold.hpp"
#include "support/temporary_folder.hpp"

namespace calward::platform {
namespace {

struct Pty {
    int master = -1;
    int slave = -1;
    std::string device;
    Pty() {
        if (::openpty(&master, &slave, nullptr, nullptr, nullptr) == 0) device = ::ttyname(slave);
    }
    ~Pty() {
        if (master >= 0) ::close(master);
        if (slave >= 0) ::close(slave);
    }
};

// Holds the console in a child of its own until told to end (its standard input closed).
struct OtherHolder {
    pid_t pid = -1;
    int told = -1;
    explicit OtherHolder(const std::string& device) {
        int ready[2];
        int end[2];
        if (::pipe(ready) != 0 || ::pipe(end) != 0) return;
        pid = ::fork();
        if (pid == 0) {
            ::close(end[1]);
            ::close(ready[0]);
            ConsoleHold hold(device);
            const char state = hold.state() == ConsoleHold::State::Taken ? 'T' : 'F';
            (void)!::write(ready[1], &state, 1);
            char byte = 0;
            (void)!::read(end[0], &byte, 1);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(end[0]);
        told = end[1];
        char state = 0;
        (void)!::read(ready[0], &state, 1);
        ::close(ready[0]);
        if (state != 'T') ADD_FAILURE() << "the other process could not take " << device;
    }
    void end() {
        if (told >= 0) ::close(told);
        told = -1;
        if (pid > 0) ::waitpid(pid, nullptr, 0);
        pid = -1;
    }
    void kill() {
        if (pid > 0) ::kill(pid, SIGKILL);
        end();
    }
    ~OtherHolder() { kill(); }
};

TEST(ConsoleHold, AConsoleHeldByAnotherProcessIsTakenOnlyOnceItLetsGo) {
    Pty pty;
    ASSERT_FALSE(pty.device.empty());
    OtherHolder other(pty.device);
    ConsoleHold mine(pty.device);
    EXPECT_EQ(mine.state(), ConsoleHold::State::HeldByAnother);
    // Named by the kernel's table of locks, as the line on the console says.
    EXPECT_NE(mine.holder().find("(pid " + std::to_string(other.pid) + ")"), std::string::npos) << mine.holder();
    other.end();
    EXPECT_TRUE(mine.wait());
    EXPECT_EQ(mine.state(), ConsoleHold::State::Taken);
}

TEST(ConsoleHold, AHolderKilledLeavesNothingHeld) {
    Pty pty;
    OtherHolder other(pty.device);
    other.kill();
    EXPECT_EQ(ConsoleHold(pty.device).state(), ConsoleHold::State::Taken);
}

// By whatever node it was opened, a terminal is taken by its device's own name.
TEST(ConsoleHold, ATerminalIsKnownByItsDevicesName) {
    Pty pty;
    EXPECT_EQ(terminalDevicePath(pty.slave), pty.device);
    EXPECT_EQ(consoleNameOf("/dev/ttyS0"), "ttyS0");
    EXPECT_EQ(consoleNameOf("/dev/pts/3"), "pts/3");
    testing::TemporaryFolder folder;
    const std::string file = folder.file("plain");
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    EXPECT_EQ(terminalDevicePath(fd), "");
    ::close(fd);
}

// What is no terminal is no console: a FIFO in a device's place is never waited on.
TEST(ConsoleHold, WhatIsNoTerminalIsLeftOut) {
    testing::TemporaryFolder folder;
    const std::string fifo = folder.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string file = folder.file("plain");
    ::close(::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    for (const std::string& path : {fifo, file, folder.file("missing")}) {
        SCOPED_TRACE(path);
        ConsoleHold hold(path);
        EXPECT_EQ(hold.state(), ConsoleHold::State::Unusable);
        EXPECT_NE(hold.error(), 0);
        EXPECT_FALSE(hold.wait());
    }
}

TEST(KernelConsoles, EachConsoleOnceByItsDevicesName) {
    struct Case {
        const char* active;
        const char* foreground;
        std::vector<std::string> consoles;
    };
    const Case cases[] = {
        {"tty0 ttyS0\n", "tty1\n", {"tty1", "ttyS0"}},
        {"ttyS0 tty0\n", "tty3\n", {"ttyS0", "tty3"}},
        {"tty1 tty0\n", "tty1\n", {"tty1"}},
        {"ttyS0\n", "", {"ttyS0"}},
        {"tty0\n", "", {}},  // no virtual console in the foreground to name
        {"", "tty1\n", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(activeConsoles(c.active, c.foreground), c.consoles) << c.active;
    }
    EXPECT_EQ(terminalTypeOf("tty1"), "linux");
    EXPECT_EQ(terminalTypeOf("tty12"), "linux");
    EXPECT_EQ(terminalTypeOf("/dev/tty2"), "linux");
    EXPECT_EQ(terminalTypeOf("ttyS0"), "vt220");
    EXPECT_EQ(terminalTypeOf("ttyAMA0"), "vt220");
    EXPECT_EQ(terminalTypeOf("hvc0"), "vt220");
}

}  // namespace
}  // namespace calward::platform

namespace calward::platform {
namespace {

// A local user who can open a terminal holds its lock: root calward serves it all the same.
TEST(ConsoleHold, ForRootALockOfAnotherUsersIsNoHold) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to run a process as another user";
    Pty pty;
    int ready[2];
    int end[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(end), 0);
    const pid_t user = ::fork();
    if (user == 0) {
        ::close(end[1]);
        ::close(ready[0]);
        const int fd = ::open(pty.device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        constexpr uid_t Nobody = 65534;
        const bool held = fd >= 0 && ::setgid(Nobody) == 0 && ::setuid(Nobody) == 0 && ::flock(fd, LOCK_EX) == 0;
        const char state = held ? 'T' : 'F';
        (void)!::write(ready[1], &state, 1);
        char byte = 0;
        (void)!::read(end[0], &byte, 1);
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(end[0]);
    char state = 0;
    (void)!::read(ready[0], &state, 1);
    ::close(ready[0]);
    EXPECT_EQ(state, 'T');
    EXPECT_EQ(ConsoleHold(pty.device).state(), ConsoleHold::State::Taken);
    ::close(end[1]);
    ::waitpid(user, nullptr, 0);
}

}  // namespace
}  // namespace calward::platform
