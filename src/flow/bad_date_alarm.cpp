#include "flow/bad_date_alarm.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/history_rules.hpp"
#include "core/machine_history.hpp"
#include "core/program_settings.hpp"
#include "correction/date_correction.hpp"
#include "correction/setting_refusal.hpp"
#include "flow/console_lines.hpp"
#include "flow/console_output.hpp"
#include "flow/date_test.hpp"
#include "flow/override_notices.hpp"
#include "flow/run_record.hpp"
#include "platform/platform.hpp"
#include "ui/dialog_lines.hpp"
#include "ui/dialogs.hpp"
#include "ui/main_screen.hpp"
#include "ui/screen_layer.hpp"
#include "values/pictures.hpp"
#include "values/system_clock.hpp"
#include "values/text.hpp"

namespace calward {
namespace {

using platform::ConsoleMove;
using platform::ConsoleStyle;

// The alarm's colours: blinking light red on black for its first line, light red for the rest;
// given back, the console's own light grey on black, never the terminal's defaults (black on
// white on many an xterm). Each console shows as much of them as it can.
constexpr std::uint8_t BlinkingLightRed = 0x8C;
constexpr std::uint8_t LightRed = 0x0C;
constexpr std::uint8_t LightGrey = 0x07;
constexpr int AlarmRows = 5;  // row 20 of 25: five rows above the bottom, whatever the height

void alarmTones() {
    sound(800, 50);
    sound(400, 50);
}

bool windowsActive() { return !clip(platform::system().environment("windir")).empty(); }

// The date the clock gives, or word that it gives none (a hardware clock with no reading):
// the picture would show only blanks and a comma.
std::string dateRead() {
    const CivilDate today = readClockDate();
    if (today == CivilDate{}) return "no date read";
    return clip(formatDate(today, "D4"));
}

std::array<std::string, 5> alarmLines() {
    const ProgramSettingsRecord& s = ProgramSettings;
    return {
        "  --[ WARNING: BIOS date NOT within acceptable parameters: " + dateRead(),
        "  --[      A date other than the years " + s.LowerYearLimit + "-" + s.UpperYearLimit + " was reported! ",
        "  --[      CALWARD program will now run unless [ESC] key is pressed to Exit...",
        "",
        " Press any key to run CALWARD to correct the date, or press [ESC] to Exit...",
    };
}

// One place the alarm is written: standard output, or the terminal itself when standard output
// is a file or a pipe, since the key is awaited there. Each takes as much of the colours and
// cursor moves as it can show.
struct AlarmDestination {
    bool terminal = false;  // the terminal, not standard output
    ConsoleStyle style = ConsoleStyle::Plain;

    void pen(std::optional<std::uint8_t> attribute) const {
        if (terminal) {
            platform::terminal().writeConsolePen(attribute);
        } else {
            platform::system().writeStandardOutputPen(attribute);
        }
    }
    void move(ConsoleMove where, int count = 1) const {
        if (terminal) {
            platform::terminal().moveConsoleCursor(where, count);
        } else {
            platform::system().moveStandardOutputCursor(where, count);
        }
    }
    void text(std::string_view line) const {
        if (terminal) {
            platform::terminal().writeConsoleText(line);
        } else {
            writeConsole(line);
        }
    }
};

struct AlarmOutput {
    AlarmDestination standardOutput;
    std::optional<AlarmDestination> mirror;

