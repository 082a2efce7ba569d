// The syslog line where no journal listens, as it reaches a datagram socket bound at a
// temporary path; and that a missing or full log never holds the program up.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <functional>
#include <string>

#include "platform/linux/linux_system.hpp"
#include "platform/linux/system_log.hpp"
#include "support/log_receiver.hpp"

namespace calward::platform {
namespace {

using testing::LogReceiver;

std::tm at(int month, int day, int hour, int minute, int second) {
    std::tm time{};
    time.tm_year = 2026 - 1900;
    time.tm_mon = month - 1;
    time.tm_mday = day;
    time.tm_hour = hour;
    time.tm_min = minute;
    time.tm_sec = second;
    return time;
}

TEST(SystemLog, TheLineIsStampedAsSyslogWritesItAndKeepsUtf8ButNoControl) {
    struct Case {
        const char* name;
        LogPriority priority;
        std::tm time;
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"error, a day of one digit padded with a blank", LogPriority::Error, at(1, 4, 9, 5, 7),
         "system clock 1980-01-01 outside 1999-2030: left with Escape at the alarm",
         "<11>Jan  4 09:05:07 calward[42]: system clock 1980-01-01 outside 1999-2030: left with Escape at the alarm"},
        {"warning", LogPriority::Warning, at(12, 24, 23, 59, 59), "w", "<12>Dec 24 23:59:59 calward[42]: w"},
        {"notice", LogPriority::Notice, at(6, 30, 0, 0, 0), "n", "<13>Jun 30 00:00:00 calward[42]: n"},
        {"info", LogPriority::Info, at(3, 1, 12, 0, 0), "i", "<14>Mar  1 12:00:00 calward[42]: i"},
        {"UTF-8 kept as it is", LogPriority::Info, at(3, 1, 12, 0, 0),
         "/var/lib/\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x95\x92",
         "<14>Mar  1 12:00:00 calward[42]: /var/lib/\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x95\x92"},
        // No second line, no control sequence, no C1 control (U+0085, U+009B), nothing that is not UTF-8.
        {"controls and broken UTF-8", LogPriority::Notice, at(3, 1, 12, 0, 0),
         "a\nb\x1b[2J\x7F\xC2\x85\xC2\x9B\xE9t\xE9 \xC3 \xED\xA0\x80 \xC0\xAF",
         "<13>Mar  1 12:00:00 calward[42]: a?b?[2J????t? ? ??? ??"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(systemLogLine(c.priority, c.text, 42, c.time), c.expected) << c.name;
    }
}

TEST(SystemLog, ALongTextIsCutAtTheLinesLengthNeverInsideACharacter) {
    const std::tm time = at(1, 4, 9, 5, 7);
    const std::string cut = systemLogLine(LogPriority::Info, std::string(2000, 'x'), 42, time);
    EXPECT_EQ(cut.size(), 480u);
    EXPECT_EQ(cut.back(), 'x');
    // Two-byte characters from an odd offset (the prefix is 33 bytes, then "xx"), so that one byte
    // of the line is left: the character that does not fit is left out whole.
    std::string text = "xx";
    for (int i = 0; i < 300; ++i) text += "\xC3\xA9";
    const std::string line = systemLogLine(LogPriority::Info, text, 42, time);
    ASSERT_EQ(line.find("<14>Jan  4 09:05:07 calward[42]: xx\xC3\xA9"), 0u);
    EXPECT_EQ(line.size(), 479u) << "half a character at the end";
    EXPECT_EQ(line.substr(line.size() - 2), "\xC3\xA9");
}

TEST(SystemLog, OneDatagramStampedWithTheTimeItIsSent) {
    LogReceiver receiver;
    ASSERT_TRUE(receiver.ready());
    EXPECT_TRUE(sendSystemLogLine(receiver.path().c_str(), LogPriority::Error, "system clock 1980-01-01"));
    const std::string line = receiver.next();
    EXPECT_EQ(testing::syslogText(line, 11), "system clock 1980-01-01") << line;
    EXPECT_NE(line.find("calward[" + std::to_string(::getpid()) + "]: "), std::string::npos) << line;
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
    const int queued = receiver.drain();
    EXPECT_GT(queued, 0);
    EXPECT_LT(queued, Lines) << "the queue never filled, so nothing showed a full log";

    receiver.fill();
    EXPECT_FALSE(sendSystemLogLine(receiver.path().c_str(), LogPriority::Error, "a full log"));
    EXPECT_TRUE(finishesWithin(std::chrono::seconds(10), [] {
        sendSystemLogLine("/nonexistent/calward/log", LogPriority::Error, "nobody listens");
        sendSystemLogLine(std::string(200, 'p').c_str(), LogPriority::Error, "a path too long for a socket");
        sendSystemLogLine("", LogPriority::Error, "no path");
        LinuxSystem system("", std::nullopt, LogSockets{"/nonexistent/calward/journal", "/nonexistent/calward/log"});
        system.writeSystemLog(LogPriority::Error, "nobody listens");
    }));
    EXPECT_FALSE(sendSystemLogLine("/nonexistent/calward/log", LogPriority::Error, "nobody listens"));
}

}  // namespace
}  // namespace calward::platform
