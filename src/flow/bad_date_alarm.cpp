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

// One place the alarm is written: standard output, or a console of its own (the terminal when
// standard output is a file or a pipe, since the key is awaited there; another console of the
// round). Each takes as much of the colours and cursor moves as it can show.
struct AlarmDestination {
    platform::Terminal* console = nullptr;  // none: standard output

    ConsoleStyle style() const {
        return console != nullptr ? console->consoleStyle() : platform::system().standardOutputStyle();
    }
    void pen(std::optional<std::uint8_t> attribute) const {
        if (console != nullptr) {
            console->writeConsolePen(attribute);
        } else {
            platform::system().writeStandardOutputPen(attribute);
        }
    }
    void move(ConsoleMove where, int count = 1) const {
        if (console != nullptr) {
            console->moveConsoleCursor(where, count);
        } else {
            platform::system().moveStandardOutputCursor(where, count);
        }
    }
    void text(std::string_view line) const {
        if (console != nullptr) {
            console->writeConsoleText(line);
        } else {
            writeConsole(line);
        }
    }
};

// The answering console's places (before an answer, this process's own): standard output, and
// the terminal where standard output is not one.
template <typename Write>
void forEachAnsweringPlace(Write write) {
    write(AlarmDestination{});
    if (!platform::system().standardOutputIsTerminal() && platform::terminal().available()) {
        write(AlarmDestination{&platform::terminal()});
    }
}

// The round's other consoles, as they are now: one that went away or stopped is no more among them.
template <typename Write>
void forEachOtherConsole(Write write) {
    for (platform::Terminal* other : platform::round().others()) write(AlarmDestination{other});
}

template <typename Write>
void forEachAlarmPlace(Write write) {
    forEachAnsweringPlace(write);
    forEachOtherConsole(write);
}

using AlarmLines = std::array<std::string, 5>;

// What a terminal without background-colour erase is given as blanks, to the picture's width.
int cellsToRowEnd(std::string_view line) {
    return std::max(platform::ScreenColumns - static_cast<int>(line.size()), 0);
}

// Each line's rest is erased in its colour, as the painted rows are.
void writeAlarmLines(const AlarmDestination& to, const AlarmLines& lines) {
    to.move(ConsoleMove::RowsAboveBottom, AlarmRows);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        to.pen(i == 0 ? BlinkingLightRed : LightRed);
        to.text(lines[i]);
        to.move(ConsoleMove::EraseRowRest, cellsToRowEnd(lines[i]));
        to.pen(std::nullopt);
        to.text("\r\n");
    }
}

// Escape: the red and the blinking go, the text stays.
void takeColourOffAlarm(const AlarmLines& lines) {
    setConsoleColour(0x07);
    paintArea(0, 0, 0, 0);
    forEachAnsweringPlace([&](const AlarmDestination& to) {
        if (to.style() == ConsoleStyle::Plain) return;  // it holds the plain text already
        to.move(ConsoleMove::RowsUp, AlarmRows);
        to.pen(LightGrey);
        for (const std::string& line : lines) {
            to.move(ConsoleMove::EraseRow, platform::ScreenColumns);
            to.text(line + "\r\n");
        }
    });
}

// What follows the program's last line is the shell's, in the terminal's own colours.
void endConsolePen() {
    forEachAnsweringPlace([](const AlarmDestination& to) { to.pen(std::nullopt); });
}

enum class AlarmAnswer {
    AnyOtherKey,
    Escape,
    NoTerminal,
    TimedOut,
    NoScreens,
    DateGoodMeanwhile,  // answered, the clock good by then
    ClockSetMeanwhile,  // not answered: somebody set the clock good while the alarm waited
};

constexpr int MillisecondsPerSecond = 1000;

std::optional<int> alarmTimeoutMilliseconds() {
    const std::optional<int> seconds = platform::system().alarmTimeoutSeconds();
    if (!seconds) return std::nullopt;
    return *seconds * MillisecondsPerSecond;
}

