#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "flow/startup.hpp"
#include "platform/console_controls.hpp"
#include "platform/terminal_profile.hpp"
#include "platform_vt_screen.hpp"
#include "support/console_text.hpp"
#include "support/correction_run.hpp"
#include "support/simulated_platform.hpp"
#include "ui/key_codes.hpp"
#include "ui/screen_layer.hpp"

namespace calward {
namespace {

using testing::Script;
using testing::SimulatedPlatform;
using testing::start;
using testing::View;

const std::string Line3 = "  --[      CALWARD program will now run unless [ESC] key is pressed to Exit...";
const std::string Line5 = " Press any key to run CALWARD to correct the date, or press [ESC] to Exit...";
// The box is drawn with single bytes of the PC character set, not UTF-8. Each row is 79 columns
// wide: a blank, a border, 76 columns inside and a border. In the middle row 22 blanks, 34
// characters of text and 20 blanks make up the same 76, so a change to the text needs a change to
// the padding.
const std::string BoxTop = " \xDA" + std::string(76, '\xC4') + "\xBF";
const std::string BoxMiddle =
    " \xB3" + std::string(22, ' ') + "End of CALWARD Program Information" + std::string(20, ' ') + "\xB3";
const std::string BoxBottom = " \xC0" + std::string(76, '\xC4') + "\xD9";

TEST(BadDateAlarm, EscapeLeavesTheFiveLinesAndTheClosingBoxWithExitCodeOne) {
    // The tail is the command line the program gets. It is also the label on failures, so the
    // cases with an empty tail can only be told apart by the date in the compared lines.
    struct Case {
        const char* tail;
        int year, month, day;
        std::string line1, line2;
    };
    const Case cases[] = {
        {"", 1980, 1, 1, "  --[ WARNING: BIOS date NOT within acceptable parameters: January  1, 1980",
         "  --[      A date other than the years 1999-2030 was reported! "},
        {"", 2031, 1, 1, "  --[ WARNING: BIOS date NOT within acceptable parameters: January  1, 2031",
         "  --[      A date other than the years 1999-2030 was reported! "},
        {"/L:2000", 1999, 12, 31, "  --[ WARNING: BIOS date NOT within acceptable parameters: December 31, 1999",
         "  --[      A date other than the years 2000-2030 was reported! "},
        {"/U:2025", 2026, 2, 1, "  --[ WARNING: BIOS date NOT within acceptable parameters: February  1, 2026",
         "  --[      A date other than the years 1999-2025 was reported! "},
        {"/D", 2015, 6, 15, "  --[ WARNING: BIOS date NOT within acceptable parameters: June 15, 2015",
         "  --[      A date other than the years 1999-2030 was reported! "},
        // A corrupt hardware clock: beyond the day numbers, named all the same.
        {"", 2100, 1, 1, "  --[ WARNING: BIOS date NOT within acceptable parameters: January  1, 2100",
         "  --[      A date other than the years 1999-2030 was reported! "},
        {"", 1800, 12, 31, "  --[ WARNING: BIOS date NOT within acceptable parameters: December 31, 1800",
         "  --[      A date other than the years 1999-2030 was reported! "},
        {"/U:2050", 2150, 6, 1, "  --[ WARNING: BIOS date NOT within acceptable parameters: June  1, 2150",
         "  --[      A date other than the years 1999-2050 was reported! "},
    };
    for (const Case& c : cases) {
        SimulatedPlatform machine;
        start(machine, c.tail, c.year, c.month, c.day);
        Script(machine).press(Key::Escape);
        runProgram();

        // Fifteen entries: five empty lines, the five alarm lines with their blank fourth, a
        // blank, the three box rows, and a last empty entry for what follows the final line end.
        // The whole list is compared, so an extra or missing blank line fails too.
        const std::vector<std::string> expected = {"", "",    "", "",     "",        c.line1,   c.line2, Line3,
                                                   "", Line5, "", BoxTop, BoxMiddle, BoxBottom, ""};
        testing::ConsoleText text = testing::splitConsoleText(machine.out);
        EXPECT_EQ(text.lines, expected) << c.tail;
        EXPECT_EQ(text.stray, "") << c.tail;
        EXPECT_EQ(machine.exitCode, std::optional<int>(1)) << c.tail;
        EXPECT_EQ(machine.tones, (std::vector<testing::Tone>{testing::TwoToneHigh, testing::TwoToneLow})) << c.tail;
        EXPECT_EQ(machine.framesPresented, 0) << c.tail << ": no screen opens on the Escape road";
        // Escape must leave the clock alone, so no date may have been set on the machine by the
        // end of the run.
        EXPECT_TRUE(machine.dateSettings.empty()) << c.tail;
        EXPECT_EQ(machine.err, "") << c.tail;
    }
}

// Checks the screen model itself, not the bytes written: the colours must be there while the alarm
// waits and be gone from all 80 by 25 cells after Escape.
TEST(BadDateAlarm, PaintsBlinkingRedThenTakesTheColourOffTheModelOnEscape) {
    SimulatedPlatform machine;
    start(machine, "", 1980, 1, 1);
    std::vector<std::uint8_t> during;
    bool blinkDuring = false;
    // The order of the queue matters here: the callback sits before the Escape key, so it samples
    // the frame while the alarm is still waiting. Sampled after runProgram() the colours would
    // already be gone.
    machine.pause(10);
    machine.then([&] {
        for (int row = 19; row <= 25; ++row) during.push_back(videoFrame().at(row, 40).attribute);
        blinkDuring = videoFrame().blink;
    });
    machine.key(Key::Escape);
    runProgram();

    EXPECT_EQ(during, (std::vector<std::uint8_t>{0x07, 0x8C, 0x0C, 0x0C, 0x0C, 0x0C, 0x07}));
    EXPECT_TRUE(blinkDuring);
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) ASSERT_EQ(videoFrame().at(row, column).attribute, 0x07);
    }
    EXPECT_FALSE(videoFrame().blink);
}

