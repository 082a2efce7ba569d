#include "platform/linux/console_round.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <string_view>
#include <utility>

#include "platform/linux/posix_io.hpp"
#include "platform/linux/posix_time.hpp"

namespace calward::platform {
namespace {

constexpr std::string_view ConsolePrefix = "console-";
constexpr std::size_t SmallFileLimit = 128;  // a console's name and a word or two

// The outcome the console that answered leaves: nothing set, the clock set, or the clock set
// but not the hardware clock.
constexpr std::string_view ClockKept = "clock-kept\n";
constexpr std::string_view ClockSet = "clock-set\n";
constexpr std::string_view ClockSetHardwareClockRefused = "clock-set-hardware-clock-refused\n";

// Never a link planted in the directory, never a FIFO that would hold the open.
int openRoundFile(const std::string& path, int flags) {
    return ::open(path.c_str(), flags | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600);
}

std::string readSmallFile(const std::string& path) {
    const int fd = openRoundFile(path, O_RDONLY);
    if (fd < 0) return {};
    struct stat node {};
    std::string text;
    if (::fstat(fd, &node) == 0 && S_ISREG(node.st_mode)) {
        std::array<char, SmallFileLimit> bytes{};
        const ssize_t n = ::read(fd, bytes.data(), bytes.size());
        if (n > 0) text.assign(bytes.data(), static_cast<std::size_t>(n));
    }
    ::close(fd);
    return text;
}

// Whole or not at all: a reader never sees half of it.
bool writeSmallFile(const std::string& path, std::string_view text) {
    const std::string temporary = path + ".new";
    const int fd = openRoundFile(temporary, O_WRONLY | O_CREAT | O_TRUNC);
    if (fd < 0) return false;
    const bool written = writeAll(fd, text) == 0;
    ::close(fd);
    return written && ::rename(temporary.c_str(), path.c_str()) == 0;
}

// "tty1", never a path: a name such as "pts/0" keeps to the directory.
std::string fileNameOf(std::string console) {
    for (char& c : console) {
        if (c == '/') c = '-';
    }
    return console;
}

constexpr std::array<std::pair<AnswerKind, std::string_view>, 4> AnswerWords{{
    {AnswerKind::Correcting, "correcting"},
    {AnswerKind::Escaped, "escaped"},
    {AnswerKind::TimedOut, "timed-out"},
    {AnswerKind::ClockGood, "clock-good"},
}};

std::string_view wordOf(AnswerKind how) {
    for (const auto& [kind, word] : AnswerWords) {
        if (kind == how) return word;
    }
    return "escaped";
}

// "ttyS0 correcting\n"; none while it is still being written.
std::optional<RoundNews> parseAnswer(std::string_view text) {
    if (text.empty() || text.back() != '\n') return std::nullopt;
    text.remove_suffix(1);
    const std::size_t blank = text.find(' ');
    if (blank == std::string_view::npos || blank == 0) return std::nullopt;
    RoundNews news;
    news.state = RoundNews::State::Answered;
    news.console = std::string(text.substr(0, blank));
    const std::string_view word = text.substr(blank + 1);
    for (const auto& [kind, known] : AnswerWords) {
        if (known == word) {
            news.how = kind;
            return news;
        }
    }
    return std::nullopt;
}

volatile std::sig_atomic_t roundLockFd = -1;  // for a signal that ends the program

}  // namespace

bool lastOfRoundFromSignal() {
    const int fd = roundLockFd;
    if (fd < 0) return true;
    roundLockFd = -1;
    ::flock(fd, LOCK_UN);
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

LinuxConsoleRound::LinuxConsoleRound(std::string directory, std::string console, std::function<int()> startOthers)
    : directory_(std::move(directory)), console_(std::move(console)), startOthers_(std::move(startOthers)) {}

LinuxConsoleRound::~LinuxConsoleRound() { leave(); }

std::string LinuxConsoleRound::path(const std::string& name) const { return directory_ + "/" + name; }

// No member alive: whatever an earlier round left (a process killed midway) goes.
void LinuxConsoleRound::clearFinishedRound() {
    for (const char* name : {"answer", "outcome", "status"}) ::unlink(path(name).c_str());
    DIR* directory = ::opendir(directory_.c_str());
    if (directory == nullptr) return;
    while (const dirent* entry = ::readdir(directory)) {
        const std::string_view name = entry->d_name;
        if (name.starts_with(ConsolePrefix)) ::unlinkat(::dirfd(directory), entry->d_name, 0);
    }
    ::closedir(directory);
}

bool LinuxConsoleRound::join() {
    if (joined() || console_.empty()) return true;
    // Made by the units (RuntimeDirectory=), by us elsewhere; without it this console is alone.
    if (::mkdir(directory_.c_str(), 0700) != 0 && errno != EEXIST) return true;
    lockFd_ = openRoundFile(path("round.lock"), O_RDWR | O_CREAT);
    if (lockFd_ < 0) return true;
    if (::flock(lockFd_, LOCK_EX | LOCK_NB) == 0) clearFinishedRound();
    // Waits only while a last member clears up: it never holds the lock longer.
    if (::flock(lockFd_, LOCK_SH) != 0) {
        ::close(lockFd_);
        lockFd_ = -1;
        return true;
    }
    roundLockFd = lockFd_;
    consoleFd_ = openRoundFile(path(std::string(ConsolePrefix) + fileNameOf(console_)), O_RDWR | O_CREAT);
    bool ownConsoleFree = true;
    if (consoleFd_ >= 0 && ::flock(consoleFd_, LOCK_EX | LOCK_NB) != 0) {
        ::close(consoleFd_);
        consoleFd_ = -1;
        ownConsoleFree = false;  // another member of the round shows the alarm here
    }
    // The other consoles are asked all the same: this one may be served, they may not.
    if (startOthers_) othersStarted_ = startOthers_();
    return ownConsoleFree;
}

bool LinuxConsoleRound::shared() {
    if (!joined()) return false;
    if (othersStarted_ > 0) return true;
    DIR* directory = ::opendir(directory_.c_str());
    if (directory == nullptr) return false;
    const std::string own = std::string(ConsolePrefix) + fileNameOf(console_);
    bool others = false;
    while (const dirent* entry = ::readdir(directory)) {
        const std::string_view name = entry->d_name;
        if (name.starts_with(ConsolePrefix) && name != own) others = true;
    }
    ::closedir(directory);
    return others;
}

bool LinuxConsoleRound::claimAnswer(AnswerKind how) {
    if (!joined()) return true;
    if (answerFd_ >= 0) return true;
    const int fd = openRoundFile(path("answer"), O_WRONLY | O_CREAT | O_EXCL);
    if (fd < 0) return errno != EEXIST;  // a round that cannot be kept leaves this console alone
    // Locked before it says anything: the others take an unlocked answer for one whose console is gone.
    ::flock(fd, LOCK_EX);
    const std::string text = console_ + " " + std::string(wordOf(how)) + "\n";
    if (writeAll(fd, text) != 0) {
        ::close(fd);
        ::unlink(path("answer").c_str());
        return true;
    }
    answerFd_ = fd;
    return true;
}

RoundNews LinuxConsoleRound::news() {
    if (!joined() || answerFd_ >= 0) return {};
    std::optional<RoundNews> news = parseAnswer(readSmallFile(path("answer")));
    if (!news) return {};
    const std::string outcome = readSmallFile(path("outcome"));
    if (!outcome.empty()) {
        news->state = RoundNews::State::Ended;
        news->hardwareClockRefused = outcome == ClockSetHardwareClockRefused;
        news->clockSet = outcome == ClockSet || news->hardwareClockRefused;
        return *news;
    }
    // An answer nobody holds any more: its console ended without a word (killed, crashed).
    if (!answerHeld()) news->state = RoundNews::State::Ended;
    return *news;
}

// The answering console holds its answer for as long as it runs.
bool LinuxConsoleRound::answerHeld() {
    const int fd = openRoundFile(path("answer"), O_RDONLY);
    if (fd < 0) return false;
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

void LinuxConsoleRound::tellOutcome(bool clockSet, bool hardwareClockRefused) {
    if (answerFd_ < 0 || outcomeTold_) return;
    outcomeTold_ = true;
    writeSmallFile(path("outcome"), !clockSet              ? ClockKept
                                    : hardwareClockRefused ? ClockSetHardwareClockRefused
                                                           : ClockSet);
}

// Told is not finished: the console that answered still logs, keeps the history and writes its
// closing lines, which are not cut short while it goes on; a console that stopped taking its
// output holds the round only so long.
bool LinuxConsoleRound::finished() {
    if (!joined() || outcomeTold_) return true;
    if (news().state != RoundNews::State::Ended) return false;
    const std::int64_t now = monotonicMilliseconds();
    if (!endSeenAt_) endSeenAt_ = now;
    return !answerHeld() || now - *endSeenAt_ >= AnswerersLastWorkMilliseconds;
}

std::optional<bool> LinuxConsoleRound::statusToGiveBack() {
    const std::string text = readSmallFile(path("status"));
    if (text == "give-back\n") return true;
    if (text == "leave-off\n") return false;
    return std::nullopt;
}

bool LinuxConsoleRound::noteStatusToGiveBack(bool giveBack) {
    if (!joined()) return giveBack;
    const int fd = openRoundFile(path("status"), O_WRONLY | O_CREAT | O_EXCL);
    if (fd < 0) return statusToGiveBack().value_or(giveBack);  // an earlier member's word stands
    const std::string_view text = giveBack ? "give-back\n" : "leave-off\n";
    const bool written = writeAll(fd, text) == 0;
    ::close(fd);
    return written ? giveBack : statusToGiveBack().value_or(giveBack);
}

bool LinuxConsoleRound::leave() {
    if (!joined()) return true;
    if (consoleFd_ >= 0) {
        ::unlink(path(std::string(ConsolePrefix) + fileNameOf(console_)).c_str());
        ::close(consoleFd_);
        consoleFd_ = -1;
    }
    if (answerFd_ >= 0) {
        tellOutcome(false, false);  // an end without a word: nothing more was set
        ::close(answerFd_);
        answerFd_ = -1;
    }
    roundLockFd = -1;
    ::flock(lockFd_, LOCK_UN);
    const bool last = ::flock(lockFd_, LOCK_EX | LOCK_NB) == 0;
    if (last) {
        clearFinishedRound();
        ::flock(lockFd_, LOCK_UN);
    }
    ::close(lockFd_);
    lockFd_ = -1;
    return last;
}

}  // namespace calward::platform
