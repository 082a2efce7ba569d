// The round of consoles a bad date's alarm is shown on, served by this one process: each console
// taken for it alone (its device locked), the alarm written to each, their keys read together.
// The first console where a key comes is the terminal from then on (screens, modes, the run's
// console output); the others are the flow's to tell, and this process gives their modes back
// on every way out. Nothing is kept anywhere else: no file, no other process.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/linux/console_hold.hpp"
#include "platform/linux/linux_speaker.hpp"
#include "platform/linux/linux_system.hpp"
#include "platform/linux/linux_terminal.hpp"
#include "platform/platform.hpp"

namespace calward::platform {

class LinuxConsoleRound final : public ConsoleRound, public Terminal, public Speaker {
public:
    // `own`: this process's terminal. `everyConsole`: the round takes every console of
    // roundConsoleDevices() too, when it is joined; else the own console alone, waited for where
    // another process serves it. `system` takes the log's lines and follows the answering
    // console with the run's console output.
    LinuxConsoleRound(LinuxTerminal& own, Speaker& ownSpeaker, LinuxSystem& system, bool everyConsole = false);
    ~LinuxConsoleRound() override;
    LinuxConsoleRound(const LinuxConsoleRound&) = delete;
    LinuxConsoleRound& operator=(const LinuxConsoleRound&) = delete;

    // The round's part.
    RoundStart join() override;
    void awaitAnswer() override;
    std::string console() override;
    bool shared() override { return shared_; }
    std::vector<Terminal*> others() override;
    bool answerAgain() override;

    // The terminal's part: the answering console's (before an answer, the process's own).
    bool available() override { return terminal().available(); }
    bool showsScreens() override { return terminal().showsScreens(); }
    ConsoleStyle consoleStyle() override { return terminal().consoleStyle(); }
    void present(const Frame& frame) override { terminal().present(frame); }
    void leaveFullScreen() override { terminal().leaveFullScreen(); }
    InputEvent readInput(int timeoutMilliseconds) override;
    void setMouseEnabled(bool enabled) override { terminal().setMouseEnabled(enabled); }
    void setInterruptKeys(bool enabled) override;
    void writeConsoleText(std::string_view text) override { terminal().writeConsoleText(text); }
    void writeConsoleControl(std::string_view sequence) override { terminal().writeConsoleControl(sequence); }
    void boundOutputWaits(std::optional<int> milliseconds) override { own_.boundOutputWaits(milliseconds); }
    bool outputCutShort() override;

    // The speaker's part: the answering console's.
    void tone(int frequency, int hundredths) override;

private:
    struct Member {
        std::string name;  // "ttyS0"
        LinuxTerminal* terminal = nullptr;
        std::unique_ptr<LinuxTerminal> owned;  // none for the process's own terminal
        ConsoleHold hold;
        bool gone = false;  // went away, or stopped taking output: out of the round
        std::unique_ptr<LinuxSpeaker> speaker;  // made at its first tone
    };

    LinuxTerminal& terminal();
    void takeOthers();
    void addMember(const std::string& device);
    InputEvent awaitFirstKey(int timeoutMilliseconds);
    void answeredOn(std::size_t index);
    void drop(std::size_t index, std::string_view why);
    void dropStoppedOnes();
    std::size_t inRound() const;
    void followAnsweringConsole();
    void log(LogPriority priority, const std::string& line);

    LinuxTerminal& own_;
    Speaker& ownSpeaker_;
    LinuxSystem& system_;
    bool everyConsole_;
    std::vector<std::string> devices_;
    std::string ownDevice_;
    std::vector<Member> members_;
    std::size_t current_ = 0;
    bool joined_ = false;
    bool awaiting_ = false;  // the next key on any console takes the terminal
    bool answered_ = false;
    bool shared_ = false;
    bool outputOnOwn_ = false;  // standard output is the own console
    bool errorOnOwn_ = false;
};

// The consoles --every-console serves: the kernel's, or those CALWARD_CONSOLES names
// ("/dev/pts/3 /dev/pts/4"), which stand in for them where no kernel is asked (tests).
std::vector<std::string> roundConsoleDevices();

}  // namespace calward::platform