    template <typename Write>
    void each(Write write) const {
        write(standardOutput);
        if (mirror) write(*mirror);
    }
};

AlarmOutput alarmOutput() {
    AlarmOutput output;
    output.standardOutput.style = platform::system().standardOutputStyle();
    if (!platform::system().standardOutputIsTerminal() && platform::terminal().available()) {
        output.mirror = AlarmDestination{true, platform::terminal().consoleStyle()};
    }
    return output;
}

// What a terminal without background-colour erase is given as blanks, to the picture's width.
int cellsToRowEnd(std::string_view line) {
    return std::max(platform::ScreenColumns - static_cast<int>(line.size()), 0);
}

// Each line's rest is erased in its colour, as the painted rows are.
void writeAlarmLines(const AlarmOutput& output, const std::array<std::string, 5>& lines) {
    output.each([&](const AlarmDestination& to) {
        to.move(ConsoleMove::RowsAboveBottom, AlarmRows);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            to.pen(i == 0 ? BlinkingLightRed : LightRed);
            to.text(lines[i]);
            to.move(ConsoleMove::EraseRowRest, cellsToRowEnd(lines[i]));
            to.pen(std::nullopt);
            to.text("\r\n");
        }
    });
}

// Escape: the red and the blinking go, the text stays.
void takeColourOffAlarm(const AlarmOutput& output, const std::array<std::string, 5>& lines) {
    setConsoleColour(0x07);
    paintArea(0, 0, 0, 0);
    output.each([&](const AlarmDestination& to) {
        if (to.style == ConsoleStyle::Plain) return;  // it holds the plain text already
        to.move(ConsoleMove::RowsUp, AlarmRows);
        to.pen(LightGrey);
        for (const std::string& line : lines) {
            to.move(ConsoleMove::EraseRow, platform::ScreenColumns);
            to.text(line + "\r\n");
        }
    });
}

// What follows the program's last line is the shell's, in the terminal's own colours.
void endConsolePen(const AlarmOutput& output) {
    output.each([](const AlarmDestination& to) { to.pen(std::nullopt); });
}

enum class AlarmAnswer {
    AnyOtherKey,
    Escape,
    NoTerminal,
    TimedOut,
    NoScreens,
    DateGoodMeanwhile,  // answered, the clock good by then
    ClockSetMeanwhile,  // not answered: somebody set the clock good while the alarm waited
    AnsweredElsewhere,  // another console of the boot's round answered first
};

// How often a console of the boot's round looks at what the others have done.
constexpr int RoundLookMilliseconds = 250;

// A member of the boot's round, whose other consoles may answer first.
bool inRound() { return !platform::round().console().empty(); }

bool answeredElsewhere() { return platform::round().news().state != platform::RoundNews::State::Waiting; }

constexpr int MillisecondsPerSecond = 1000;

std::optional<int> alarmTimeoutMilliseconds() {
    const std::optional<int> seconds = platform::system().alarmTimeoutSeconds();
    if (!seconds) return std::nullopt;
    return *seconds * MillisecondsPerSecond;
}

// An unwatched machine may bound the wait; a key that answers in time counts as ever. Ctrl+C
// (or Ctrl+\) is Escape here. A console that stopped taking the alarm (XOFF, a serial line
// with nobody on it) has had the whole bound already.
AlarmAnswer waitForAlarmAnswer() {
    const std::optional<int> timeout = alarmTimeoutMilliseconds();
    if (timeout && platform::terminal().outputCutShort()) return AlarmAnswer::TimedOut;
    // The bound starts again with the wait, as the wait itself does.
    platform::terminal().boundOutputWaits(timeout);
    const std::int64_t deadline = platform::clock().monotonicMilliseconds() + timeout.value_or(0);
    const bool round = inRound();
    for (;;) {
        const int left = timeout ? static_cast<int>(std::max<std::int64_t>(
                                       deadline - platform::clock().monotonicMilliseconds(), 0))
                                 : -1;
        const int wait = round && (left < 0 || left > RoundLookMilliseconds) ? RoundLookMilliseconds : left;
        const Wake wake = waitForKeystrokeOrClockSet(wait);
        if (round && answeredElsewhere()) return AlarmAnswer::AnsweredElsewhere;
        if (wake == Wake::Timeout && wait == left) return AlarmAnswer::TimedOut;
        if (wake == Wake::Keystroke) break;
        // Somebody set the clock (another console, date -s, a time service): judged now.
        if (wake == Wake::ClockSet && ProgramSettings.DemoMode != 1 && dateIsGood()) {
            return AlarmAnswer::ClockSetMeanwhile;
        }
    }
    waitKey();
    if (lastKeyCode() != Key::Escape && lastKeyCode() != Key::Interrupt) {
        return platform::terminal().showsScreens() ? AlarmAnswer::AnyOtherKey : AlarmAnswer::NoScreens;
    }
    return inputClosed() ? AlarmAnswer::NoTerminal : AlarmAnswer::Escape;
}

// The clock somebody set is kept as a correction is: the hardware clock written from it, so that
// the next boot finds it too. Empty when it was; else why not, naming the call the system refused.
std::string keepClockSet() {
    const platform::SetResult kept = platform::clock().setDate(platform::clock().readDate());
    if (kept.outcome == platform::SetOutcome::Done) return {};
    noteHardwareClockFault(kept.fault);
    std::string why = "hardware clock not written from it, so the date will not survive a restart";
    if (const std::string fault = settingFaultText(kept.fault); !fault.empty()) why += " (" + fault + ")";
    return why;
}

// `waited`: "the alarm", "the correction screen".
void tellClockSetNotKept(std::string_view waited, std::string_view notKept) {
    if (notKept.empty()) return;
    platform::system().writeStandardError("calward: the system clock set to " +
                                          isoDate(civilDateOf(platform::clock().readDate())) + " while " +
                                          std::string(waited) + " waited: " + std::string(notKept) + "\n");
}

// The log line, and the line on standard error where there is more to say than the log has.
// `notKept`: why the hardware clock did not take a clock set meanwhile.
void sayHowTheAlarmEnded(AlarmAnswer answer, const Judgement& judged, std::string_view notKept) {
    if (answer == AlarmAnswer::DateGoodMeanwhile) {
        recordRun(RunEnd::DateGoodMeanwhile, judged);
    } else if (answer == AlarmAnswer::ClockSetMeanwhile) {
        recordRun(RunEnd::ClockSetMeanwhile, judged, notKept);
        tellClockSetNotKept("the alarm", notKept);
    } else if (answer == AlarmAnswer::Escape) {
        recordRun(RunEnd::Escape, judged);
    } else if (answer == AlarmAnswer::NoTerminal) {
        recordRun(RunEnd::NoTerminal, judged);
        platform::system().writeStandardError(
            "calward: no terminal to answer the date alarm; ending as if Escape had been pressed\n");
    } else if (answer == AlarmAnswer::TimedOut) {
        recordRun(RunEnd::TimedOut, judged);
        const int seconds = *platform::system().alarmTimeoutSeconds();
        platform::system().writeStandardError("calward: no key answered the date alarm within " + longToText(seconds) +
                                              (seconds == 1 ? " second" : " seconds") +
                                              "; ending as if Escape had been pressed\n");
    } else if (answer == AlarmAnswer::NoScreens) {
        recordRun(RunEnd::NoScreens, judged);
        platform::system().writeStandardError(
            "calward: this terminal cannot show the correction screen; ending as if Escape had been pressed\n");
    }
}

// The good-date road's closing: today as the clock now holds it, not as it was judged at the start.
void writeGoodDateBannerNow() {
    TodayText = substring(formatDate(readClockDate(), "D4"), 1, 18);
    writeGoodDateBanner();
}

// The round's answer as this console took it.
platform::AnswerKind answerKindOf(AlarmAnswer answer) {
    switch (answer) {
        case AlarmAnswer::AnyOtherKey: return platform::AnswerKind::Correcting;
        case AlarmAnswer::TimedOut: return platform::AnswerKind::TimedOut;
        case AlarmAnswer::DateGoodMeanwhile:
        case AlarmAnswer::ClockSetMeanwhile: return platform::AnswerKind::ClockGood;
        default: return platform::AnswerKind::Escaped;
    }
}

// What a console of the round says once another one has answered: one line, within 80
// columns for any console's name.
std::string roundWords(const platform::RoundNews& news) {
    switch (news.how) {
        case platform::AnswerKind::Correcting:
            return "  --[ The date is being corrected on " + news.console + ": this console waits for it...";
        case platform::AnswerKind::Escaped:
            return "  --[ Answered on " + news.console + " with [ESC]: the date stays as it is.";
        case platform::AnswerKind::TimedOut:
            return "  --[ No key answered the alarm on any console in time.";
        case platform::AnswerKind::ClockGood: break;
    }
    return "  --[ The clock was set meanwhile (seen on " + news.console + "): its date is good.";
}

// The alarm shown on this console, for the words that replace it.
struct ShownAlarm {
    AlarmOutput output;
    std::array<std::string, 5> lines;
};

// The alarm's rows give way to one line in the console's colours; where the console cannot
// move its cursor the line follows the alarm.
void replaceAlarm(const ShownAlarm& shown, const std::string& words) {
    setConsoleColour(0x07);
    paintArea(0, 0, 0, 0);
    shown.output.each([&](const AlarmDestination& to) {
        if (to.style == ConsoleStyle::Plain) {
            to.text(words + "\r\n");
            return;
        }
        to.move(ConsoleMove::RowsUp, AlarmRows);
        to.pen(LightGrey);
        for (std::size_t i = 0; i < shown.lines.size(); ++i) {
            to.move(ConsoleMove::EraseRow, platform::ScreenColumns);
            to.text((i == 0 ? words : std::string()) + "\r\n");
        }
    });
}

// Another console answered for the round: this one tells where, and ends as the clock stands
// once that console is done. It logs nothing and writes neither clock nor history: the
// console that answered does.
void followRound(const std::optional<ShownAlarm>& shown) {
    platform::RoundNews news = platform::round().news();
    bool told = false;
    for (;;) {
        if (shown && !told && news.state != platform::RoundNews::State::Waiting) {
            replaceAlarm(*shown, roundWords(news));
            told = true;
        }
        if (news.state == platform::RoundNews::State::Ended) break;
        waitForKeystrokeOrClockSet(RoundLookMilliseconds);
        if (inputClosed()) {  // this console went away: its part ends, the round goes on
            platform::system().setExitCode(1);
            return;
        }
        FlushKeyboard();  // the correction is the other console's
        news = platform::round().news();
    }
    if (news.clockSet) platform::clock().systemClockWasSet();
    const bool good = ProgramSettings.DemoMode != 1 && dateIsGood();
    if (shown) {
        if (good) {
            writeGoodDateBannerNow();
        } else {
            writeClosingBox();
        }
        endConsolePen(shown->output);
    }
    disableBlink();
    // The hardware clock that refused the date set there is this console's fault too.
    platform::system().setExitCode(good && !news.hardwareClockRefused ? 0 : 1);
}

// The five lines on the console's bottom rows, in the alarm's colours, and its two tones.
void showAlarm(const ShownAlarm& shown) {
    writeEmptyConsoleLines(5);  // scrolls the console up
    if (shown.output.mirror) shown.output.mirror->text("\r\n\r\n\r\n\r\n\r\n");
    enableBlink();
    setConsoleColour(0x8C);
    paintArea(20, 1, 1, 80);
    setConsoleColour(0x0C);
    paintArea(21, 1, 4, 80);
    setCursor(20, 1);
    writeAlarmLines(shown.output, shown.lines);

    FlushKeyboard();  // a key pressed before the alarm showed must not answer it
    if (!platform::terminal().outputCutShort()) alarmTones();  // else the time is up already
}

// Answered here for the round, by anything but a key that leads to the correction.
void endAlarm(AlarmAnswer answer, const ShownAlarm& shown, const Judgement& judged) {
    const std::string notKept = answer == AlarmAnswer::ClockSetMeanwhile ? keepClockSet() : std::string();
    platform::round().tellOutcome(answer == AlarmAnswer::ClockSetMeanwhile, !notKept.empty());
    // The alarm's rows are written again where they stand before anything else goes out: a
    // line on standard error, often the same terminal, would move them one row.
    takeColourOffAlarm(shown.output, shown.lines);
    sayHowTheAlarmEnded(answer, judged, notKept);
    const bool goodInTheEnd = answer == AlarmAnswer::DateGoodMeanwhile || answer == AlarmAnswer::ClockSetMeanwhile;
    if (goodInTheEnd) {
        RecordInHistory(civilDateOf(platform::clock().readDate()), HistoryEvent::GoodJudgement);
        writeGoodDateBannerNow();
    } else {
        writeClosingBox();
    }
    endConsolePen(shown.output);
    disableBlink();
    // The system clock is good for this boot, but a hardware clock still wrong is the fault
    // come back at the next one: not a success.
    platform::system().setExitCode(goodInTheEnd && notKept.empty() ? 0 : 1);
}

// True when the alarm was answered by a key other than Escape and the correction can be shown.
bool runConsoleAlarm(const Judgement& judged) {
    // Another process of the round may show the alarm here already: this one only follows.
    const bool shownHere = platform::round().join();
    platform::system().takeConsole();  // nothing else may cover the alarm or the screens
    if (!shownHere) {
        followRound(std::nullopt);
        return false;
    }
    const ShownAlarm shown{alarmOutput(), alarmLines()};
    takeInterruptsAsKeys();
    // A bounded wait is bounded whatever the console does: writing the alarm waits no longer.
    platform::terminal().boundOutputWaits(alarmTimeoutMilliseconds());
    showAlarm(shown);

    AlarmAnswer answer = waitForAlarmAnswer();
    // A console gone from a round ends its own part: the others still wait for an answer.
    if (answer == AlarmAnswer::NoTerminal && platform::round().shared()) {
        platform::system().setExitCode(1);
        return false;
    }
    if (answer == AlarmAnswer::AnsweredElsewhere || !platform::round().claimAnswer(answerKindOf(answer))) {
        platform::terminal().boundOutputWaits(std::nullopt);
        followRound(shown);
        return false;
    }
    if (answer == AlarmAnswer::AnyOtherKey) {
        // Someone is there: the screens wait for the console as it goes.
        platform::terminal().boundOutputWaits(std::nullopt);
        // Judged again: the clock may have moved into the limits while the alarm waited (the
        // year turned, a time service or another console set it). Nothing is left to correct.
        if (ProgramSettings.DemoMode == 1 || !dateIsGood()) return true;
        answer = AlarmAnswer::DateGoodMeanwhile;
    }
    endAlarm(answer, shown, judged);
    return false;
}

void ShowDateErrorNote() {
    DialogLine1 = "This program was started by a system date error!";
    DialogLine2 = "The date may be invalid.  CALWARD will provide";
    DialogLine3 = "possible explanations, and help you reset the date.";
    showMessage("", true, "Date Error: " + dateRead());
}

void ShowNavigationNote() {
    DialogLine1 = "Press the [TAB] or arrow keys to move the";
    DialogLine2 = "selector from one field or button to another.";
    DialogLine3 = "Press the [ENTER] key to \"PRESS\" a button.";
    showMessage("", true, "Navigation Note:");
}

void showStartUpNotes() {
    ShowLowerOverrideNotice();
    ShowUpperOverrideNotice();
    ShowDateErrorNote();
    ShowNavigationNote();
}

// Under Windows: true when the user chose to leave without correcting the date.
bool windowsUserLeaves(MainLocals& locals) {
    mouseOff();
    locals.MouseNotice = centerText("Mouse disabled in current Window!", 35);
    displayFields(0, 0);  // the notice, white on red at row 6
    alarmTones();
    showStartUpNotes();
    if (askQuestion("Microsoft Windows(tm) is currently active!  It is recommended to EXIT, shut down Windows, and run "
                    "CALWARD from DOS.  Do you want to EXIT CALWARD now?",
                    false, "WARNING: Windows Active! Exit?") == 1) {
        FlushKeyboard();
        return true;
    }
    if (askQuestion("NOTE: It is possible to run more than one copy of this program in Windows(tm).  You may need to "
                    "[ALT]-[TAB] to close extra copies later!",
                    false, "NOTE: Copies may be running!", "C&ontinue", "E&xplain", 1) == 0) {
        showMessage(
            "Windows(tm) is a multi-tasking environment that may allow the same program to run in more than "
            "one \"window.\" [ALT]-[TAB] switches between windows.",
            false, "Explain: Copies may be running!");
    }
    return false;
}

// Kept as a correction is, the hardware clock written from it, and the run ends as a good date;
// a hardware clock that refuses it is told, and the run is no success.
void endWithClockSetAtScreens(const Judgement& judged) {
    const std::string notKept = keepClockSet();
    recordRun(RunEnd::ClockSetAtScreens, judged, notKept);
    tellClockSetNotKept("the correction screen", notKept);
    RecordInHistory(civilDateOf(platform::clock().readDate()), HistoryEvent::GoodJudgement);
    platform::round().tellOutcome(true, !notKept.empty());
    writeGoodDateBannerNow();
    disableBlink();
    platform::system().setExitCode(notKept.empty() ? 0 : 1);
}

}  // namespace