TEST(BadDateAlarm, AKeyTypedBeforeTheAlarmDoesNotAnswerIt) {
    SimulatedPlatform machine;
    start(machine, "", 1980, 1, 1);
    // This key is queued on the machine directly, ahead of the Script's Escape. If it were taken
    // as the answer, the correction path would open and framesPresented would no longer be 0.
    machine.key('x');  // typed ahead: waiting when the alarm appears
    Script(machine).press(Key::Escape);
    runProgram();

    EXPECT_EQ(machine.exitCode, std::optional<int>(1));
    EXPECT_EQ(machine.framesPresented, 0);
    // An empty queue shows that both keys were consumed: the early one was discarded and not left
    // behind for a later wait.
    EXPECT_EQ(machine.pendingSteps(), 0u);
}

TEST(BadDateAlarm, AnyOtherKeyOpensTheCorrectionPath) {
    for (KeyCode key : {KeyCode{Key::Enter}, KeyCode{' '}, KeyCode{'x'}, KeyCode{Key::F1}}) {
        SimulatedPlatform machine;
        start(machine, "", 1980, 1, 1);
        Script script(machine);
        script.press(key).press(Key::Enter);
        runProgram();

        // The key answered the alarm on the console, and the first note followed it.
        const View* afterTheAlarm = script.after("<console>");
        ASSERT_NE(afterTheAlarm, nullptr) << key;
        EXPECT_EQ(testing::nameOf(*afterTheAlarm), "Date Error: January  1, 1980") << key;
        EXPECT_EQ(testing::countOf(machine.out, "End of CALWARD Program Information"), 0u) << key;
    }
}

TEST(BadDateAlarm, WithoutATerminalTheAlarmEndsByTheEscapeRoadAndSaysWhy) {
    SimulatedPlatform machine;
    start(machine, "", 1980, 1, 1);
    machine.terminalAvailable = false;  // and nothing scripted: every wait finds the input gone
    runProgram();

    EXPECT_EQ(machine.exitCode, std::optional<int>(1));
    EXPECT_NE(machine.out.find(BoxMiddle), std::string::npos);
    // One line end in err means one line of explanation, even though the program may find the
    // input gone at more than one wait.
    EXPECT_EQ(testing::countOf(machine.err, "\n"), 1u);
    EXPECT_NE(machine.err.find("no terminal"), std::string::npos) << machine.err;
}

TEST(BadDateAlarm, AnAlarmTimeoutEndsTheWaitAsEscapeDoesAndSaysSo) {
    struct Case {
        std::optional<int> timeout;
        int keyAfter;        // milliseconds after the alarm showed
        bool answered;       // the key opens the correction path
        std::int64_t waits;  // milliseconds the alarm waited; its tones play meanwhile
        const char* said;    // the line on standard error, empty when none
    };
    const Case cases[] = {
        {30, 29000, true, 29000, ""},
        {30, 31000, false, 30000,
         "calward: no key answered the date alarm within 30 seconds; ending as if Escape had been pressed\n"},
        {1, 1500, false, 1000,
         "calward: no key answered the date alarm within 1 second; ending as if Escape had been pressed\n"},
        {0, 10, false, 0,
         "calward: no key answered the date alarm within 0 seconds; ending as if Escape had been pressed\n"},
        {std::nullopt, 600000, true, 600000, ""},  // by default the alarm waits as long as it takes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyAfter);
        SimulatedPlatform machine;
        start(machine, "", 1980, 1, 1);
        machine.alarmTimeout = c.timeout;
        const std::int64_t started = machine.monotonicMilliseconds();
        std::int64_t answeredAt = -1;
        machine.pause(c.keyAfter);
        machine.then([&] { answeredAt = machine.monotonicMilliseconds(); });
        machine.key(Key::Enter);
        runProgram();

        if (c.answered) {
            EXPECT_EQ(answeredAt - started, c.waits);
            EXPECT_GT(machine.framesPresented, 0);
            EXPECT_EQ(machine.err, "");
        } else {
            EXPECT_EQ(answeredAt, -1) << "the key came after the program had ended";
            EXPECT_EQ(machine.monotonicMilliseconds() - started, c.waits);
            EXPECT_EQ(machine.framesPresented, 0);
            EXPECT_NE(machine.out.find(BoxMiddle), std::string::npos);
            EXPECT_EQ(machine.exitCode, std::optional<int>(1));
            EXPECT_EQ(machine.err, c.said);
        }
    }
}

