#include "platform/linux/console_round.hpp"

#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/linux/active_consoles.hpp"
#include "platform/linux/clock_set_watch.hpp"
#include "platform/linux/posix_time.hpp"

namespace calward::platform {
namespace {

bool sameDevice(int fd, const std::string& device) {
    return !device.empty() && ::isatty(fd) == 1 && terminalDevicePath(fd) == device;
}

}  // namespace

std::vector<std::string> roundConsoleDevices() {
    const char* named = std::getenv("CALWARD_CONSOLES");
    if (named == nullptr) return kernelConsoleDevices();
    std::vector<std::string> devices;
    std::string_view rest = named;
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find(' '), rest.size());
        if (end > 0) devices.emplace_back(rest.substr(0, end));
        rest.remove_prefix(std::min(rest.size(), end + 1));
    }
    return devices;
}

LinuxConsoleRound::LinuxConsoleRound(LinuxTerminal& own, Speaker& ownSpeaker, LinuxSystem& system, bool everyConsole)
    : own_(own), ownSpeaker_(ownSpeaker), system_(system), everyConsole_(everyConsole) {}

// What a console still held of ours goes with it; typed keys meanwhile are nobody's.
LinuxConsoleRound::~LinuxConsoleRound() {
    for (Member& member : members_) {
        if (member.owned && member.terminal->available()) ::tcflush(member.terminal->descriptor(), TCIFLUSH);
    }
    if (outputOnOwn_ || errorOnOwn_) system_.followConsole(-1, ConsoleStyle::Plain, outputOnOwn_, errorOnOwn_);
}

LinuxTerminal& LinuxConsoleRound::terminal() {
    if (current_ < members_.size()) return *members_[current_].terminal;
    return own_;
}

void LinuxConsoleRound::log(LogPriority priority, const std::string& line) { system_.writeSystemLog(priority, line); }

RoundStart LinuxConsoleRound::join() {
    if (joined_) return {};
    joined_ = true;
    if (everyConsole_) devices_ = roundConsoleDevices();
    if (!own_.available()) {
        takeOthers();
        followAnsweringConsole();
        return {};
    }
    ownDevice_ = terminalDevicePath(own_.descriptor());
    ConsoleHold hold(ownDevice_);
    // A terminal that cannot be taken by its device's name (none in /dev) is served as before.
    const bool held = hold.state() == ConsoleHold::State::HeldByAnother;
    if (!held) members_.push_back({consoleNameOf(ownDevice_), &own_, nullptr, std::move(hold), false, nullptr});
    outputOnOwn_ = sameDevice(STDOUT_FILENO, ownDevice_);
    errorOnOwn_ = sameDevice(STDERR_FILENO, ownDevice_);
    takeOthers();
    if (held && !members_.empty()) {
        log(LogPriority::Warning, "the alarm is not shown on " + consoleNameOf(ownDevice_) + ": " + hold.holder() +
                                      " serves it");
    } else if (held) {
        // The console's own calward: it waits for the one serving it, and judges the clocks
        // as that one leaves them.
        RoundStart start;
        start.servedMeanwhile = true;
        start.server = hold.holder();
        ClockSetWatch watch;
        hold.wait();
        start.clockSet = watch.takeSetting();
        members_.push_back({consoleNameOf(ownDevice_), &own_, nullptr, std::move(hold), false, nullptr});
        current_ = 0;
        return start;
    }
    current_ = 0;
    followAnsweringConsole();
    return {};
}

void LinuxConsoleRound::takeOthers() {
    for (const std::string& device : devices_) {
        if (device == ownDevice_) continue;
        const bool known = std::any_of(members_.begin(), members_.end(),
                                       [&](const Member& m) { return m.hold.device() == device; });
        if (!known) addMember(device);
    }
}

// Each console once, for this process alone: one held by another calward is left to it.
void LinuxConsoleRound::addMember(const std::string& device) {
    const std::string name = consoleNameOf(device);
    ConsoleHold hold(device);
    if (hold.state() == ConsoleHold::State::Unusable) {
        log(LogPriority::Warning, "the alarm is not shown on " + name + ": " + std::strerror(hold.error()));
        return;
    }
    if (hold.state() == ConsoleHold::State::HeldByAnother) {
        log(LogPriority::Warning, "the alarm is not shown on " + name + ": " + hold.holder() + " serves it");
        return;
    }
    LinuxTerminalOptions options;
    options.device = device;
    options.orStandardStreams = false;
    options.besideAnother = true;
    options.terminalType = std::string(terminalTypeOf(name));
    auto terminal = std::make_unique<LinuxTerminal>(options);
    if (!terminal->available()) {
        log(LogPriority::Warning, "the alarm is not shown on " + name + ": " + std::strerror(ENOTTY));
        return;
    }
    LinuxTerminal* shown = terminal.get();
    members_.push_back({name, shown, std::move(terminal), std::move(hold), false, nullptr});
}

std::size_t LinuxConsoleRound::inRound() const {
    return static_cast<std::size_t>(std::count_if(members_.begin(), members_.end(), [](const Member& m) { return !m.gone; }));
}

std::string LinuxConsoleRound::console() {
    if (current_ >= members_.size() || !(shared_ || inRound() > 1)) return {};
    return members_[current_].name;
}

std::vector<Terminal*> LinuxConsoleRound::others() {
    dropStoppedOnes();
    std::vector<Terminal*> consoles;
    for (std::size_t i = 0; i < members_.size(); ++i) {
        if (i != current_ && !members_[i].gone) consoles.push_back(members_[i].terminal);
    }
    return consoles;
}