void runBadDateAlarm(MainLocals& locals, const Judgement& judged) {
    // The backdrop exists from here on and stays unseen until the correction path opens it.
    ScreenHandle mainScreen = instantiateScreen(MainScreen());
    bindVariables(mainScreen, mainScreenBindings(locals));

    if (!runConsoleAlarm(judged)) return;

    ProgramSettings.NoticePause.clear();  // from now on in-effect notices wait for their Ok button
    // Somebody sets the clock good meanwhile (date -s, a time service): nothing is left to correct.
    endScreensOnClockSet([] { return ProgramSettings.DemoMode != 1 && dateIsGood(); });
    openScreen(mainScreen);
    setConsoleColour(std::nullopt);
    enableBlink();
    displayFields(0, 0);
    FlushKeyboard();

    bool correct = true;
    if (windowsActive()) {
        correct = !windowsUserLeaves(locals);
    } else {
        hideFields(MainScreenField::MouseNotice, MainScreenField::MouseNotice);  // no empty red bar
        showStartUpNotes();
    }
    if (correct) {
        DateCorrection();
        setConsoleColour(0x07);
        blankArea(0, 0, 0, 0);
    }

    closeScreen(mainScreen);
    releaseScreen(mainScreen);
    // After the screens are gone, so that it lands on the console and not on the full screen: the
    // correction ends on a console cleared in its colours.
    if (correct) {
        platform::system().writeStandardOutputPen(LightGrey);
        platform::system().moveStandardOutputCursor(ConsoleMove::ClearScreen);
    }
    writeConsole("\r\n\r");
    if (correct) platform::system().writeStandardOutputPen(std::nullopt);
    if (screensEndedByClockSet()) {
        endWithClockSetAtScreens(judged);
        return;
    }
    recordRun(correct ? RunEnd::CorrectionLeft : RunEnd::WindowsLeft, judged);
    // Now that no screen is up that standard error could write over.
    for (const std::string& reason : settingRefusals()) platform::system().writeStandardError("calward: " + reason + "\n");
    // The round's other consoles end now, as the clocks stand.
    platform::round().tellOutcome(clockSetThisRun(), hardwareClockMissedThisRun());
    // A boot script acts on this: success only when the date is good in the end.
    platform::system().setExitCode(dateIsGood() ? 0 : 1);
}

}  // namespace calward