// An unwatched machine may bound the wait; a key that answers in time counts as ever. Ctrl+C
// (or Ctrl+\) is Escape here. A console that stopped taking the alarm (XOFF, a serial line
// with nobody on it) has had the whole bound already; in a round it is dropped and the others
// wait on.
AlarmAnswer waitForAlarmAnswer() {
    const std::optional<int> timeout = alarmTimeoutMilliseconds();
    platform::round().awaitAnswer();
    if (timeout && platform::terminal().outputCutShort()) return AlarmAnswer::TimedOut;
    // The bound starts again with the wait, as the wait itself does.
    platform::terminal().boundOutputWaits(timeout);
    const std::int64_t deadline = platform::clock().monotonicMilliseconds() + timeout.value_or(0);
    for (;;) {
        const int left = timeout ? static_cast<int>(std::max<std::int64_t>(
                                       deadline - platform::clock().monotonicMilliseconds(), 0))
                                 : -1;
        const Wake wake = waitForKeystrokeOrClockSet(left);
        if (wake == Wake::Timeout) return AlarmAnswer::TimedOut;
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

// What the round's other consoles say once one has answered: one line, within 80 columns for
// any console's name.
std::string roundWords(AlarmAnswer answer) {
    const std::string console = platform::round().console();
    switch (answer) {
        case AlarmAnswer::AnyOtherKey:
            return "  --[ The date is being corrected on " + console + ": this console waits for it...";
        case AlarmAnswer::TimedOut: return "  --[ No key answered the alarm on any console in time.";
        case AlarmAnswer::DateGoodMeanwhile:
        case AlarmAnswer::ClockSetMeanwhile:
            return "  --[ The clock was set meanwhile (seen on " + console + "): its date is good.";
        default: break;
    }
    return "  --[ Answered on " + console + " with [ESC]: the date stays as it is.";
}

// On the other consoles the alarm's rows give way to one line in the console's colours; where
// a console cannot move its cursor the line follows the alarm.
void tellOtherConsoles(AlarmAnswer answer) {
    const std::string words = roundWords(answer);
    forEachOtherConsole([&](const AlarmDestination& to) {
        if (to.style() == ConsoleStyle::Plain) {
            to.text(words + "\r\n");
            return;
        }
        to.move(ConsoleMove::RowsUp, AlarmRows);
        to.pen(LightGrey);
        for (int i = 0; i < AlarmRows; ++i) {
            to.move(ConsoleMove::EraseRow, platform::ScreenColumns);
            to.text((i == 0 ? words : std::string()) + "\r\n");
        }
    });
}

// The other consoles end as the answering one does: the banner for a date good now (which the
// answering console has just written), the closing box otherwise.
void endOtherConsoles(bool good) {
    if (good) TodayText = substring(formatDate(readClockDate(), "D4"), 1, 18);
    const std::string text = good ? goodDateBannerText() : closingBoxText();
    forEachOtherConsole([&](const AlarmDestination& to) {
        to.text(text);
        to.pen(std::nullopt);
    });
}

// The five lines on every console's bottom rows, in the alarm's colours, and its two tones.
// The answering console first: another that is slow to take them holds nobody's alarm but its
// own, and a key on this one is read from the moment its alarm shows.
void showAlarm(const AlarmLines& lines) {
    enableBlink();
    setConsoleColour(0x8C);
    paintArea(20, 1, 1, 80);
    setConsoleColour(0x0C);
    paintArea(21, 1, 4, 80);
    setCursor(20, 1);
    const auto show = [&](const AlarmDestination& to) {
        if (to.console == nullptr) {
            writeEmptyConsoleLines(5);  // scrolls the console up
        } else {
            to.text("\r\n\r\n\r\n\r\n\r\n");
        }
        writeAlarmLines(to, lines);
    };
    forEachAnsweringPlace(show);
    FlushKeyboard();  // a key pressed before the alarm showed must not answer it
    forEachOtherConsole(show);
    if (!platform::terminal().outputCutShort()) alarmTones();  // else the time is up already
}

// Answered for the round, by anything but a key that leads to the correction.
void endAlarm(AlarmAnswer answer, const AlarmLines& lines, const Judgement& judged) {
    const std::string notKept = answer == AlarmAnswer::ClockSetMeanwhile ? keepClockSet() : std::string();
    tellOtherConsoles(answer);
    // The alarm's rows are written again where they stand before anything else goes out: a
    // line on standard error, often the same terminal, would move them one row.
    takeColourOffAlarm(lines);
    sayHowTheAlarmEnded(answer, judged, notKept);
    const bool goodInTheEnd = answer == AlarmAnswer::DateGoodMeanwhile || answer == AlarmAnswer::ClockSetMeanwhile;
    if (goodInTheEnd) {
        RecordInHistory(civilDateOf(platform::clock().readDate()), HistoryEvent::GoodJudgement);
        writeGoodDateBannerNow();
    } else {
        writeClosingBox();
    }
    endOtherConsoles(goodInTheEnd);
    endConsolePen();
    disableBlink();
    // The system clock is good for this boot, but a hardware clock still wrong is the fault
    // come back at the next one: not a success.
    platform::system().setExitCode(goodInTheEnd && notKept.empty() ? 0 : 1);
}

// The alarm is up on every console of the round: true when a key other than Escape answered it
// and the correction can be shown.
bool answerAlarm(const AlarmLines& lines, const Judgement& judged) {
    AlarmAnswer answer = waitForAlarmAnswer();
    if (answer == AlarmAnswer::AnyOtherKey) {
        // Someone is there: the screens wait for the console as it goes.
        platform::terminal().boundOutputWaits(std::nullopt);
        // Judged again: the clock may have moved into the limits while the alarm waited (the
        // year turned, a time service or another console set it). Nothing is left to correct.
        if (ProgramSettings.DemoMode == 1 || !dateIsGood()) {
            tellOtherConsoles(answer);
            return true;
        }
        answer = AlarmAnswer::DateGoodMeanwhile;
    }
    endAlarm(answer, lines, judged);
    return false;
}

// This console was served by another calward while this one waited for it: nobody answers the
// same bad date twice. The clocks are judged as that one left them.
void endServedMeanwhile(const platform::RoundStart& start, const Judgement& judged) {
    if (start.clockSet) platform::clock().systemClockWasSet();
    const bool good = ProgramSettings.DemoMode != 1 && dateIsGood();
    recordServedMeanwhile(judged, start.server, good);
    if (good) {
        writeGoodDateBannerNow();
    } else {
        platform::system().writeStandardError("calward: the date alarm on this console was answered by " +
                                              start.server + "; the date is still outside the limits\n");
    }
    platform::system().setExitCode(good ? 0 : 1);
}

// True when the alarm was answered by a key other than Escape and the correction can be shown.
bool runConsoleAlarm(const Judgement& judged) {
    const platform::RoundStart start = platform::round().join();
    if (start.servedMeanwhile) {
        endServedMeanwhile(start, judged);
        return false;
    }
    platform::system().takeConsole();  // nothing else may cover the alarm or the screens
    const AlarmLines lines = alarmLines();
    takeInterruptsAsKeys();
    // A bounded wait is bounded whatever the console does: writing the alarm waits no longer.
    platform::terminal().boundOutputWaits(alarmTimeoutMilliseconds());
    showAlarm(lines);
    return answerAlarm(lines, judged);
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
    writeGoodDateBannerNow();
    endOtherConsoles(true);
    disableBlink();
    platform::system().setExitCode(notKept.empty() ? 0 : 1);
}

// The screens on the answering console, up to where they end: true when the correction ran
// (the Windows question may leave before it).
bool runCorrectionScreens(MainLocals& locals, ScreenHandle& mainScreen) {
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
    // After the screens are gone, so that it lands on the console and not on the full screen: the
    // correction ends on a console cleared in its colours.
    if (correct) {
        platform::system().writeStandardOutputPen(LightGrey);
        platform::system().moveStandardOutputCursor(ConsoleMove::ClearScreen);
    }
    writeConsole("\r\n\r");
    if (correct) platform::system().writeStandardOutputPen(std::nullopt);
    return correct;
}

enum class AfterScreens {
    Done,          // the run ends as the screens left it
    CorrectAgain,  // another console's key takes the correction there
    EndedAtAlarm,  // the alarm shown again was answered otherwise: the run has ended there
};

// The answering console went away with its screens up and the date still bad: the others of
// the round are back at the alarm, and the next key on any of them takes the correction there.
AfterScreens afterScreens(const Judgement& judged) {
    if (!inputClosed() || screensEndedByClockSet() || dateIsGood()) return AfterScreens::Done;
    const std::string gone = platform::round().console();
    if (!platform::round().answerAgain()) return AfterScreens::Done;
    noteCorrectionAbandoned(gone);
    reopenInput();
    const AlarmLines lines = alarmLines();
    platform::terminal().boundOutputWaits(alarmTimeoutMilliseconds());
    showAlarm(lines);
    return answerAlarm(lines, judged) ? AfterScreens::CorrectAgain : AfterScreens::EndedAtAlarm;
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
    bool correct = runCorrectionScreens(locals, mainScreen);
    AfterScreens after = afterScreens(judged);
    while (after == AfterScreens::CorrectAgain) {
        correct = runCorrectionScreens(locals, mainScreen);
        after = afterScreens(judged);
    }
    releaseScreen(mainScreen);
    if (after == AfterScreens::EndedAtAlarm) return;
    if (screensEndedByClockSet()) {
        endWithClockSetAtScreens(judged);
        return;
    }
    recordRun(correct ? RunEnd::CorrectionLeft : RunEnd::WindowsLeft, judged);
    // Now that no screen is up that standard error could write over.
    for (const std::string& reason : settingRefusals()) platform::system().writeStandardError("calward: " + reason + "\n");
    // The round's other consoles end now, as the clocks stand.
    endOtherConsoles(dateIsGood());
    // A boot script acts on this: success only when the date is good in the end.
    platform::system().setExitCode(dateIsGood() ? 0 : 1);
}

}  // namespace calward
