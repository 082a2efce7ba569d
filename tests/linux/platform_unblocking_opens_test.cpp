// What the clock opens to read is opened without waiting: a FIFO (or anything else) in the
// place of the hardware clock or of /etc/adjtime is unreadable, said as such, and never holds
// the run before anything is shown.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/linux/hardware_clock.hpp"
#include "platform/linux/linux_clock.hpp"
#include "platform/linux/linux_speaker.hpp"
#include "platform/linux/linux_terminal.hpp"

namespace calward::testing {
namespace {

using platform::HardwareClockAccess;
using platform::KernelClockPaths;
using platform::LinuxKernelClock;

constexpr int PatienceMilliseconds = 5000;  // an open that waits for a writer never returns

// What `work` returns, computed in a child that is killed when it takes too long: a hanging
// open fails the test instead of holding it.
std::string inChildWithin(const std::function<std::string()>& work) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return "no pipe";
    pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        const std::string result = work();
        [[maybe_unused]] ssize_t n = ::write(pipeFds[1], result.data(), result.size());
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string result;
    struct pollfd in {
        pipeFds[0], POLLIN, 0
    };
    bool timedOut = false;
    for (;;) {
        if (::poll(&in, 1, PatienceMilliseconds) <= 0) {
            timedOut = true;
            break;
        }
        std::array<char, 256> buffer{};
        ssize_t n = ::read(pipeFds[0], buffer.data(), buffer.size());
        if (n <= 0) break;
        result.append(buffer.data(), static_cast<std::size_t>(n));
    }
    ::close(pipeFds[0]);
    if (timedOut) ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    return timedOut ? "still waiting after 5 s" : result;
}

class UnblockingOpens : public ::testing::Test {
protected:
    void SetUp() override {
        std::array<char, 64> pattern{};
        std::snprintf(pattern.data(), pattern.size(), "/tmp/calward-opens-XXXXXX");
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        directory_ = pattern.data();
        paths_.devices = {directory_ + "/rtc0", directory_ + "/rtc"};
        paths_.adjtime = directory_ + "/adjtime";
    }
    void TearDown() override {
        for (const std::string& path : {paths_.devices[0], paths_.devices[1], paths_.adjtime}) ::unlink(path.c_str());
        ::rmdir(directory_.c_str());
    }
    void fifoAt(const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }
    void fileAt(const std::string& path, const std::string& text) {
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        ::close(fd);
    }
    // How a reading and then a writing of the hardware clock end, and the call they name.
    std::string hardwareClockAccess() {
        return inChildWithin([&] {
            LinuxKernelClock kernel(paths_);
            const platform::HardwareClockReading reading = kernel.readHardwareClock();
            const platform::HardwareClockReading writing = kernel.writeHardwareClock({2030, 1, 1, 0, 0, 0});
            return accessText(reading.access, reading.error, reading.failedCall) + " / " +
                   accessText(writing.access, writing.error, writing.failedCall);
        });
    }
    static std::string accessText(HardwareClockAccess access, int error, const std::string& failedCall) {
        return std::to_string(static_cast<int>(access)) + " " + std::to_string(error) + " " + failedCall;
    }
    static std::string bothText(HardwareClockAccess access, int error, const std::string& failedCall) {
        return accessText(access, error, failedCall) + " / " + accessText(access, error, failedCall);
    }

    std::string directory_;
    KernelClockPaths paths_;
};

TEST_F(UnblockingOpens, AFifoOrAFileInPlaceOfTheHardwareClockIsAClockThatCannotBeReadNorWritten) {
    const std::string notAClock = paths_.devices[0] + " is no rtc device";
    fifoAt(paths_.devices[0]);
    EXPECT_EQ(hardwareClockAccess(), bothText(HardwareClockAccess::CannotOpen, ENODEV, notAClock));
    ::unlink(paths_.devices[0].c_str());
    fileAt(paths_.devices[0], "2030-01-01\n");
    EXPECT_EQ(hardwareClockAccess(), bothText(HardwareClockAccess::CannotOpen, ENODEV, notAClock));
    ::unlink(paths_.devices[0].c_str());
    // A character device, but not a clock.
    ASSERT_EQ(::symlink("/dev/null", paths_.devices[0].c_str()), 0);
    EXPECT_EQ(hardwareClockAccess(), bothText(HardwareClockAccess::CannotOpen, ENODEV, notAClock));
    ::unlink(paths_.devices[0].c_str());
    // Only the second name there, as on older systems: what it is decides.
    fifoAt(paths_.devices[1]);
    EXPECT_EQ(hardwareClockAccess(),
              bothText(HardwareClockAccess::CannotOpen, ENODEV, paths_.devices[1] + " is no rtc device"));
    ::unlink(paths_.devices[1].c_str());
    EXPECT_EQ(hardwareClockAccess(), bothText(HardwareClockAccess::Absent, ENOENT, "open " + paths_.devices[0]))
        << "nothing there at all";
}

TEST_F(UnblockingOpens, TheClockSaysItJudgesTheSystemClockWhenTheHardwareClockIsAFifo) {
    fifoAt(paths_.devices[0]);
    const std::string notes = inChildWithin([&] {
        LinuxKernelClock kernel(paths_);
        platform::LinuxClock clock(kernel);
        std::string said = clock.judgedClock() == platform::JudgedClock::System ? "system: " : "hardware: ";
        said += clock.clockNotes();
        return said;
    });
    EXPECT_EQ(notes,
              "system: calward: cannot read the hardware clock (No such device); the system clock is judged "
              "instead\n");
}

TEST_F(UnblockingOpens, AFifoInPlaceOfTheZoneSettingReadsAsNone) {
    fifoAt(paths_.adjtime);
    EXPECT_EQ(inChildWithin([&] { return LinuxKernelClock(paths_).adjtime().empty() ? "none" : "some"; }), "none");
    ::unlink(paths_.adjtime.c_str());
    fileAt(paths_.adjtime, "0.0 0 0\n0\nLOCAL\n");
    EXPECT_EQ(inChildWithin([&] { return LinuxKernelClock(paths_).adjtime(); }), "0.0 0 0\n0\nLOCAL\n");
}

// The terminal and the console the speaker writes to are opened for writing: a FIFO there
// with no reader would hold the open for good.
TEST_F(UnblockingOpens, AFifoInPlaceOfTheTerminalOrTheConsoleIsNone) {
    fifoAt(paths_.adjtime);
    const std::string said = inChildWithin([&] {
        platform::LinuxTerminalOptions terminalOptions;
        terminalOptions.device = paths_.adjtime;
        terminalOptions.orStandardStreams = false;
        terminalOptions.handleSignals = false;
        platform::LinuxTerminal terminal(terminalOptions);
        platform::LinuxSpeakerOptions speakerOptions;
        speakerOptions.device = "";
        speakerOptions.orStandardStreams = false;
        speakerOptions.console = paths_.adjtime;
        platform::LinuxSpeaker speaker(speakerOptions);
        return std::string(terminal.available() ? "a terminal" : "no terminal");
    });
    EXPECT_EQ(said, "no terminal");
}

}  // namespace
}  // namespace calward::testing
