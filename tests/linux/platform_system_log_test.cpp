// The system log line as it reaches a datagram socket, read back from one bound at a
// temporary path; and that a missing or full log never holds the program up.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "platform/linux/linux_system.hpp"
#include "platform/linux/system_log.hpp"

namespace calward::platform {
namespace {

// A log socket of our own, as the journal binds /dev/log.
class LogReceiver {
public:
    LogReceiver() {
        std::array<char, 64> directory{};
        std::strcpy(directory.data(), "/tmp/calward-log-XXXXXX");
        if (::mkdtemp(directory.data()) == nullptr) return;
        directory_ = directory.data();
        path_ = directory_ + "/log";
        fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path_.c_str(), sizeof address.sun_path - 1);
        if (::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~LogReceiver() {
        if (fd_ >= 0) ::close(fd_);
        ::unlink(path_.c_str());
        ::rmdir(directory_.c_str());
    }
    LogReceiver(const LogReceiver&) = delete;
    LogReceiver& operator=(const LogReceiver&) = delete;

    bool ready() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }
    // The next datagram, or "(none)" when nothing waits.
    std::string next() {
        std::array<char, 2048> buffer{};
        ssize_t n = ::recv(fd_, buffer.data(), buffer.size(), 0);
        return n < 0 ? std::string("(none)") : std::string(buffer.data(), static_cast<std::size_t>(n));
    }

private:
    std::string directory_, path_;
    int fd_ = -1;
};

TEST(SystemLog, OneDatagramInTheFormTheJournalReads) {
    LogReceiver receiver;
    ASSERT_TRUE(receiver.ready());
    const std::string pid = std::to_string(::getpid());
    struct Case {
        LogPriority priority;
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {LogPriority::Error, "system clock 1980-01-01 outside 1999-2030: left with Escape at the alarm",
         "<11>calward[" + pid + "]: system clock 1980-01-01 outside 1999-2030: left with Escape at the alarm"},
        {LogPriority::Warning, "w", "<12>calward[" + pid + "]: w"},
        {LogPriority::Info, "i", "<14>calward[" + pid + "]: i"},
        // Nothing raw: no second line, no control sequence.
        {LogPriority::Notice, "a\nb\x1b[2J\xC3\xA9", "<13>calward[" + pid + "]: a?b?[2J??"},
    };
    for (const Case& c : cases) {
        sendSystemLogLine(receiver.path().c_str(), c.priority, c.text);
        EXPECT_EQ(receiver.next(), c.expected);
    }
    const std::string longText(2000, 'x');
    sendSystemLogLine(receiver.path().c_str(), LogPriority::Info, longText);
    const std::string cut = receiver.next();
    EXPECT_EQ(cut.size(), 480u);
    EXPECT_EQ(cut.back(), 'x');

    LinuxSystem system("", std::nullopt, receiver.path());
    system.writeSystemLog(LogPriority::Warning, "through the system seam");
    EXPECT_EQ(receiver.next(), "<12>calward[" + pid + "]: through the system seam");
    EXPECT_EQ(receiver.next(), "(none)") << "one datagram per line";
}

// Runs `work` in a child and waits for it at most `bound`: a send that blocks shows as a
// failure with its reason, not as a test that hangs until ctest's own timeout.
::testing::AssertionResult finishesWithin(std::chrono::milliseconds bound, const std::function<void()>& work) {
    pid_t child = ::fork();
    if (child < 0) return ::testing::AssertionFailure() << "fork failed";
    if (child == 0) {
        work();
        ::_exit(0);
    }
    const auto deadline = std::chrono::steady_clock::now() + bound;
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return ::testing::AssertionFailure() << "still sending after " << bound.count() << " ms: a send waited";
        }
        ::usleep(10000);  // 10 ms between looks
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return ::testing::AssertionFailure() << "the sender died";
    return ::testing::AssertionSuccess();
}

TEST(SystemLog, NoLogOrAFullOneLosesTheLineAndNeverWaits) {
    LogReceiver receiver;
    ASSERT_TRUE(receiver.ready());
    // Nobody reads: the socket's queue fills long before the last line. A blocking send would
    // wait there for good; 5000 sends that never wait take milliseconds, so 10 s is a fault.
    constexpr int Lines = 5000;
    ASSERT_TRUE(finishesWithin(std::chrono::seconds(10), [&] {
        for (int i = 0; i < Lines; ++i)
            sendSystemLogLine(receiver.path().c_str(), LogPriority::Info, std::string(400, 'q'));
    }));
    int queued = 0;
    while (receiver.next() != "(none)") ++queued;
    EXPECT_GT(queued, 0);
    EXPECT_LT(queued, Lines) << "the queue never filled, so nothing showed a full log";

    EXPECT_TRUE(finishesWithin(std::chrono::seconds(10), [] {
        sendSystemLogLine("/nonexistent/calward/log", LogPriority::Error, "nobody listens");
        sendSystemLogLine(std::string(200, 'p').c_str(), LogPriority::Error, "a path too long for a socket");
        sendSystemLogLine("", LogPriority::Error, "no path");
        LinuxSystem system("", std::nullopt, "/nonexistent/calward/log");
        system.writeSystemLog(LogPriority::Error, "nobody listens");
    }));
}

}  // namespace
}  // namespace calward::platform
