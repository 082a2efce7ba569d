// The boot's round of consoles, kept in a few small files of a directory (/run/calward) that
// every calward of the boot shares: whoever holds a lock is alive, so a process that dies
// leaves nothing that misleads the next.
//   round.lock       each member holds it shared; the last one out takes it alone and clears up
//   console-NAME     held by the member that shows the alarm on NAME
//   answer           made by the first console answered ("NAME HOW"), locked while it lives
//   outcome          written by that console as it ends
//   status           whether systemd's status lines are to come back when the round ends
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/platform.hpp"

namespace calward::platform {

constexpr const char* RoundDirectory = "/run/calward";

class LinuxConsoleRound final : public ConsoleRound {
public:
    // `console`: this process's console ("tty1"); `startOthers` shows the alarm on the boot's
    // other consoles and says how many took part (none for a unit of one console).
    LinuxConsoleRound(std::string directory, std::string console, std::function<int()> startOthers = {});
    ~LinuxConsoleRound() override;
    LinuxConsoleRound(const LinuxConsoleRound&) = delete;
    LinuxConsoleRound& operator=(const LinuxConsoleRound&) = delete;

    bool join() override;
    std::string console() override { return console_; }
    bool shared() override;
    bool claimAnswer(AnswerKind how) override;
    RoundNews news() override;
    void tellOutcome(bool clockSet, bool hardwareClockRefused) override;

    // Whether systemd's status lines come back at the round's end, as its first member found
    // them; none: nobody has looked yet. Noting keeps what an earlier member noted.
    std::optional<bool> statusToGiveBack();
    bool noteStatusToGiveBack(bool giveBack);
    // As this process ends: true when it is the round's last member (the round is cleared,
    // and what the round holds of the console is this process's to give back).
    bool leave();
    // The console that answered has told its outcome and ended (or is gone), or nobody can any
    // more.
    bool finished();
    // Whether this process is a member (joined and not yet left).
    bool joined() const { return lockFd_ >= 0; }

private:
    std::string path(const std::string& name) const;
    void clearFinishedRound();
    bool answerHeld();

    // The answering console's last work once its outcome is told: its log line, the history's
    // two syncs and its closing lines take well under a second, seconds on an emulated machine
    // under load; its console stopped, that long is all it holds the others.
    static constexpr std::int64_t AnswerersLastWorkMilliseconds = 30'000;

    std::string directory_;
    std::string console_;
    std::function<int()> startOthers_;
    int lockFd_ = -1;
    int consoleFd_ = -1;
    int answerFd_ = -1;  // this console answered for the round
    bool outcomeTold_ = false;
    std::optional<std::int64_t> endSeenAt_;  // when the outcome was first seen, monotonic ms
    int othersStarted_ = 0;
};

// Async-signal-safe, for a signal that ends the program: this process leaves its round and
// says whether it was the last member (true outside a round).
bool lastOfRoundFromSignal();

}  // namespace calward::platform