// A console that takes no output (XOFF before the alarm) cannot hold a bounded wait past its
// bound: the run ends as the timeout says, at the bound, its line said and logged; unbounded,
// the alarm waits for the console as it waits for the key.
TEST(BadDateAlarm, AStoppedConsoleEndsABoundedAlarmAtItsBound) {
    struct Case {
        bool terminalOnStandardOutput;
        std::optional<int> timeout;
    };
    const Case cases[] = {{true, 2}, {false, 2}, {true, 0}, {true, std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.terminalOnStandardOutput ? "on standard output" : "on the terminal") + ", " +
                     (c.timeout ? std::to_string(*c.timeout) + " s" : "no timeout"));
        SimulatedPlatform machine;
        start(machine, "", 1980, 1, 1);
        machine.stdoutIsTerminal = c.terminalOnStandardOutput;
        machine.alarmTimeout = c.timeout;
        machine.consoleStopped = true;
        const std::int64_t started = machine.monotonicMilliseconds();
        machine.pause(60000);
        machine.key(Key::Enter);  // a key long after the bound
        runProgram();
        if (!c.timeout) {
            EXPECT_GT(machine.writesThatWouldWaitForGood, 0);
            EXPECT_GT(machine.framesPresented, 0) << "unbounded, the key still answers";
            continue;
        }
        EXPECT_EQ(machine.monotonicMilliseconds() - started, *c.timeout * 1000);
        EXPECT_EQ(machine.exitCode, std::optional<int>(1));
        EXPECT_EQ(machine.framesPresented, 0);
        EXPECT_EQ(machine.pendingSteps(), 2u) << "no key was waited for";
        EXPECT_TRUE(machine.tones.empty()) << "the time was up before the tones";
        EXPECT_NE(machine.err.find("no key answered the date alarm within"), std::string::npos);
        ASSERT_FALSE(machine.log.empty());
        EXPECT_NE(machine.log.back().text.find("no key at the alarm within"), std::string::npos);
        EXPECT_EQ(machine.out, "");
        EXPECT_EQ(machine.terminalText, "");
    }
}

// The year turns while the alarm waits (31 December 1998, the key a minute later): the date is
// judged again when the key comes, and a date now good is not offered for correction.
TEST(BadDateAlarm, ADateThatBecameGoodWhileTheAlarmWaitedEndsAsAGoodDate) {
    struct Case {
        const char* tail;
        bool corrects;  // the correction path opens all the same
    };
    const Case cases[] = {{"", false}, {"/D", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tail);
        SimulatedPlatform machine;
        start(machine, c.tail, 1998, 12, 31, 23, 59);
        machine.pause(61000);
        machine.key(Key::Enter);
        runProgram();
        if (c.corrects) {
            EXPECT_GT(machine.framesPresented, 0);
            continue;
        }
        EXPECT_EQ(machine.framesPresented, 0) << "no correction screen for a good date";
        EXPECT_EQ(machine.exitCode, std::optional<int>(0));
        EXPECT_NE(machine.out.find("acceptable parameters: December 31, 1998"), std::string::npos);
        EXPECT_NE(machine.out.find("\xDA" + std::string(77, '\xC4') + "\xBF"), std::string::npos) << "the banner";
        EXPECT_EQ(machine.out.find(BoxMiddle), std::string::npos) << "not the closing box of an unanswered alarm";
        ASSERT_FALSE(machine.log.empty());
        EXPECT_EQ(machine.log.back().priority, platform::LogPriority::Warning);
        EXPECT_NE(machine.log.back().text.find("by the time the alarm was answered: 1999-01-01"), std::string::npos)
            << machine.log.back().text;
    }
}

