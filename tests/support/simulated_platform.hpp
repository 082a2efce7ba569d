// The simulated machine for in-process tests: a fake system clock that can refuse or alter a
// setting and, when given one, a hardware clock beside it (then the clock judged); a scripted
// terminal whose 80 x 25 frame can be read at any moment, captured output and tones, and a
// history file held in memory.
#pragma once

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/key_codes.hpp"
#include "platform/platform.hpp"

namespace calward::testing {

struct Tone {
    int frequency = 0;
    int hundredths = 0;
    friend bool operator==(const Tone&, const Tone&) = default;
};

// One step of a terminal script: an input event, or an action run when the program
// reaches that point of its input (to look at the screen or change the machine).
using ScriptStep = std::variant<platform::InputEvent, std::function<void()>>;

class SimulatedPlatform final : public platform::System,
                                public platform::Clock,
                                public platform::Terminal,
                                public platform::Speaker,
                                public platform::History {
public:
    SimulatedPlatform();
    // Installs this machine as the program's platform.
    void install();

    // --- set-up ---
    platform::OsVersion version{7, 10};
    std::string tail;
    std::map<std::string, std::string> env;
    bool terminalAvailable = true;
    bool stdoutIsTerminal = false;
    // The character set standard output takes, converted into as the Linux system does; none:
    // code page 437 kept as it is, which is what the tests read.
    std::optional<platform::Codeset> outputCodeset;
    std::optional<int> alarmTimeout;  // --alarm-timeout as given
    bool boot = false;                // --boot: the run guards the boot
    // What the terminal on standard output takes, when it is one.
    platform::ConsoleStyle stdoutTerminalStyle = platform::ConsoleStyle::Colour;
    bool terminalShowsScreens = true;  // false: keys come, but no screen can be shown (TERM=dumb)
    // Standard error also goes to the test's own: a death test reads what the program said there.
    bool standardErrorPassedOn = false;
    bool refuseDateSetting = false;  // like a clock without the privilege
    bool refuseTimeSetting = false;
    bool refuseHardwareClockWrite = false;  // the system clock takes a setting, the hardware clock not
    // What the system says of a refused setting, and of a hardware clock not written.
    platform::SetOutcome refusedAs = platform::SetOutcome::NoPrivilege;
    platform::SettingFault refusal{"clock_settime", EPERM};
    platform::SettingFault hardwareClockRefusal{"RTC_SET_TIME on /dev/rtc0", EIO};
    // Applied to an accepted date setting: what the clock really takes (a broken CMOS).
    std::function<platform::CalendarDate(platform::CalendarDate)> alterDateSetting;
    // The system clock; a hardware clock keeps its own reading.
    void setNow(int year, int month, int day, int hour = 12, int minute = 0, int second = 0, int hundredths = 0);
    // Gives the machine a hardware clock reading that, running beside the system clock.
    void setHardwareClock(int year, int month, int day, int hour = 12, int minute = 0);
    std::string clockNotesText;  // what the clock has to say about the hardware clock
    // Run after each reading of the time of day: a clock that moves between two readings.
    std::function<void()> afterTimeRead;
    // The machine's history, as with --history: its file's bytes (none: no file yet), or a
    // file that cannot be read or written, and why.
    bool historyKept = false;
    std::optional<std::string> historyFile;
    std::string historyUnreadable;
    std::string historyWriteFault;
    // The boot's round of consoles this run takes part in; none: this console alone.
    platform::ConsoleRound* round = nullptr;
    // Moves the wall and steady clocks forward together.
    void advance(std::int64_t milliseconds);

    // --- script ---
    void key(KeyCode code);
    void keys(std::string_view printable);  // each byte as its key code
    void click(int row, int column);
    void pause(int milliseconds);  // nothing arrives for that long
    void then(std::function<void()> action);
    // Somebody sets the system clock (the hardware clock keeps its reading), and the program
    // is told, as Linux tells a waiting process.
    void clockSetTo(int year, int month, int day);
    // The terminal goes away (a hang-up): every wait from then on finds it closed.
    void hangUp();
    std::size_t pendingSteps() const { return script_.size(); }

    // --- observation ---
    std::string out;  // standard output bytes as written (CP437)
    std::string err;
    struct LogLine {
        platform::LogPriority priority;
        std::string text;
        friend bool operator==(const LogLine&, const LogLine&) = default;
        friend void PrintTo(const LogLine& line, std::ostream* stream) {
            *stream << "<" << static_cast<int>(line.priority) << "> " << line.text;
        }
    };
    std::vector<LogLine> log;  // system log lines
    // The entries with fields of their own, as a journal keeps them; their lines are in `log` too.
    struct LogEntry {
        std::string messageId;
        std::vector<std::pair<std::string, std::string>> fields;  // in the order given
    };
    std::vector<LogEntry> entries;
    std::vector<std::size_t> consoleTaken;  // for each takeConsole(), how much of `out` was written by then
    std::optional<int> exitCode;
    std::vector<Tone> tones;
    std::vector<platform::CalendarDate> dateSettings;  // every setDate call, accepted or not
    std::vector<platform::TimeOfDay> timeSettings;
    std::vector<std::string> historyWrites;  // every content given to the history, kept or not
    const platform::Frame& frame() const { return frame_; }
    int framesPresented = 0;
    bool fullScreen = false;
    bool mouseReporting = false;
    int readsWhenScriptEmpty = 0;  // waits that found nothing scripted (answered as Closed)
    // Ctrl+C as a key (setInterruptKeys). A scripted Key::Interrupt read while it is off would
    // have ended the real program: it is counted here and not delivered.
    bool interruptKeys = false;
    int interruptsThatWouldEndTheProgram = 0;
    std::string terminalText;  // console text and control sequences written to the terminal itself
    // The console takes no output (XOFF, a serial line with nobody on it): a write waits for the
    // bound and is dropped there, the steady clock moved to it; with no bound it would wait for
    // good, and is counted here instead.
    bool consoleStopped = false;
    int writesThatWouldWaitForGood = 0;
    std::optional<std::int64_t> outputBound;  // steady-clock milliseconds, while one is set
    // Text of a row of the last presented frame (1-based), characters as stored.
    std::string rowText(int row) const;
    std::string textAt(int row, int column, int width) const;
    std::uint8_t attributeAt(int row, int column) const;
    // The system clock.
    platform::CalendarDate date() const { return date_; }
    platform::TimeOfDay time() const;
    // The hardware clock, when the machine has one.
    std::optional<platform::CalendarDate> hardwareDate() const;
    std::optional<platform::TimeOfDay> hardwareTime() const;

    // --- System ---
    platform::OsVersion osVersion() override { return version; }
    std::string commandTail() override { return tail; }
    std::string environment(std::string_view name) override;
    void writeStandardOutput(std::string_view bytes) override;
    platform::Codeset standardOutputCodeset() override {
        return outputCodeset.value_or(platform::Codeset::CodePage437);
    }
    void writeStandardOutputInCodeset(std::string_view bytes) override {
        if (consoleTakes()) out.append(bytes);
    }
    void writeStandardOutputControl(std::string_view sequence) override { writeStandardOutputInCodeset(sequence); }
    bool standardOutputIsTerminal() override { return stdoutIsTerminal; }
    platform::ConsoleStyle standardOutputStyle() override {
        return stdoutIsTerminal ? stdoutTerminalStyle : platform::ConsoleStyle::Plain;
    }
    void writeStandardError(std::string_view text) override {
        err.append(text);
        if (standardErrorPassedOn) std::fwrite(text.data(), 1, text.size(), stderr);
    }
    void setExitCode(int code) override { exitCode = code; }
    std::optional<int> alarmTimeoutSeconds() override { return alarmTimeout; }
    void writeSystemLog(platform::LogPriority priority, std::string_view text) override {
        log.push_back({priority, std::string(text)});
    }
    void writeLogEntry(const platform::LogEntry& entry) override {
        writeSystemLog(entry.priority, entry.message);
        LogEntry& kept = entries.emplace_back();
        kept.messageId = entry.messageId;
        for (const platform::LogField& field : entry.fields) kept.fields.emplace_back(field.name, field.value);
    }
    void takeConsole() override { consoleTaken.push_back(out.size()); }
    bool atBoot() override { return boot; }
    // --- Clock ---
    platform::CalendarDate readDate() override;
    platform::TimeOfDay readTime() override;
    platform::SetResult setDate(platform::CalendarDate date) override;
    platform::SetResult setTime(platform::TimeOfDay time) override;
    std::int64_t monotonicMilliseconds() override { return steady_; }
    platform::JudgedClock judgedClock() override {
        return hardwareAhead_ && !judgingSystem_ ? platform::JudgedClock::Hardware : platform::JudgedClock::System;
    }
    void systemClockWasSet() override { judgingSystem_ = true; }
    std::string clockNotes() override { return clockNotesText; }
    platform::CalendarDate systemClockDate() override { return date_; }
    // --- Terminal ---
    bool available() override { return terminalAvailable; }
    bool showsScreens() override { return terminalAvailable && terminalShowsScreens; }
    void present(const platform::Frame& frame) override;
    void leaveFullScreen() override { fullScreen = false; }
    platform::InputEvent readInput(int timeoutMilliseconds) override;
    void setMouseEnabled(bool enabled) override { mouseReporting = enabled; }
    void setInterruptKeys(bool enabled) override { interruptKeys = enabled; }
    void writeConsoleText(std::string_view text) override {
        if (consoleTakes()) terminalText.append(text);
    }
    void writeConsoleControl(std::string_view sequence) override {
        if (consoleTakes()) terminalText.append(sequence);
    }
    void boundOutputWaits(std::optional<int> milliseconds) override;
    bool outputCutShort() override { return outputCutShort_; }
    // --- Speaker ---
    void tone(int frequency, int hundredths) override;
    // --- History ---
    platform::HistoryReading read() override;
    std::string replace(std::string_view content) override;
    std::string name() override { return "/var/lib/calward/last-good-date"; }

private:
    bool consoleTakes();
    std::int64_t systemMilliseconds() const;  // since 1970, local
    std::int64_t hardwareMilliseconds() const;
    std::int64_t judgedMilliseconds() const;
    void setSystem(std::int64_t milliseconds);
    platform::SetResult setJudged(std::int64_t milliseconds);

    platform::CalendarDate date_{1999, 10, 5};
    std::int64_t timeOfDay_ = 12 * 3600000;      // milliseconds since midnight
    std::optional<std::int64_t> hardwareAhead_;  // hardware minus system clock, when there is one
    bool judgingSystem_ = false;                 // somebody set the system clock: it is judged
    std::int64_t steady_ = 1000000;
    std::deque<ScriptStep> script_;
    bool outputCutShort_ = false;
    platform::Frame frame_{};
};

// Resets every piece of program state between in-process runs and installs the machine.
void resetProgramState(SimulatedPlatform& machine);

}  // namespace calward::testing
