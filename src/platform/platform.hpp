// The seam between the program and its machine: everything the program asks of the
// operating system, the terminal and the speaker goes through these few interfaces.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/console_controls.hpp"
#include "platform/locale_codeset.hpp"

namespace calward::platform {

struct OsVersion {
    int major = 0;
    int minor = 0;  // two digits: 3.30 is {3, 30}
};

// Local calendar fields, as the clock reports them (no range checks).
struct CalendarDate {
    int year = 0;
    int month = 0;
    int day = 0;
};

struct TimeOfDay {
    int hour = 0;
    int minute = 0;
    int second = 0;
    int hundredths = 0;
};

// Severities of the system log, numbered as syslog numbers them.
enum class LogPriority { Error = 3, Warning = 4, Notice = 5, Info = 6 };

// A field of a log entry beside its text, named as the journal names fields ("CALWARD_DATE").
struct LogField {
    std::string_view name;
    std::string_view value;
};

// The run's record as a journal keeps it: the line's text, and apart from it what a query
// needs. A plain system log takes the text alone.
struct LogEntry {
    LogPriority priority = LogPriority::Info;
    std::string_view message;
    std::string_view messageId;  // 32 lower-case hex digits, fixed for the kind of entry; empty: none
    std::span<const LogField> fields;
};

// Operating-system services other than the clock.
class System {
public:
    virtual ~System() = default;
    virtual OsVersion osVersion() = 0;
    // argv[1..] joined with single blanks, our own options already removed.
    virtual std::string commandTail() = 0;
    // Empty when the variable is not set.
    virtual std::string environment(std::string_view name) = 0;
    // Raw bytes to standard output (CP437 text is converted by the implementation).
    virtual void writeStandardOutput(std::string_view bytes) = 0;
    virtual bool standardOutputIsTerminal() = 0;
    virtual ConsoleStyle standardOutputStyle() {
        return standardOutputIsTerminal() ? ConsoleStyle::Colour : ConsoleStyle::Plain;
    }
    // The character set standard output takes console text in; unless said otherwise, code
    // page 437 as it is.
    virtual Codeset standardOutputCodeset() { return Codeset::CodePage437; }
    // Console text already in that character set (made ahead of time), written as it is.
    virtual void writeStandardOutputInCodeset(std::string_view bytes) { writeStandardOutput(bytes); }
    // Terminal control sequences to standard output, byte for byte, never converted like console text.
    virtual void writeStandardOutputControl(std::string_view sequence) { writeStandardOutput(sequence); }
    // Console text's pen (a PC attribute; none: the terminal's own colours) and cursor moves, as
    // far as standard output shows them: a file takes none.
    void writeStandardOutputPen(std::optional<std::uint8_t> attribute) {
        writeStandardOutputControlIfAny(consolePen(standardOutputStyle(), attribute));
    }
    void moveStandardOutputCursor(ConsoleMove move, int count = 1) {
        writeStandardOutputControlIfAny(consoleMove(standardOutputStyle(), move, count));
    }
    // Standard error, for our own usage messages and notes (UTF-8/ASCII).
    virtual void writeStandardError(std::string_view text) = 0;
    virtual void setExitCode(int code) = 0;
    // How long the date alarm waits for its key, in seconds; none: until a key comes.
    virtual std::optional<int> alarmTimeoutSeconds() = 0;
    // One line to the system log (the journal reads it). Never fails and never waits: with
    // no log to take it, nothing happens.
    virtual void writeSystemLog(LogPriority priority, std::string_view text) = 0;
    // The same for an entry with fields of its own; where the log keeps no fields, its text.
    virtual void writeLogEntry(const LogEntry& entry) { writeSystemLog(entry.priority, entry.message); }
    // The alarm is about to show: at boot, what else holds the console (a splash, the init
    // system's status lines) is put out of its way until the run ends.
    virtual void takeConsole() {}
    // Run as the boot's guard (--boot): nobody may be there, so nothing but the alarm waits for
    // a key, and a notice of the program's own options is a line, never a dialog.
    virtual bool atBoot() { return false; }

private:
    void writeStandardOutputControlIfAny(const std::string& sequence) {
        if (!sequence.empty()) writeStandardOutputControl(sequence);
    }
};

// What became of a setting of the clock.
enum class SetOutcome {
    Done,                     // the clock holds it (and the hardware clock too, where there is one)
    Refused,                  // fields the clock does not take; nothing changed
    NoSuchLocalTime,          // that local time is skipped that day (summer time begins); nothing changed
    NoPrivilege,              // the system refused: no privilege to set the clock; nothing changed
    SystemRefused,            // the system refused for another reason; nothing changed
    HardwareClockNotWritten,  // the system clock holds it, the hardware clock does not: lost at a restart
};

// The call the system refused, on what, and the errno it gave: for a line such as
// "RTC_SET_TIME on /dev/rtc0: Invalid argument".
struct SettingFault {
    std::string call;  // "clock_settime", "RTC_SET_TIME on /dev/rtc0", "open /dev/rtc0"
    int error = 0;     // 0 where the system gave none
};

// What became of a setting, and why the system refused it (NoPrivilege, SystemRefused,
// HardwareClockNotWritten; empty otherwise).
struct SetResult {
    // An outcome alone: nothing the system refused.
    SetResult(SetOutcome what = SetOutcome::Done, SettingFault why = {}) : outcome(what), fault(std::move(why)) {}
    SetOutcome outcome;
    SettingFault fault;
};

// The clock whose readings the program judges and shows.
enum class JudgedClock {
    System,    // the kernel's system clock: no hardware clock, or none that could be read
    Hardware,  // the battery-backed clock the machine booted with
};

// The local wall clock the program reads and sets, and a steady clock for waits.
class Clock {
public:
    virtual ~Clock() = default;
    virtual CalendarDate readDate() = 0;
    virtual TimeOfDay readTime() = 0;
    // Keep the other half (date keeps the time of day and the reverse). Anything but Done is
    // a failure, whatever a reading afterwards shows.
    virtual SetResult setDate(CalendarDate date) = 0;
    virtual SetResult setTime(TimeOfDay time) = 0;
    // Milliseconds on a clock that setting the date never moves.
    virtual std::int64_t monotonicMilliseconds() = 0;
    virtual JudgedClock judgedClock() { return JudgedClock::System; }
    // The system clock was set while the program waited: somebody's deliberate act, not the
    // boot's epoch, so it is the clock judged from now on.
    virtual void systemClockWasSet() {}
    // Lines for standard error when the hardware clock could not be taken as it stands
    // (unreadable, no date, a malformed zone setting); empty when there is nothing to say.
    virtual std::string clockNotes() { return {}; }
    // The system clock's date, whichever clock is judged.
    virtual CalendarDate systemClockDate() { return readDate(); }
};

// A clock judged, named for the system log.
constexpr std::string_view clockName(JudgedClock clock) {
    return clock == JudgedClock::Hardware ? "hardware clock" : "system clock";
}

constexpr int ScreenRows = 25;
constexpr int ScreenColumns = 80;

// One PC text cell: a code page 437 character and its attribute
// (low nibble foreground, bits 4-6 background, bit 7 blink or bright background).
struct Cell {
    std::uint8_t character = ' ';
    std::uint8_t attribute = 0x07;
    friend bool operator==(const Cell&, const Cell&) = default;
};

struct Frame {
    std::array<Cell, ScreenRows * ScreenColumns> cells{};
    int cursorRow = 1;     // 1-based
    int cursorColumn = 1;  // 1-based
    bool cursorVisible = true;
    bool blink = false;  // attribute bit 7 blinks (true) or brightens the background
    Cell& at(int row, int column) { return cells[static_cast<std::size_t>((row - 1) * ScreenColumns + (column - 1))]; }
    const Cell& at(int row, int column) const {
        return cells[static_cast<std::size_t>((row - 1) * ScreenColumns + (column - 1))];
    }
    friend bool operator==(const Frame&, const Frame&) = default;
};

struct InputEvent {
    enum class Kind {
        Timeout,  // nothing arrived within the wait
        Key,      // key holds a KeyCode
        Click,    // left button pressed at row, column (1-based)
        Closed,   // no terminal or end of input: nothing will ever arrive
        ClockSet,  // somebody set the system clock (another console, date -s, a time service)
    };
    Kind kind = Kind::Timeout;
    std::uint16_t key = 0;
    int row = 0;
    int column = 0;