// Somebody sets the system clock while the alarm waits (another console, date -s, a time
// service): it is the clock judged from then on. Good, it ends the alarm as a good date, the
// hardware clock written from it; still bad, or in a demonstration, the alarm waits on.
TEST(BadDateAlarm, AClockSetWhileTheAlarmWaitsIsJudgedAndKeptWhenGood) {
    struct Case {
        const char* tail;
        int year;           // set to
        bool endsTheAlarm;  // else Escape answers it afterwards
    };
    const Case cases[] = {{"", 2030, true}, {"", 1990, false}, {"/D", 2030, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tail) + " " + std::to_string(c.year));
        SimulatedPlatform machine;
        start(machine, c.tail, 2030, 3, 4, 9, 30);
        machine.setHardwareClock(1980, 1, 1, 9, 30);  // the flat battery; the system clock moved on
        machine.pause(10);
        machine.clockSetTo(c.year, 3, 4);
        machine.pause(10);
        machine.key(Key::Escape);
        runProgram();
        EXPECT_EQ(machine.framesPresented, 0);
        ASSERT_FALSE(machine.log.empty());
        const std::string& line = machine.log.back().text;
        if (c.endsTheAlarm) {
            EXPECT_EQ(machine.exitCode, std::optional<int>(0));
            EXPECT_EQ(machine.pendingSteps(), 2u) << "ended at the setting, before the Escape";
            ASSERT_TRUE(machine.hardwareDate().has_value());
            EXPECT_EQ(machine.hardwareDate()->year, c.year) << "the hardware clock follows the clock set";
            EXPECT_NE(line.find("the system clock set to 2030-03-04 while the alarm waited, kept"), std::string::npos)
                << line;
            EXPECT_NE(machine.out.find("\xDA" + std::string(77, '\xC4') + "\xBF"), std::string::npos) << "the banner";
        } else {
            EXPECT_EQ(machine.exitCode, std::optional<int>(1));
            EXPECT_EQ(machine.pendingSteps(), 0u);
            EXPECT_EQ(machine.hardwareDate()->year, 1980) << "nothing written for a clock still bad";
            EXPECT_NE(line.find("left with Escape at the alarm"), std::string::npos) << line;
        }
    }
}

// The same while the correction screen waits: a clock set good ends the screens at once, kept
// as a correction is; still bad, or in a demonstration, the screen waits on.
TEST(BadDateAlarm, AClockSetGoodWhileTheCorrectionScreenWaitsEndsTheScreens) {
    struct Case {
        const char* tail;
        int year;  // set to
        bool endsTheScreens;
    };
    const Case cases[] = {{"", 2030, true}, {"", 1990, false}, {"/D", 2030, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tail) + " " + std::to_string(c.year));
        SimulatedPlatform machine;
        start(machine, c.tail, 2026, 4, 27, 9, 30);
        machine.setHardwareClock(1980, 1, 1, 9, 30);
        machine.historyKept = true;
        Script script(machine);
        script.toCorrectionScreen(0, c.tail[0] != '\0' ? 1 : 0).note();
        machine.clockSetTo(c.year, 3, 4);
        script.note();  // the correction screen still waits, or nothing does
        runProgram();

        ASSERT_FALSE(machine.log.empty());
        const std::string& line = machine.log.back().text;
        if (c.endsTheScreens) {
            EXPECT_EQ(machine.exitCode, std::optional<int>(0));
            EXPECT_EQ(script.seen().back().kind, View::Kind::CorrectionScreen) << "seen before the setting only";
            EXPECT_EQ(machine.pendingSteps(), 2u) << "nothing waited after the setting";
            ASSERT_TRUE(machine.hardwareDate().has_value());
            EXPECT_EQ(machine.hardwareDate()->year, 2030) << "the hardware clock follows the clock set";
            EXPECT_NE(line.find("the system clock set to 2030-03-04 while the correction screen waited, kept"),
                      std::string::npos)
                << line;
            EXPECT_EQ(machine.historyFile, std::optional<std::string>("2030-03-04\n"));
            EXPECT_NE(machine.out.find("BIOS date within acceptable parameters: March  4, 2030"), std::string::npos);
        } else {
            EXPECT_EQ(script.seen().back().kind, View::Kind::CorrectionScreen) << "the screen waits on";
            // The date on view is the one the clock holds now (the system clock, set by somebody).
            std::string screen;
            for (const platform::Cell& cell : script.seen().back().frame.cells) screen += static_cast<char>(cell.character);
            const std::size_t prompt = screen.find("Current BIOS date:");
            ASSERT_NE(prompt, std::string::npos);
            const std::string shown = screen.substr(prompt, 40);
            EXPECT_NE(shown.find(std::to_string(c.year)), std::string::npos) << shown;
            EXPECT_EQ(machine.hardwareDate()->year, 1980) << "nothing written for a clock still bad";
            EXPECT_EQ(line.find("while the correction screen waited"), std::string::npos) << line;
        }
    }
}

