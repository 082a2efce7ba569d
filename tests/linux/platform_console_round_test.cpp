// The boot's round of consoles in a real directory: members in one process stand for the
// processes of the boot (their locks are taken on open files of their own, as theirs are).
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "platform/linux/console_members.hpp"
#include "platform/linux/console_round.hpp"
#include "support/temporary_folder.hpp"

namespace calward::platform {
namespace {

using testing::TemporaryFolder;
using State = RoundNews::State;

TEST(LinuxConsoleRound, TheFirstAnswerIsTheRoundsAndTheOthersHearOfItAndOfItsEnd) {
    TemporaryFolder folder;
    const std::string directory = folder.file("round");
    LinuxConsoleRound screen(directory, "tty1");
    LinuxConsoleRound serial(directory, "ttyS0");
    ASSERT_TRUE(screen.join());
    ASSERT_TRUE(serial.join());
    EXPECT_TRUE(screen.shared());
    EXPECT_EQ(screen.news().state, State::Waiting);

    ASSERT_TRUE(serial.claimAnswer(AnswerKind::Correcting));
    EXPECT_FALSE(screen.claimAnswer(AnswerKind::Escaped)) << "a second answer is no answer";
    RoundNews news = screen.news();
    EXPECT_EQ(news.state, State::Answered);
    EXPECT_EQ(news.how, AnswerKind::Correcting);
    EXPECT_EQ(news.console, "ttyS0");
    EXPECT_FALSE(screen.finished());

    serial.tellOutcome(true, false);
    news = screen.news();
    EXPECT_EQ(news.state, State::Ended);
    EXPECT_TRUE(news.clockSet);
    EXPECT_FALSE(news.hardwareClockRefused);
    EXPECT_FALSE(screen.finished()) << "the console that answered still writes its last lines";

    EXPECT_FALSE(serial.leave()) << "the screen's member is still in the round";
    EXPECT_TRUE(screen.finished());
    EXPECT_TRUE(screen.leave()) << "the last one out";
    EXPECT_EQ(folder.names(), std::vector<std::string>{"round"});
    EXPECT_EQ(TemporaryFolder::namesIn(directory), std::vector<std::string>{"round.lock"})
        << "the round cleared for the next one";
}

// How the console that answered left the clocks reaches the others, the hardware clock's
// refusal included: their exit code says it too.
TEST(LinuxConsoleRound, TheOutcomeSaysWhetherTheClockWasSetAndTheHardwareClockTookIt) {
    struct Case {
        bool clockSet;
        bool hardwareClockRefused;
    };
    for (const Case c : {Case{false, false}, Case{true, false}, Case{true, true}}) {
        SCOPED_TRACE(std::to_string(c.clockSet) + " " + std::to_string(c.hardwareClockRefused));
        TemporaryFolder folder;
        LinuxConsoleRound screen(folder.path(), "tty1");
        LinuxConsoleRound serial(folder.path(), "ttyS0");
        ASSERT_TRUE(screen.join());
        ASSERT_TRUE(serial.join());
        ASSERT_TRUE(serial.claimAnswer(AnswerKind::ClockGood));
        serial.tellOutcome(c.clockSet, c.hardwareClockRefused);
        const RoundNews news = screen.news();
        EXPECT_EQ(news.state, State::Ended);
        EXPECT_EQ(news.clockSet, c.clockSet);
        EXPECT_EQ(news.hardwareClockRefused, c.hardwareClockRefused);
        serial.leave();
        screen.leave();
    }
}

TEST(LinuxConsoleRound, AConsoleShownByAnotherMemberIsNotShownTwice) {
    TemporaryFolder folder;
    LinuxConsoleRound first(folder.path(), "ttyS0");
    LinuxConsoleRound second(folder.path(), "ttyS0");
    EXPECT_TRUE(first.join());
    EXPECT_FALSE(second.join());
    first.leave();
    LinuxConsoleRound third(folder.path(), "ttyS0");
    EXPECT_TRUE(third.join()) << "free again once its member has gone";
}

// A member killed while it corrects: its answer is no longer held, and the others go on
// without waiting for an outcome that will never come.
TEST(LinuxConsoleRound, AnAnswerWhoseConsoleDiedEndsTheRoundWithoutAClockSet) {
    TemporaryFolder folder;
    LinuxConsoleRound screen(folder.path(), "tty1");
    ASSERT_TRUE(screen.join());
    const pid_t member = ::fork();
    ASSERT_GE(member, 0);
    if (member == 0) {
        LinuxConsoleRound serial(folder.path(), "ttyS0");
        serial.join();
        serial.claimAnswer(AnswerKind::Correcting);
        ::_exit(0);  // no leave, no outcome: as a kill would end it
    }
    int status = 0;
    ASSERT_EQ(::waitpid(member, &status, 0), member);
    const RoundNews news = screen.news();
    EXPECT_EQ(news.state, State::Ended);
    EXPECT_EQ(news.console, "ttyS0");
    EXPECT_FALSE(news.clockSet);
}

// What a round killed midway left behind misleads nobody: the next round starts clean.
TEST(LinuxConsoleRound, WhatADeadRoundLeftIsClearedByTheNext) {
    TemporaryFolder folder;
    std::ofstream(folder.file("answer")) << "ttyS0 correcting\n";
    std::ofstream(folder.file("outcome")) << "clock-set\n";
    std::ofstream(folder.file("status")) << "leave-off\n";
    LinuxConsoleRound screen(folder.path(), "tty1");
    ASSERT_TRUE(screen.join());
    EXPECT_EQ(screen.news().state, State::Waiting);
    EXPECT_FALSE(screen.statusToGiveBack().has_value());
    EXPECT_FALSE(screen.shared());
    EXPECT_TRUE(screen.claimAnswer(AnswerKind::Escaped));
}

TEST(LinuxConsoleRound, TheFirstMembersWordOnTheStatusLinesStands) {
    TemporaryFolder folder;
    LinuxConsoleRound screen(folder.path(), "tty1");
    LinuxConsoleRound serial(folder.path(), "ttyS0");
    screen.join();
    serial.join();
    EXPECT_FALSE(serial.statusToGiveBack().has_value());
    EXPECT_TRUE(screen.noteStatusToGiveBack(true));
    // The second found them held already, so it saw them off: the first one's word stands.
    EXPECT_TRUE(serial.noteStatusToGiveBack(false));
    EXPECT_EQ(serial.statusToGiveBack(), std::optional<bool>(true));
}

// A link planted where a round file belongs is never followed.
TEST(LinuxConsoleRound, ALinkInTheDirectoryIsNotFollowed) {
    TemporaryFolder folder;
    std::ofstream(folder.file("elsewhere")) << "untouched\n";
    ASSERT_EQ(::symlink(folder.file("elsewhere").c_str(), folder.file("outcome").c_str()), 0);
    LinuxConsoleRound screen(folder.path(), "tty1");
    LinuxConsoleRound serial(folder.path(), "ttyS0");
    ASSERT_TRUE(screen.join());  // a new round: what was there is cleared, the link too
    ASSERT_EQ(::symlink(folder.file("elsewhere").c_str(), folder.file("answer").c_str()), 0);
    serial.join();
    EXPECT_FALSE(serial.claimAnswer(AnswerKind::Correcting)) << "the link is taken as an answer, not written through";
    std::ifstream in(folder.file("elsewhere"));
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "untouched");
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
    EXPECT_EQ(terminalTypeOf("ttyS0"), "vt220");
    EXPECT_EQ(terminalTypeOf("ttyAMA0"), "vt220");
    EXPECT_EQ(terminalTypeOf("hvc0"), "vt220");
}

// Reads what comes on the pseudo terminal's master until `wanted` or five seconds.
std::string readUntil(int master, std::string_view wanted) {
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (text.find(wanted) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        struct pollfd in {
            master, POLLIN, 0
        };
        if (::poll(&in, 1, 100) <= 0) continue;
        char bytes[512];
        const ssize_t n = ::read(master, bytes, sizeof bytes);
        if (n <= 0) break;
        text.append(bytes, static_cast<std::size_t>(n));
    }
    return text;
}

// A console that is missing, not a terminal, or a FIFO in its place is left out with one line
// each and holds nothing up; the console that opens gets its member, on its standard streams
// with the terminal type systemd would give it; this process's own console gets none.
TEST(ConsoleMembers, EachConsoleThatOpensGetsAMemberAndTheOthersALineEach) {
    TemporaryFolder folder;
    ASSERT_EQ(::mkfifo(folder.file("fifo").c_str(), 0600), 0);
    int master = -1;
    int slave = -1;
    char name[128] = {};
    ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
    const std::string console = std::string(name).substr(std::string_view("/dev/").size());
    std::vector<std::string> lines;
    const auto started = std::chrono::steady_clock::now();
    {
        ConsoleMembers members(
            {"sh", "-c", "echo \"member on $(tty) as $TERM\""},
            [&lines](std::string_view line) { lines.emplace_back(line); }, "/bin/sh");
        const std::string fifo = ".." + folder.file("fifo");  // under /dev/, as console names are
        EXPECT_EQ(members.startOn({"calward-test-no-such-console", "null", fifo, console, "tty1"}, "tty1"), 1);
        EXPECT_NE(readUntil(master, "as vt220").find("member on " + std::string(name) + " as vt220"),
                  std::string::npos);
        members.awaitAll([] { return false; });
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5))
        << "a member that ended is awaited no more";
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "the alarm is not shown on calward-test-no-such-console: No such file or directory");
    EXPECT_EQ(lines[1], "the alarm is not shown on null: Inappropriate ioctl for device");
    EXPECT_TRUE(lines[2].starts_with("the alarm is not shown on ../")) << lines[2];
    ::close(master);
    ::close(slave);
}

}  // namespace
}  // namespace calward::platform