    friend bool operator==(const InputEvent&, const InputEvent&) = default;
};

// The 80 x 25 text screen, keyboard and mouse.
class Terminal {
public:
    virtual ~Terminal() = default;
    // False when there is no terminal to show screens on.
    virtual bool available() = 0;
    // The terminal can show the full screens (it can move its cursor); keys may come without.
    virtual bool showsScreens() { return available(); }
    // How much of the console alarm's colours and cursor moves the terminal shows.
    virtual ConsoleStyle consoleStyle() { return showsScreens() ? ConsoleStyle::Colour : ConsoleStyle::Plain; }
    // Show the frame full-screen (entering full-screen mode on first use).
    virtual void present(const Frame& frame) = 0;
    // Leave full-screen mode and give the console back as it was.
    virtual void leaveFullScreen() = 0;
    // Wait at most timeoutMilliseconds (-1: no limit, 0: just look) for a key or click.
    virtual InputEvent readInput(int timeoutMilliseconds) = 0;
    // Whether clicks may be reported while waiting for input.
    virtual void setMouseEnabled(bool enabled) = 0;
    // On: Ctrl+C and Ctrl+\ (and SIGINT, SIGQUIT) arrive as Key::Interrupt. Off: they end the
    // program, the terminal given back.
    virtual void setInterruptKeys(bool enabled) = 0;
    // Console text (code page 437, converted like standard output) and its control sequences,
    // straight to the terminal: for what must be seen there while standard output goes elsewhere.
    virtual void writeConsoleText(std::string_view text) = 0;
    virtual void writeConsoleControl(std::string_view sequence) = 0;
    // As for standard output, as far as this terminal shows them.
    void writeConsolePen(std::optional<std::uint8_t> attribute) { writeConsoleControlIfAny(consolePen(consoleStyle(), attribute)); }
    void moveConsoleCursor(ConsoleMove move, int count = 1) {
        writeConsoleControlIfAny(consoleMove(consoleStyle(), move, count));
    }
    // A bounded wait (the date alarm's timeout): from now on no write to the console (this
    // terminal, standard output and error) waits longer than `milliseconds` for a console that
    // has stopped taking output, and what cannot be written by then is dropped. None: writes
    // wait as long as the console takes. Once output was dropped, a new bound waits no longer.
    virtual void boundOutputWaits(std::optional<int> milliseconds) { (void)milliseconds; }
    // Output was dropped since the bound was set: the console does not take it.
    virtual bool outputCutShort() { return false; }

private:
    void writeConsoleControlIfAny(const std::string& sequence) {
        if (!sequence.empty()) writeConsoleControl(sequence);
    }
};

// The PC speaker. Starts the tone and returns: tones play beside the program, one after the
// other, and one asked for while another plays follows it, at most one waiting.
class Speaker {
public:
    virtual ~Speaker() = default;
    virtual void tone(int frequency, int hundredths) = 0;
};

// What the history file held when it was read.
struct HistoryReading {
    enum class State {
        Off,         // no history is kept
        Missing,     // no file yet: the history starts with this run
        Read,        // `text` holds the file's first bytes
        Unreadable,  // `text` says why, for one line
    };
    State state = State::Off;
    std::string text;
};

// The machine's history: a small file, kept between runs, of the last date found good or set.
class History {
public:
    virtual ~History() = default;
    // Never waits: whatever sits at the place (a FIFO, a device) is read only if it is a file.
    virtual HistoryReading read() = 0;
    // The content in place of the old, whole or not at all. Empty when done, else why.
    virtual std::string replace(std::string_view content) = 0;
    // The file, for reports.
    virtual std::string name() = 0;
};

// What a run found as it took its console for the alarm.
struct RoundStart {
    // Another calward served this console while this one waited for it: the same bad date
    // is not answered twice, the clocks are judged as that one left them.
    bool servedMeanwhile = false;
    std::string server;     // who served it, for a line: "calward (pid 412)"
    bool clockSet = false;  // the system clock was set while this one waited
};

// A bad date's alarm is served by one process on every console of its round (at boot, every
// console the kernel writes to): the terminal is the console where the key came, and before
// one did, this process's own; the others are told where the date is being corrected and get
// the run's ending. Outside a round the terminal's console is the whole round.
class ConsoleRound {
public:
    virtual ~ConsoleRound() = default;
    // Just before the alarm: the round's consoles are taken, each one for this process alone.
    // Where this process's only console is served by another, waits for it.
    virtual RoundStart join() { return {}; }
    // The alarm is up everywhere: from now on the first key on any console takes the terminal
    // there (keys before it, flushed, answer nothing).
    virtual void awaitAnswer() {}
    // The terminal's console, for the words on the others and the log ("tty1"); empty alone.
    virtual std::string console() { return {}; }
    // Other consoles took part when the alarm was answered: the log names the one that answered.
    virtual bool shared() { return false; }
    // The round's consoles other than the terminal's, still there and taking output.
    virtual std::vector<Terminal*> others() { return {}; }
    // The terminal's console went away while its screens were up: the round goes back to the
    // others, whose next key takes the correction. False when none is left.
    virtual bool answerAgain() { return false; }
};

struct Platform {
    System* system = nullptr;
    Clock* clock = nullptr;
    Terminal* terminal = nullptr;
    Speaker* speaker = nullptr;
    History* history = nullptr;  // none: no history is kept
    ConsoleRound* round = nullptr;  // none: this console alone
};

// Installed once by main.cpp, or by a test before start-up.
void install(const Platform& platform);
System& system();
Clock& clock();
Terminal& terminal();
Speaker& speaker();
// The installed history, or one that is off.
History& history();
// The installed round, or this console alone.
ConsoleRound& round();

}  // namespace calward::platform