// The hardware clock refuses the clock somebody set meanwhile: it still holds 1980, and the next
// boot would raise the alarm again. Told as a refused correction is (the call and its errno, the
// hardware clock named), in the log and on standard error, and no success. The log line names
// the clock that was judged, the hardware clock, not the system clock judged since.
TEST(BadDateAlarm, AClockSetMeanwhileThatTheHardwareClockRefusesIsToldAndIsNoSuccess) {
    struct Case {
        const char* name;
        bool atTheScreens;
        std::string waited;
    };
    const Case cases[] = {{"at the alarm", false, "the alarm"},
                          {"at the correction screen", true, "the correction screen"}};
    const std::string fault =
        "hardware clock not written from it, so the date will not survive a restart (RTC_SET_TIME on /dev/rtc0: "
        "Input/output error)";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimulatedPlatform machine;
        start(machine, "", 2030, 3, 4, 9, 30);
        machine.setHardwareClock(1980, 1, 1, 9, 30);
        machine.refuseHardwareClockWrite = true;
        Script script(machine);
        if (c.atTheScreens) {
            script.toCorrectionScreen().note();
        } else {
            machine.pause(10);
        }
        machine.clockSetTo(2030, 3, 4);
        runProgram();

        EXPECT_EQ(machine.pendingSteps(), 0u);
        ASSERT_TRUE(machine.hardwareDate().has_value());
        EXPECT_EQ(machine.hardwareDate()->year, 1980) << "the refusal is real";
        EXPECT_EQ(machine.log, (std::vector<SimulatedPlatform::LogLine>{
                                   {platform::LogPriority::Error,
                                    "hardware clock 1980-01-01 outside 1999-2030: the system clock set to 2030-03-04 "
                                    "while " +
                                        c.waited + " waited; " + fault + "; limits from the defaults"}}));
        EXPECT_EQ(machine.err,
                  "calward: the system clock set to 2030-03-04 while " + c.waited + " waited: " + fault + "\n");
        EXPECT_EQ(machine.exitCode, std::optional<int>(1)) << "the fault comes back at the next boot";
        EXPECT_NE(machine.out.find("BIOS date within acceptable parameters: March  4, 2030"), std::string::npos)
            << "the system clock's date is good for this boot";
        // The journal's fields name the clock judged at the start and the call refused.
        ASSERT_EQ(machine.entries.size(), 1u);
        const auto& fields = machine.entries[0].fields;
        const auto has = [&](const std::string& name, const std::string& value) {
            return std::find(fields.begin(), fields.end(), std::pair{name, value}) != fields.end();
        };
        EXPECT_TRUE(has("CALWARD_CLOCK", "hardware"));
        EXPECT_TRUE(has("CALWARD_FAILED_CALL", "RTC_SET_TIME on /dev/rtc0"));
        EXPECT_TRUE(has("CALWARD_ERRNO", std::to_string(EIO)));
    }
}

TEST(BadDateAlarm, TheExitCodeSaysWhetherTheDateIsGoodInTheEnd) {
    struct Case {
        const char* name;
        const char* tail;
        int year;
        bool windows;
        std::function<void(Script&)> keys;
        int exitCode;
    };
    // The exit code follows the date at the end, not the keys: the same Windows keys give 1 with
    // the year 1980 and 0 with 2015 under /D. Escape at the alarm is the exception, giving 1 even
    // when the date is good. In the "terminal gone" case the keys simply run out at the correction
    // screen, and the program ends there with the bad date.
    const Case cases[] = {
        {"corrected", "", 1980, false,
         [](Script& s) {
             // 1999 is the lowest year accepted by default, so the typed date counts as good and
             // the exit goes by the road for a good date, without the two warnings.
             s.toCorrectionScreen().type("10/05/1999").press(Key::Enter).press(Key::Enter).press(Key::Enter);
             s.exitWithGoodDate();
         },
         0},
        {"left through both warnings", "", 1980, false, [](Script& s) { s.toCorrectionScreen().exitWithBadDate(); }, 1},
        {"terminal gone at the correction screen", "", 1980, false, [](Script& s) { s.toCorrectionScreen(); }, 1},
        {"Windows, Ok/Yes with a bad date", "", 1980, true, [](Script& s) { s.press(Key::Enter).press(Key::Enter, 3); },
         1},
        {"Windows, Ok/Yes in a demonstration with a good date", "/D", 2015, true,
         [](Script& s) { s.press(Key::Enter).press(Key::Enter, 3); }, 0},
        {"demonstration with a good date, left", "/D", 2015, false,
         [](Script& s) { s.toCorrectionScreen(0, 1).exitWithGoodDate(); }, 0},
        {"demonstration, Escape at the alarm", "/D", 2015, false, [](Script& s) { s.press(Key::Escape); }, 1},
    };
    for (const Case& c : cases) {
        SimulatedPlatform machine;
        start(machine, c.tail, c.year, 6, 15);
        if (c.windows) machine.env["windir"] = "C:\\WINDOWS";
        Script script(machine);
        c.keys(script);
        runProgram();
        EXPECT_EQ(machine.exitCode, std::optional<int>(c.exitCode)) << c.name;
    }
}

