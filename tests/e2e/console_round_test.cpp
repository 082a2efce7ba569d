// One calward for every console: the round on several pseudo terminals, served by one process,
// and a console held by one calward at a time.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <set>
#include <thread>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/calward_roads.hpp"
#include "e2e/vterm_harness.hpp"

namespace calward::e2e {
namespace {

constexpr std::string_view Prompt = "Press any key to run CALWARD to correct the date, or press [ESC] to Exit...";

// Another console of the round: a pseudo terminal whose far end the test holds.
class ExtraConsole {
public:
    ExtraConsole() {
        if (::openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) return;
        path_ = ::ttyname(slave_);
        ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
        ::tcgetattr(slave_, &atStart_);
    }
    ~ExtraConsole() {
        if (master_ >= 0) ::close(master_);
        if (slave_ >= 0) ::close(slave_);
    }
    ExtraConsole(const ExtraConsole&) = delete;
    ExtraConsole& operator=(const ExtraConsole&) = delete;

    const std::string& path() const { return path_; }
    std::string name() const { return path_.substr(5); }  // "pts/3"
    const std::string& output() const { return output_; }

    ::testing::AssertionResult waitFor(std::string_view text, std::size_t from = 0, Milliseconds timeout = DefaultTimeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            readAvailable(10);
            if (output_.find(text, from) != std::string::npos) return ::testing::AssertionSuccess();
            if (std::chrono::steady_clock::now() >= deadline) {
                return ::testing::AssertionFailure() << "\"" << text << "\" not on " << path_ << ":\n" << output_;
            }
        }
    }
    void readAvailable(int milliseconds) {
        struct pollfd in {
            master_, POLLIN, 0
        };
        if (master_ < 0 || ::poll(&in, 1, milliseconds) <= 0) return;
        char buffer[4096];
        for (ssize_t n; (n = ::read(master_, buffer, sizeof buffer)) > 0;) output_.append(buffer, static_cast<std::size_t>(n));
    }
    void send(std::string_view bytes) { (void)!::write(master_, bytes.data(), bytes.size()); }
    // Its output held, as XOFF holds a serial line's.
    void stop() { ::tcflow(slave_, TCOOFF); }
    void resume() { ::tcflow(slave_, TCOON); }
    // The far end gone, as a pulled cable's: the console hangs up.
    void hangUp() {
        ::close(master_);
        master_ = -1;
    }
    ::testing::AssertionResult modesAsFound() const {
        termios now{};
        ::tcgetattr(slave_, &now);
        const std::string changed = termiosDifferences(atStart_, now);
        if (changed.empty()) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << path_ << " left changed: " << changed;
    }

private:
    int master_ = -1;
    int slave_ = -1;
    std::string path_;
    std::string output_;
    termios atStart_{};
};

SessionOptions roundOver(const std::vector<const ExtraConsole*>& consoles) {
    SessionOptions options;
    std::string names;
    for (const ExtraConsole* console : consoles) names += (names.empty() ? "" : " ") + console->path();
    options.env["CALWARD_CONSOLES"] = names;
    return options;
}

// The session's own terminal, by its device's name.
std::string terminalOf(const Session& s) {
    char path[256] = {};
    const std::string fd = "/proc/" + std::to_string(s.pid()) + "/fd/0";
    const ssize_t n = ::readlink(fd.c_str(), path, sizeof path - 1);
    return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string();
}

// A second calward on a terminal, in a session of its own as a unit's process is, its standard
// output and error kept in files to be read back; ended by the destructor if it still runs.
class SecondRun {
public:
    SecondRun(const std::string& terminal, std::vector<std::string> args) {
        char name[] = "/tmp/calward-second-XXXXXX";
        const int output = ::mkstemp(name);
        outputPath_ = name;
        pid_ = ::fork();
        if (pid_ != 0) {
            ::close(output);
            return;
        }
        ::setsid();
        const int fd = ::open(terminal.c_str(), O_RDWR | O_NOCTTY);
        if (fd < 0 || output < 0) ::_exit(126);
        ::dup2(fd, 0);
        ::dup2(output, 1);
        ::dup2(output, 2);
        std::vector<char*> argv;
        std::string program = calwardBinary();
        argv.push_back(program.data());
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ~SecondRun() {
        if (pid_ > 0 && exitCode_ < 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::unlink(outputPath_.c_str());
    }
    // What it wrote to standard output and error.
    std::string output() const {
        std::string text;
        const int fd = ::open(outputPath_.c_str(), O_RDONLY | O_CLOEXEC);
        char buffer[4096];
        for (ssize_t n; fd >= 0 && (n = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
        if (fd >= 0) ::close(fd);
        return text;
    }
    SecondRun(const SecondRun&) = delete;
    SecondRun& operator=(const SecondRun&) = delete;
    pid_t pid() const { return pid_; }
    // -1 while it still runs after `timeout`.
    int waitForExit(Milliseconds timeout = DefaultTimeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (exitCode_ < 0) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                break;
            }
            if (std::chrono::steady_clock::now() >= deadline) break;
            ::usleep(10'000);
        }
        return exitCode_;
    }

private:
    pid_t pid_ = -1;
    int exitCode_ = -1;
    std::string outputPath_;
};

int occurrences(std::string_view text, std::string_view of) {
    int count = 0;
    for (std::size_t at = text.find(of); at != std::string_view::npos; at = text.find(of, at + 1)) ++count;
    return count;
}

// The first console where a key comes takes the correction; the other is told where. Ended by a
// signal there, both consoles are given back as they were found.
TEST(ConsoleRound, TheFirstKeyTakesTheCorrectionThereAndASignalGivesEveryConsoleBack) {
    ExtraConsole serial;
    Session s({"--simulate-date=1980-01-01", "--every-console"}, roundOver({&serial}));
    ASSERT_TRUE(alarmWaiting(s));
    ASSERT_TRUE(serial.waitFor(Prompt));
    serial.send("x");
    ASSERT_TRUE(serial.waitFor("Date Error: January  1, 1980"));
    ASSERT_TRUE(s.waitForText("The date is being corrected on " + serial.name() + ": this console waits for it..."));
    EXPECT_FALSE(s.altScreenActive()) << "no screen here";
    const std::size_t mark = serial.output().size();
    s.sendSignal(SIGTERM);
    EXPECT_EQ(s.waitForExit(), 128 + SIGTERM);
    EXPECT_TRUE(serial.waitFor("\x1b[?1049l", mark)) << "the full screen left";
    EXPECT_TRUE(s.terminalSettingsRestored());
    EXPECT_TRUE(serial.modesAsFound());
}

// Escape on either console answers for both: one Escape, and both are at their shells again.
TEST(ConsoleRound, EscapeOnTheOtherConsoleAnswersForTheRound) {
    ExtraConsole serial;
    Session s({"--simulate-date=1980-01-01", "--every-console"}, roundOver({&serial}));
    ASSERT_TRUE(alarmWaiting(s));
    ASSERT_TRUE(serial.waitFor(Prompt));
    serial.send("\x1b");
    EXPECT_EQ(s.waitForExit(), 1);
    EXPECT_TRUE(s.waitForText("Answered on " + serial.name() + " with [ESC]: the date stays as it is."));
    EXPECT_TRUE(serial.waitFor("End of CALWARD Program Information"));
    EXPECT_TRUE(s.terminalSettingsRestored());
    EXPECT_TRUE(serial.modesAsFound());
}

// A console that takes no output holds the round only as long as --alarm-timeout: it is dropped
// and the rest goes on; a later run finds nothing held and raises its own alarm.
TEST(ConsoleRound, AStoppedConsoleIsDroppedAtTheBoundAndALaterRunRaisesItsOwnAlarm) {
    ExtraConsole stopped;
    stopped.stop();
    {
        Session s({"--simulate-date=1980-01-01", "--every-console", "--alarm-timeout=2"}, roundOver({&stopped}));
        ASSERT_TRUE(s.waitForText(Prompt));
        const int exitCode = s.waitForExit(15s);
        EXPECT_EQ(exitCode, 1) << "still running with a stopped console";
        EXPECT_TRUE(s.waitForText("calward: no key answered the date alarm within 2 seconds"));
    }
    stopped.resume();
    stopped.readAvailable(100);
    const std::size_t mark = stopped.output().size();
    Session later({"--simulate-date=1980-01-01", "--every-console"}, roundOver({&stopped}));
    ASSERT_TRUE(alarmWaiting(later));
    ASSERT_TRUE(stopped.waitFor(Prompt, mark)) << "the later run's own alarm there";
    later.press(Key::Escape);
    EXPECT_EQ(later.waitForExit(), 1);
    EXPECT_TRUE(stopped.waitFor("Answered on", mark));
    EXPECT_TRUE(stopped.modesAsFound());
}

// With no bound asked for, a console that takes nothing for ten seconds is dropped all the same:
// it never holds the console that is watched.
TEST(ConsoleRound, WithoutATimeoutAStoppedConsoleStillLetsTheOthersAnswer) {
    ExtraConsole stopped;
    stopped.stop();
    Session s({"--simulate-date=1980-01-01", "--every-console"}, roundOver({&stopped}));
    ASSERT_TRUE(alarmWaiting(s));
    s.press(Key::Escape);
    EXPECT_EQ(s.waitForExit(25s), 1) << "held by the stopped console";
    EXPECT_TRUE(s.terminalSettingsRestored());
    stopped.resume();
}

// Two calwards on one console (calward.service on tty1 and calward@tty1): the second waits
// while the first serves it, one Escape answers, and the second says who served it.
TEST(ConsoleRound, TwoCalwardsOnOneConsoleTakeOneEscapeAndLeaveItsModesAsFound) {
    Session s({"--simulate-date=1980-01-01"});
    ASSERT_TRUE(alarmWaiting(s));
    SecondRun second(terminalOf(s), {"--simulate-date=1980-01-01"});
    s.readFor(700ms);
    EXPECT_EQ(second.waitForExit(1ms), -1) << "it waits for the console";
    EXPECT_EQ(occurrences(s.output(), Prompt), 1) << "one alarm on the console";
    s.press(Key::Escape);
    EXPECT_EQ(s.waitForExit(), 1);
    EXPECT_EQ(second.waitForExit(), 1);
    // Its alarm would have gone to its standard output too: only its one line is there.
    EXPECT_EQ(second.output(), "calward: the date alarm on this console was answered by calward (pid " +
                                   std::to_string(s.pid()) + "); the date is still outside the limits\n");
    EXPECT_TRUE(s.terminalSettingsRestored());
}

// The answering console hung up with the correction screen up: the other is back at the alarm,
// and its own key takes the correction there.
TEST(ConsoleRound, TheAnsweringConsoleHungUpSendsTheOthersBackToTheAlarm) {
    ExtraConsole serial;
    Session s({"--simulate-date=1980-01-01", "--every-console"}, roundOver({&serial}));
    ASSERT_TRUE(alarmWaiting(s));
    ASSERT_TRUE(serial.waitFor(Prompt));
    serial.send("x");
    ASSERT_TRUE(serial.waitFor("Date Error: January  1, 1980"));
    ASSERT_TRUE(s.waitForText("The date is being corrected on " + serial.name()));
    const std::size_t mark = s.outputMark();
    serial.hangUp();
    ASSERT_TRUE(s.waitUntil([&] { return s.outputSince(mark).find(Prompt) != std::string::npos && settled(s); },
                            "the alarm again"));
    s.press(Key::Enter);
    EXPECT_TRUE(s.waitForText("Date Error: January  1, 1980")) << "the correction here now";
    s.press(Key::Escape);
    std::this_thread::sleep_for(EscapeDelay);
    s.sendSignal(SIGTERM);
    EXPECT_NE(s.waitForExit(), -1);
    EXPECT_TRUE(s.terminalSettingsRestored());
}

// Names under /run that hold "calward", however deep.
void calwardNamesUnder(const std::string& folder, int depth, std::set<std::string>& names) {
    DIR* directory = ::opendir(folder.c_str());
    if (directory == nullptr) return;
    while (const dirent* entry = ::readdir(directory)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        const std::string path = folder + "/" + name;
        if (name.find("calward") != std::string::npos) names.insert(path);
        if (depth > 0 && entry->d_type == DT_DIR) calwardNamesUnder(path, depth - 1, names);
    }
    ::closedir(directory);
}

// The round keeps nothing anywhere: nobody can pre-create, link, lock or forge a part of it.
TEST(ConsoleRound, NothingOfTheRoundIsUnderRunWhileItRuns) {
    std::set<std::string> before;
    calwardNamesUnder("/run", 3, before);
    ExtraConsole serial;
    Session s({"--simulate-date=1980-01-01", "--every-console", "--boot"}, roundOver({&serial}));
    ASSERT_TRUE(alarmWaiting(s));
    ASSERT_TRUE(serial.waitFor(Prompt));
    std::set<std::string> during;
    calwardNamesUnder("/run", 3, during);
    EXPECT_EQ(during, before);
    s.press(Key::Escape);
    EXPECT_EQ(s.waitForExit(), 1);
}

}  // namespace
}  // namespace calward::e2e