void LinuxConsoleRound::awaitAnswer() {
    awaiting_ = true;
    if (inRound() > 1) shared_ = true;
}

void LinuxConsoleRound::setInterruptKeys(bool enabled) {
    if (members_.empty()) own_.setInterruptKeys(enabled);
    for (Member& member : members_) member.terminal->setInterruptKeys(enabled);
}

// The terminal's console stopped taking output: the round goes on with the others.
bool LinuxConsoleRound::outputCutShort() {
    dropStoppedOnes();
    return terminal().outputCutShort();
}

void LinuxConsoleRound::drop(std::size_t index, std::string_view why) {
    Member& member = members_[index];
    if (member.gone) return;
    member.gone = true;
    log(LogPriority::Warning, "the alarm on " + member.name + " ends there: " + std::string(why));
    if (index != current_) return;
    for (std::size_t i = 0; i < members_.size(); ++i) {
        if (!members_[i].gone) {
            current_ = i;
            followAnsweringConsole();
            return;
        }
    }
}

// Only while the round waits for its answer: once a key came, the answering console's is the run.
void LinuxConsoleRound::dropStoppedOnes() {
    if (!awaiting_ || inRound() <= 1) return;
    for (std::size_t i = 0; i < members_.size() && inRound() > 1; ++i) {
        if (!members_[i].gone && members_[i].terminal->outputCutShort()) drop(i, "it takes no output");
    }
}

void LinuxConsoleRound::answeredOn(std::size_t index) {
    awaiting_ = false;
    answered_ = true;
    if (inRound() > 1) shared_ = true;
    current_ = index;
    followAnsweringConsole();
}

// Standard output and error go where they went as long as they are not the own console, or
// the own console answers.
void LinuxConsoleRound::followAnsweringConsole() {
    if (!outputOnOwn_ && !errorOnOwn_) return;
    LinuxTerminal& answering = terminal();
    if (&answering == &own_) {
        system_.followConsole(-1, ConsoleStyle::Plain, outputOnOwn_, errorOnOwn_);
    } else {
        system_.followConsole(answering.descriptor(), answering.consoleStyle(), outputOnOwn_, errorOnOwn_);
    }
}

InputEvent LinuxConsoleRound::readInput(int timeoutMilliseconds) {
    if (!joined_ || members_.empty()) return own_.readInput(timeoutMilliseconds);
    if (awaiting_) return awaitFirstKey(timeoutMilliseconds);
    if (inRound() == 0) return {InputEvent::Kind::Closed};
    if (!answered_ && timeoutMilliseconds == 0) {
        // Keys typed ahead on the others go with the own console's when the alarm flushes them.
        for (std::size_t i = 0; i < members_.size(); ++i) {
            if (i == current_ || members_[i].gone) continue;
            const InputEvent event = members_[i].terminal->readInput(0);
            if (event.kind == InputEvent::Kind::Key || event.kind == InputEvent::Kind::Click) return event;
        }
    }
    return terminal().readInput(timeoutMilliseconds);
}

// Every console in the round is looked at, then all are waited on together.
InputEvent LinuxConsoleRound::awaitFirstKey(int timeoutMilliseconds) {
    const std::int64_t deadline = timeoutMilliseconds < 0 ? -1 : monotonicMilliseconds() + timeoutMilliseconds;
    for (;;) {
        for (std::size_t i = 0; i < members_.size(); ++i) {
            if (members_[i].gone) continue;
            const InputEvent event = members_[i].terminal->readInput(0);
            if (event.kind == InputEvent::Kind::Key || event.kind == InputEvent::Kind::Click) {
                answeredOn(i);
                return event;
            }
            if (event.kind == InputEvent::Kind::ClockSet) return event;
            if (event.kind == InputEvent::Kind::Closed) {
                if (inRound() == 1) {
                    awaiting_ = false;
                    return event;  // the last one: nobody is left to answer
                }
                drop(i, "it went away");
            }
        }
        dropStoppedOnes();
        const std::int64_t now = monotonicMilliseconds();
        if (deadline >= 0 && now >= deadline) return {InputEvent::Kind::Timeout};
        std::vector<struct pollfd> descriptors;
        for (Member& member : members_) {
            if (!member.gone) member.terminal->addWaitDescriptors(descriptors);
        }
        const int wait = deadline < 0 ? -1 : static_cast<int>(deadline - now);
        if (::poll(descriptors.data(), descriptors.size(), wait) < 0 && errno != EINTR) {
            return {InputEvent::Kind::Closed};
        }
    }
}

// A tone on a virtual console, the bell elsewhere: on the console where the key came.
void LinuxConsoleRound::tone(int frequency, int hundredths) {
    if (current_ >= members_.size() || !members_[current_].owned) {
        ownSpeaker_.tone(frequency, hundredths);
        return;
    }
    Member& member = members_[current_];
    if (!member.speaker) {
        LinuxSpeakerOptions options;
        options.device = member.hold.device();
        options.orStandardStreams = false;
        options.console.clear();
        member.speaker = std::make_unique<LinuxSpeaker>(options);
    }
    member.speaker->tone(frequency, hundredths);
}

// The answering console went away: its part is over, and the others wait for a key again.
bool LinuxConsoleRound::answerAgain() {
    if (current_ >= members_.size() || inRound() <= 1) return false;
    drop(current_, "it went away with the correction screen up");
    answered_ = false;
    awaiting_ = true;
    return inRound() > 0;
}

}  // namespace calward::platform