TEST(BadDateAlarm, ColoursTheLinesWithControlSequencesOnlyOnATerminal) {
    const std::string line1 = "  --[ WARNING: BIOS date NOT within acceptable parameters: January  1, 1980";
    const std::string line2 = "  --[      A date other than the years 1999-2030 was reported! ";
    {
        SimulatedPlatform machine;
        start(machine, "", 1980, 1, 1);
        machine.stdoutIsTerminal = true;
        Script(machine).press(Key::Escape);
        runProgram();

        const std::string blinkingRed = "\x1b[0;5;91;40m";
        const std::string red = "\x1b[0;91;40m";
        const std::string rest = "\x1b[K\x1b[0m";
        const std::string coloured = blinkingRed + line1 + rest + "\r\n" + red + line2 + rest + "\r\n" + red + Line3 +
                                     rest + "\r\n" + red + rest + "\r\n" + red + Line5 + rest + "\r\n";
        // Light grey on black, not the terminal's own colours.
        const std::string plain = "\x1b[0;37;40m\x1b[2K" + line1 + "\r\n\x1b[2K" + line2 + "\r\n\x1b[2K" + Line3 +
                                  "\r\n\x1b[2K\r\n\x1b[2K" + Line5 + "\r\n";
        // Five empty lines, five rows above the bottom (row 20 of 25), the coloured
        // alarm, then back up over it to write it once more plainly.
        std::string empties;
        for (int i = 0; i < 5; ++i) empties += "\r\n";
        const std::string toRow20 = "\x1b[999;1H\x1b[5A";
        ASSERT_EQ(machine.out.rfind(empties + toRow20 + coloured + "\r\x1b[5A" + plain, 0), 0u) << machine.out;
        EXPECT_NE(machine.out.find(BoxMiddle), std::string::npos);
        // The closing box in the same colours, and the shell's prompt in the terminal's own.
        EXPECT_EQ(machine.out.find('\x1b', machine.out.find(BoxTop)), machine.out.size() - 4) << machine.out;
        EXPECT_EQ(machine.out.substr(machine.out.size() - 4), "\x1b[0m");
        EXPECT_EQ(machine.exitCode, std::optional<int>(1));
    }
    {
        SimulatedPlatform machine;
        start(machine, "", 1980, 1, 1);
        machine.stdoutIsTerminal = false;
        Script(machine).press(Key::Escape);
        runProgram();
        EXPECT_EQ(machine.out.find('\x1b'), std::string::npos) << "no control bytes into a file";
    }
}

TEST(BadDateAlarm, AMonochromeTerminalKeepsTheBlinkAndTheBoldWithoutColour) {
    SimulatedPlatform machine;
    start(machine, "", 1980, 1, 1);
    machine.stdoutIsTerminal = true;
    machine.stdoutTerminalStyle = platform::ConsoleStyle::Monochrome;
    Script(machine).press(Key::Escape);
    runProgram();

    const std::string line1 = "  --[ WARNING: BIOS date NOT within acceptable parameters: January  1, 1980";
    EXPECT_NE(machine.out.find("\x1b[999;1H\x1b[5A\x1b[0;1;5m" + line1 + "\x1b[K\x1b[0m\r\n\x1b[0;1m"),
              std::string::npos)
        << machine.out;
    EXPECT_NE(machine.out.find("\x1b[0;1m" + Line5 + "\x1b[K\x1b[0m\r\n"), std::string::npos);
    // Colour fields are 30-37 and 90-97 for the foreground and 40-47 for the background. The
    // search runs over the whole output, text included, and works because neither 1980 nor
    // 1999-2030 contains "91" or "40". Another date or range in this test could break that.
    for (std::string_view colour : {"91", "40", ";3", ";4"}) {
        EXPECT_EQ(machine.out.find(colour), std::string::npos) << "a colour field " << colour;
    }
    EXPECT_EQ(machine.exitCode, std::optional<int>(1));
}

// The alarm's five rows replayed as a terminal shows them: red on black to column 80 while it
// waits, light grey on black once Escape took the colour off, on a terminal whose erases take
// the pen's background and on GNU screen's, whose erases take its default colours.
TEST(BadDateAlarm, TheAlarmRowsHoldTheirColoursToColumn80WhereverTheTerminalErasesInDefaultColours) {
    struct Case {
        const char* name;
        platform::ProfileEnvironment environment;
        bool backgroundColourErase;
    };
    auto environment = [](std::string_view term, bool insideGnuScreen) {
        platform::ProfileEnvironment e;
        e.term = term;
        e.locale = "C.UTF-8";
        e.insideGnuScreen = insideGnuScreen;
        return e;
    };
    const Case cases[] = {
        {"xterm", environment("xterm-256color", false), true},
        {"GNU screen", environment("screen.xterm-256color", true), false},
        {"GNU screen giving xterm as TERM", environment("xterm-256color", true), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimulatedPlatform machine;
        start(machine, "", 1980, 1, 1);
        machine.stdoutIsTerminal = true;
        machine.stdoutTerminalStyle = platform::consoleStyleOf(platform::detectProfile(c.environment));
        std::string shownWhileWaiting;
        machine.then([&] { shownWhileWaiting = machine.out; });
        Script(machine).press(Key::Escape);
        runProgram();

        auto rowsSeen = [&](const std::string& bytes, int foreground, const char* when) {
            testing::VtScreen screen(25, 80);
            screen.backgroundColourErase = c.backgroundColourErase;
            screen.feed(bytes);
            for (int row = 20; row <= 24; ++row) {
                for (int column = 1; column <= 80; ++column) {
                    const testing::VtPen& pen = screen.at(row, column).pen;
                    ASSERT_TRUE(pen.foreground == foreground && pen.background == 0)
                        << when << ": row " << row << " column " << column << " in " << pen.foreground << " on "
                        << pen.background;
                }
            }
        };
        rowsSeen(shownWhileWaiting, 9, "while the alarm waits");  // light red (ANSI bright 1)
        rowsSeen(machine.out.substr(0, machine.out.find(BoxTop)), 7, "after Escape");
    }
}

TEST(BadDateAlarm, ATerminalThatCannotShowTheScreensEndsAsEscapeWithOneLineWhy) {
    // TERM=dumb: keys come in, but neither colour nor the correction screen can be shown.
    for (KeyCode key : {KeyCode{Key::Enter}, KeyCode{'x'}, KeyCode{Key::Escape}}) {
        SimulatedPlatform machine;
        start(machine, "", 1980, 1, 1);
        machine.stdoutIsTerminal = true;
        machine.stdoutTerminalStyle = platform::ConsoleStyle::Plain;
        machine.terminalShowsScreens = false;
        Script(machine).press(key);
        runProgram();

        EXPECT_EQ(machine.out.find('\x1b'), std::string::npos) << key << ": no escape sequence at all";
        EXPECT_NE(machine.out.find(Line5 + "\r\n"), std::string::npos) << key;
        EXPECT_NE(machine.out.find(BoxTop + "\r\n" + BoxMiddle + "\r\n" + BoxBottom + "\r\n"), std::string::npos)
            << key;
        EXPECT_EQ(machine.exitCode, std::optional<int>(1)) << key;
        EXPECT_EQ(machine.framesPresented, 0) << key << ": no screen opened";
        const std::string why =
            key == Key::Escape
                ? ""
                : "calward: this terminal cannot show the correction screen; ending as if Escape had been pressed\n";
        EXPECT_EQ(machine.err, why) << key;
    }
}

TEST(BadDateAlarm, TheCorrectionPathEndsOnAConsoleClearedLightGreyOnBlack) {
    SimulatedPlatform machine;
    start(machine, "", 1980, 1, 1);
    machine.stdoutIsTerminal = true;
    Script script(machine);
    script.toCorrectionScreen().exitWithBadDate();
    runProgram();

    const std::string afterAlarm = machine.out.substr(machine.out.find(Line5) + Line5.size());
    // The last line end in the console's colours, then the terminal's own for the shell.
    EXPECT_EQ(afterAlarm, "\x1b[K\x1b[0m\r\n\x1b[0;37;40m\x1b[H\x1b[2J\r\n\r\x1b[0m");
    EXPECT_EQ(machine.exitCode, std::optional<int>(1));  // the date is still bad
}

}  // namespace
}  // namespace calward

namespace calward {
namespace {

// Standard output to a file or a pipe: the alarm is still written, in its colours, on the
// terminal where its key is awaited, and its colours are taken off there on Escape.
TEST(BadDateAlarm, ShownOnTheTerminalItselfWhenStandardOutputGoesElsewhere) {
    struct Case {
        const char* name;
        bool stdoutIsTerminal;
        bool terminalAvailable;
        bool onTheTerminal;
    };
    const Case cases[] = {
        {"standard output to a file", false, true, true},
        {"standard output is the terminal", true, true, false},
        {"no terminal at all", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimulatedPlatform machine;
        start(machine, "", 1980, 1, 1);
        machine.stdoutIsTerminal = c.stdoutIsTerminal;
        machine.terminalAvailable = c.terminalAvailable;
        std::string shownWhileWaiting;
        machine.then([&] { shownWhileWaiting = machine.terminalText; });
        Script(machine).press(Key::Escape);
        runProgram();

        EXPECT_EQ(machine.exitCode, std::optional<int>(1));
        if (!c.onTheTerminal) {
            EXPECT_EQ(machine.terminalText, "");
            continue;
        }
        const std::string coloured =
            "\x1b[0;5;91;40m  --[ WARNING: BIOS date NOT within acceptable parameters: "
            "January  1, 1980\x1b[K\x1b[0m\r\n";
        EXPECT_EQ(shownWhileWaiting.rfind("\r\n\r\n\r\n\r\n\r\n\x1b[999;1H\x1b[5A" + coloured, 0), 0u)
            << shownWhileWaiting;
        EXPECT_NE(shownWhileWaiting.find("\x1b[0;91;40m" + Line5 + "\x1b[K\x1b[0m\r\n"), std::string::npos);
        // Escape: back to the first line, each rewritten light grey on black; the closing box is
        // standard output's alone.
        const std::string after = machine.terminalText.substr(shownWhileWaiting.size());
        EXPECT_EQ(after.rfind("\r\x1b[5A\x1b[0;37;40m\x1b[2K  --[ WARNING: BIOS date NOT within", 0), 0u) << after;
        EXPECT_NE(after.find("\x1b[2K" + Line5 + "\r\n\x1b[0m"), std::string::npos) << after;
        EXPECT_EQ(after.find("End of CALWARD"), std::string::npos);
        EXPECT_NE(machine.out.find(BoxMiddle), std::string::npos);
        EXPECT_EQ(machine.out.find('\x1b'), std::string::npos) << "no colours into the file";
    }
}

// Ctrl+C (or Ctrl+\) is Escape at the alarm, and on the screens the way to the Exit road:
// whatever screen it is pressed on gives way, up to the exit warnings. On the Exit road's own
// dialogs it answers as Escape.
TEST(BadDateAlarm, CtrlCEndsTheAlarmAsEscapeAndOpensTheExitRoadFromAnyScreen) {
    struct Case {
        const char* name;
        const char* tail;
        int year;
        std::function<void(Script&)> steps;  // Key::Interrupt pressed somewhere in them
        std::vector<std::string> seen;
        std::optional<int> exitCode;
        bool timeScreen = false;  // the time screen was seen (named "<main screen>": its title bar shows)
    };
    const std::string DateError = "Date Error: January  1, 1980";
    const Case cases[] = {
        {"at the alarm", "", 1980, [](Script& s) { s.press(Key::Interrupt); }, {"<console>"}, 1},
        {"on the first note",
         "",
         1980,
         [](Script& s) { s.press(Key::Enter).press(Key::Interrupt).press(Key::alt('O')).press(Key::alt('O')); },
         {"<console>", DateError, "WARNING! INVALID DATE!", "FINAL WARNING! INVALID DATE!"},
         std::nullopt},
        {"in the date field",
         "",
         1980,
         [](Script& s) { s.toCorrectionScreen().press(Key::Interrupt).press(Key::Escape).note(); },
         {"<console>", DateError, "Navigation Note:", "View Program Information Now?", "<correction screen>",
          "WARNING! INVALID DATE!", "<correction screen>"},
         std::nullopt},
        {"on the third information page",
         "",
         1980,
         [](Script& s) {
             s.toCorrectionScreen().press(Key::F1).press(Key::Enter).press(Key::Enter).press(Key::Interrupt).note();
         },
         {"<console>", DateError, "Navigation Note:", "View Program Information Now?", "<correction screen>",
          "<page 1 of 7>", "<page 2 of 7>", "<page 3 of 7>", "WARNING! INVALID DATE!"},
         std::nullopt},
        {"on the exit warning itself",
         "",
         1980,
         [](Script& s) { s.toCorrectionScreen().press(Key::Tab).press(Key::Enter).press(Key::Interrupt).note(); },
         {"<console>", DateError, "Navigation Note:", "View Program Information Now?", "<correction screen>",
          "<correction screen>", "WARNING! INVALID DATE!", "<correction screen>"},
         std::nullopt},
        {"on the time screen",
         "/D",
         2000,
         [](Script& s) {
             s.toCorrectionScreen(0, 1).press(Key::Interrupt).press(Key::Enter).press(Key::Interrupt).note();
         },
         {"<console>", "Date Error: June  1, 2000", "Navigation Note:", "Demonstration Mode",
          "View Program Information Now?", "<correction screen>", "Change System Time?",
          "<main screen>",  // the time screen, which leaves the title bar showing
          "<correction screen>"},
         std::nullopt,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimulatedPlatform machine;
        start(machine, c.tail, c.year, c.year == 2000 ? 6 : 1, 1);
        Script script(machine);
        c.steps(script);
        runProgram();
        EXPECT_EQ(script.names(), c.seen);
        if (c.timeScreen) {
            const View* time = script.find("<main screen>");
            ASSERT_NE(time, nullptr);
            EXPECT_EQ(textIn(*time, 14, 28, 15), "Enter New Time:");
        }
        EXPECT_EQ(machine.interruptsThatWouldEndTheProgram, 0);
        if (c.exitCode) {
            EXPECT_EQ(machine.exitCode, c.exitCode);
            EXPECT_NE(machine.out.find(BoxMiddle), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace calward
