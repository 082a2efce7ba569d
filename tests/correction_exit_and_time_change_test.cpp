/*
 * Checks the ways out of the correction screen on a simulated machine: the two warnings for a date
 * that is too early, the time offer and "Quit Program?" for other dates, and the time-change
 * window between them. A test queues its keys and notes in a Script, calls runProgram() to use
 * them up, and then reads the recorded views, the time settings and the exit code. The starting
 * date decides the route, so the keys must suit it: Enter accepts the time offer, but on the first
 * bad-date warning it cancels the exit. The last tests follow a whole run from start to finish,
 * including one whose input simply stops.
 */
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "flow/startup.hpp"
#include "support/correction_run.hpp"
#include "support/simulated_platform.hpp"
#include "ui/key_codes.hpp"

namespace calward {
namespace {

using testing::Script;
using testing::SimulatedPlatform;
using testing::start;
using testing::textIn;
using testing::Tone;
using testing::View;
using Names = std::vector<std::string>;

// The time-change window is centred: rows 2 to 23, columns 18 to 62.
constexpr int TimeTop = 2;
constexpr int TimeLeft = 18;
// Rows and columns count from 1 inside the window, so cell (1, 1) is screen row 2, column 18. The
// entry field at row 13, column 27 is therefore read at screen row 14, column 44.
std::string timeScreenText(const View& view, int row, int column, int width) {
    return textIn(view, TimeTop + row - 1, TimeLeft + column - 1, width);
}

// Leaves twice: the first attempt is cancelled at the first warning, the second goes through both.
// The high tone count follows from that: one alarm, one opening of the screen and two exits make
// four.
TEST(ExitConfirmation, WithABadDateWarnsTwiceWithTheFocusOnCancel) {
    SimulatedPlatform machine;
    start(machine, "", 1980, 1, 1);
    Script script(machine);
    script.toCorrectionScreen();
    script.press(Key::Tab).press(Key::Enter);  // Exit
    script.press(Key::Enter);                  // "WARNING! INVALID DATE!": Enter at once answers Cancel/No
    script.note();                             // back in the date field
    script.type("1");                          // typing there proves where the focus is
    script.note("typed");
    script.press(Key::Escape);
    script.exitWithBadDate();
    runProgram();

    Names names = script.names();
    // Must stop the test on a short run, since the fixed indexes below would read past the end.
    // Entries 0 to 3 lead to the screen, 4 and 5 are the Tab and the Enter on Exit, and 6 is the
    // warning they cause.
    ASSERT_GE(names.size(), 11u);
    EXPECT_EQ(names[6], "WARNING! INVALID DATE!");
    EXPECT_EQ(names[7], "<correction screen>");
    const View* warning = script.find("WARNING! INVALID DATE!");
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(warning->lines, (std::array<std::string, 3>{"The system date is INVALID: January  1, 1980",
                                                          "Are you sure you want to EXIT the program?", ""}));
    const View* typed = script.noted("typed");
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(textIn(*typed, 17, 26, 10), "1         ") << "the date field took the typing";
    EXPECT_EQ(names[names.size() - 2], "WARNING! INVALID DATE!");
    EXPECT_EQ(names.back(), "FINAL WARNING! INVALID DATE!");
    const View& last = script.seen().back();
    EXPECT_EQ(last.lines, (std::array<std::string, 3>{"LAST WARNING! System date is INVALID: prior to",
                                                      "1999.  Continuing may cause", "DATA LOSS!  Exit anyway?"}));
    // The alarm, the correction screen's opening, and each Exit with the bad date.
    EXPECT_EQ(testing::countTones(machine, testing::TwoToneHigh), 4u);
    EXPECT_EQ(machine.exitCode, std::optional<int>(1));  // the date is still bad
    EXPECT_TRUE(machine.dateSettings.empty());
    EXPECT_TRUE(machine.timeSettings.empty()) << "no time is offered with a bad date";
    EXPECT_EQ(script.find("Change System Time?"), nullptr);
}

// The year 2000 passes the built-in limit of 1999 and is too early only because of /L:2001. The
// warning then says "may be INVALID" and names the override year.
TEST(ExitConfirmation, TheFinalWarningNamesALowerOverrideWithoutALineBreak) {
    SimulatedPlatform machine;
    start(machine, "/L:2001", 2000, 6, 15);
    Script script(machine);
    script.toCorrectionScreen(1);  // the in-effect notice waits for Ok on the correction path
    script.exitWithBadDate();
    runProgram();

    const View* last = script.find("FINAL WARNING! INVALID DATE!");
    ASSERT_NE(last, nullptr);
    // Joining the rows makes the check independent of where the text wraps. An empty row in the
    // middle would still show up, as two blanks in a row.
    std::string joined = last->lines[0] + " " + last->lines[1] + " " + last->lines[2];
    EXPECT_EQ(testing::trimmed(joined),
              "LAST WARNING! System date may be INVALID: prior to Override Year 2001.  Continuing may cause DATA "
              "LOSS!  Exit anyway?");
    EXPECT_EQ(machine.exitCode, std::optional<int>(1));  // the date is still bad
}

// 2031 is past the limit of 2030, so the correction screen opens, yet leaving it brings no warning
// and offers the time change as for a good date. The afternoon hour also shows both forms: 14:05
// and, padded with a blank, " 2:05PM".
TEST(ExitConfirmation, AYearBeyondTheUpperLimitLeavesLikeAGoodOne) {
    SimulatedPlatform machine;
    start(machine, "", 2031, 3, 1, 14, 5);
    Script script(machine);
    script.toCorrectionScreen();
    script.exitWithGoodDate();
    runProgram();

    const View* offer = script.find("Change System Time?");
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->lines[0], "Current system time is: 14:05 ( 2:05PM)");
    EXPECT_EQ(offer->lines[1], "Do you want to change it?");
    EXPECT_EQ(script.names().back(), "Quit Program?");
    EXPECT_EQ(script.find("WARNING! INVALID DATE!"), nullptr);
}

// The offer reads the clock twice, first for the 24-hour form and then for the 12-hour one, so a
// minute passing in between gives " 9:59" beside "10:00AM". The hook is installed as a step of the
// script because earlier readings, on the way to the screen, would already have moved the clock.
TEST(ExitConfirmation, TheTimeOfferReadsTheClockForEachFormInTheOrderShown) {
    SimulatedPlatform machine;
    start(machine, "", 2031, 3, 1, 9, 59);
    Script script(machine);
    script.toCorrectionScreen();
    // From here on every reading of the time finds the clock a minute later.
    machine.then([&machine] { machine.afterTimeRead = [&machine] { machine.advance(60000); }; });
    script.exitWithGoodDate();
    runProgram();

    const View* offer = script.find("Change System Time?");
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->lines[0], "Current system time is:  9:59 (10:00AM)");
}

// With /D the correction screen opens even for a good date. After the no, Enter alone must leave
// again, because the focus has stayed on Exit; a Tab there would move it away.
TEST(ExitConfirmation, QuitAnsweredNoKeepsTheScreenOpen) {
    SimulatedPlatform machine;
    start(machine, "/D", 2015, 6, 15);
    Script script(machine);
    script.toCorrectionScreen(0, 1);  // the demonstration note
    script.press(Key::Tab).press(Key::Enter);
    script.press(Key::Escape);  // no time change
    script.press(Key::Escape);  // "Quit Program?": no
    script.note();              // the screen, the focus still on Exit
    script.press(Key::Enter);   // Exit again
    script.press(Key::Escape).press(Key::Enter);
    runProgram();

    Names names = script.names();
    auto quit = std::find(names.begin(), names.end(), "Quit Program?");
    ASSERT_NE(quit, names.end());
    // Keeps the dereference below valid if the first "Quit Program?" was the last thing seen.
    ASSERT_NE(quit + 1, names.end());
    EXPECT_EQ(*(quit + 1), "<correction screen>");
    EXPECT_EQ(std::count(names.begin(), names.end(), "Quit Program?"), 2);
    EXPECT_EQ(machine.exitCode, std::optional<int>(0));
}

// From a good date on the correction screen: Exit, yes to the time change.
Script& toTimeChange(Script& script) {
    // Needs the focus in the date field, from where one Tab reaches Exit, and a date that brings
    // no warning: with a bad one the second Enter would cancel the exit. It only queues keys, so
    // it has to come before runProgram().
    script.press(Key::Tab).press(Key::Enter);
    script.press(Key::Enter);  // "Change System Time?": yes
    return script;
}

// Enter in the entry sets the clock and keeps the window open, so two times can be set in one
// visit. The Escape between them must neither close the window nor spoil the next entry.
TEST(TimeChange, SetsEachValidTimeAtOnceAndOnlyExitLeaves) {
    SimulatedPlatform machine;
    start(machine, "/D", 2015, 6, 15, 9, 41);
    Script script(machine);
    script.toCorrectionScreen(0, 1);
    toTimeChange(script);
    script.note("opened");                   // the window as it opens
    script.type("23:59").press(Key::Enter);  // set
    script.press(Key::Escape);               // Escape in the entry does nothing
    script.type("7:30").press(Key::Enter);   // set again
    script.note("set again");
    script.press(Key::Tab).press(Key::Enter);  // Exit
    script.press(Key::Enter);                  // "Quit Program?": yes
    runProgram();

    const View* shown = script.noted("opened");
    ASSERT_NE(shown, nullptr);
    const View& opened = *shown;
    EXPECT_EQ(timeScreenText(opened, 3, 6, 20), "Current System Time:");
    EXPECT_EQ(timeScreenText(opened, 3, 27, 15), " 9:41 ( 9:41AM)");
    EXPECT_EQ(timeScreenText(opened, 13, 27, 5), " 9:41") << "the new time opens with the current one";
    EXPECT_EQ(timeScreenText(opened, 1, 1, 45), std::string(45, '\xDB'));
    // One edge cell, 43 cells and another edge cell make the full 45 columns, from 18 to 62.
    // Window row 22 is screen row 23, the last one of the window.
    EXPECT_EQ(timeScreenText(opened, 22, 1, 45), "\xDB" + std::string(43, '\xDC') + "\xDB");

    ASSERT_EQ(machine.timeSettings.size(), 2u);
    EXPECT_EQ(machine.timeSettings[0].hour, 23);
    EXPECT_EQ(machine.timeSettings[0].minute, 59);
    EXPECT_EQ(machine.timeSettings[1].hour, 7);
    EXPECT_EQ(machine.timeSettings[1].minute, 30);
    // The clock holds the later of the two settings.
    EXPECT_EQ(machine.time().hour, 7);

    const View* setAgain = script.noted("set again");
    ASSERT_NE(setAgain, nullptr);
    const View& later = *setAgain;
    EXPECT_EQ(timeScreenText(later, 3, 27, 15), " 9:41 ( 9:41AM)") << "the displays keep the opening time";
    EXPECT_EQ(timeScreenText(later, 13, 27, 5), " 7:30");
    EXPECT_EQ(script.names().back(), "Quit Program?");
    EXPECT_EQ(machine.exitCode, std::optional<int>(0));
}

// 00:00 is refused along with times that do not exist, such as 24:00 and 12:60. A refusal sets
// nothing, sounds the low tone once and leaves the window open.
TEST(TimeChange, RefusesMidnightAndImpossibleTimesWithTheLowTone) {
    struct Case {
        const char* typed;
    };
    const Case cases[] = {{"00:00"}, {"24:00"}, {"12:60"}, {"25:00"}};
    for (const Case& c : cases) {
        SimulatedPlatform machine;
        start(machine, "/D", 2015, 6, 15, 9, 41);
        Script script(machine);
        script.toCorrectionScreen(0, 1);
        toTimeChange(script);
        script.type(c.typed).press(Key::Enter);
        // The single character must replace the refused time completely, which is why the
        // five-column field is later expected to read "1" and four blanks.
        script.type("1").note("typed again");  // the entry still has the focus: typing lands there
        script.press(Key::Escape);
        script.press(Key::Tab).press(Key::Enter);
        script.press(Key::Enter);
        runProgram();

        EXPECT_TRUE(machine.timeSettings.empty()) << c.typed;
        EXPECT_EQ(testing::countTones(machine, testing::LowTone), 1u) << c.typed;
        const View* retry = script.noted("typed again");
        ASSERT_NE(retry, nullptr) << c.typed;
        EXPECT_EQ(timeScreenText(*retry, 13, 27, 5), "1    ") << c.typed;
    }
}

// The entry opens with the clock's own time, so a bare Enter counts as a valid entry and sets 9:41
// again.
TEST(TimeChange, EnterWithoutChangingSetsTheTimeShown) {
    SimulatedPlatform machine;
    start(machine, "/D", 2015, 6, 15, 9, 41);
    Script script(machine);
    script.toCorrectionScreen(0, 1);
    toTimeChange(script);
    script.press(Key::Enter);
    script.press(Key::Tab).press(Key::Enter);
    script.press(Key::Enter);
    runProgram();

    ASSERT_EQ(machine.timeSettings.size(), 1u);
    EXPECT_EQ(machine.timeSettings[0].hour, 9);
    EXPECT_EQ(machine.timeSettings[0].minute, 41);
}

// The new time opens full, holding the clock's time (seconds and all). Whatever editing key
// comes first, the field takes what is typed, a keystroke it cannot take sounds the low tone,
// and what is set is the hour and minute the field shows, at the start of that minute.
TEST(TimeChange, TheTimeSetIsTheTimeTheFieldShows) {
    struct Case {
        const char* what;
        std::vector<KeyCode> keys;  // at the opened time, before Enter
        platform::TimeOfDay set;
        const char* shown;  // the field after Enter
        std::size_t lowTones;
    };
    // Takes the list by value, so the editing keys given first stay in front of the typed text.
    // Going through unsigned char keeps a character above 127 from turning into a negative key
    // code.
    auto typed = [](std::vector<KeyCode> keys, std::string_view text) {
        for (char c : text) keys.push_back(static_cast<KeyCode>(static_cast<unsigned char>(c)));
        return keys;
    };
    // The field opens as " 9:41" with the cursor at its start. Three Rights therefore reach the
    // first minute digit, and "05" gives " 9:05". End puts the cursor behind the last of the five
    // places, so the five characters of "01:02" are refused with five low tones and 9:41 is set.
    // After End, five Backspaces empty the field.
    const Case cases[] = {
        {"typed at once", typed({}, "01:02"), {1, 2, 0, 0}, " 1:02", 0},
        {"Backspace first", typed({Key::Backspace}, "01:02"), {1, 2, 0, 0}, " 1:02", 0},
        {"Home first", typed({Key::Home}, "01:02"), {1, 2, 0, 0}, " 1:02", 0},
        {"Left first", typed({Key::Left}, "01:02"), {1, 2, 0, 0}, " 1:02", 0},
        {"Delete first", typed({Key::Delete}, "01:02"), {1, 2, 0, 0}, " 1:02", 0},
        {"Insert first", typed({Key::Insert}, "01:02"), {1, 2, 0, 0}, " 1:02", 0},
        {"emptied with Backspace",
         typed({Key::End, Key::Backspace, Key::Backspace, Key::Backspace, Key::Backspace, Key::Backspace}, "1:02"),
         {1, 2, 0, 0},
         " 1:02",
         0},
        {"the minutes typed over", typed({Key::Right, Key::Right, Key::Right}, "05"), {9, 5, 0, 0}, " 9:05", 0},
        {"Enter at once", {}, {9, 41, 0, 0}, " 9:41", 0},
        {"End leaves no place", typed({Key::End}, "01:02"), {9, 41, 0, 0}, " 9:41", 5},
    };
    for (const Case& c : cases) {
        SimulatedPlatform machine;
        start(machine, "/D", 2015, 6, 15);
        // Replaces the time given by start() with one that has 37 seconds and 50 hundredths, so
        // that a setting which carried them over would differ from the expected zeros.
        machine.setNow(2015, 6, 15, 9, 41, 37, 50);
        Script script(machine);
        script.toCorrectionScreen(0, 1);
        toTimeChange(script);
        for (KeyCode key : c.keys) script.press(key);
        script.press(Key::Enter);
        script.note("set");
        script.press(Key::Tab).press(Key::Enter);  // Exit
        script.press(Key::Enter);                  // "Quit Program?": yes
        runProgram();

        ASSERT_EQ(machine.timeSettings.size(), 1u) << c.what;
        const platform::TimeOfDay& set = machine.timeSettings[0];
        // Compares all four parts in one check, so a failure shows the complete time.
        EXPECT_EQ((std::array<int, 4>{set.hour, set.minute, set.second, set.hundredths}),
                  (std::array<int, 4>{c.set.hour, c.set.minute, c.set.second, c.set.hundredths}))
            << c.what;
        EXPECT_EQ(testing::countTones(machine, testing::LowTone), c.lowTones) << c.what;
        const View* after = script.noted("set");
        ASSERT_NE(after, nullptr) << c.what;
        EXPECT_EQ(timeScreenText(*after, 13, 27, 5), c.shown) << c.what;
        EXPECT_EQ(machine.pendingSteps(), 0u) << c.what;
    }
}

// Once 10/05/1999 is stored the date is no longer bad, so the same Exit button now leads to the
// time offer instead of the warnings. Continuing from "Date Set..." returns the focus to the date
// field, as toTimeChange() needs.
TEST(WholeBoot, AFlatBatteryCorrectedWithTheTimeSetTo2359) {
    SimulatedPlatform machine;
    start(machine, "", 1980, 1, 1, 0, 2);
    Script script(machine);
    script.toCorrectionScreen();
    script.type("10/05/1999").press(Key::Enter);
    script.press(Key::Enter).press(Key::Enter);  // "Set Date?" yes, "Date Set..." continue
    toTimeChange(script);
    script.type("23:59").press(Key::Enter);
    script.press(Key::Tab).press(Key::Enter);  // Exit the time change
    script.press(Key::Enter);                  // "Quit Program?"
    runProgram();

    // Typing adds no name of its own. The two screens before the time offer are the Tab and the
    // Enter on Exit, and the three main screens are the Enter that sets 23:59, then again Tab and
    // Enter.
    EXPECT_EQ(script.names(),
              (Names{"<console>", "Date Error: January  1, 1980", "Navigation Note:", "View Program Information Now?",
                     "<correction screen>", "Set Date?", "Date Set...", "<correction screen>", "<correction screen>",
                     "Change System Time?", "<main screen>", "<main screen>", "<main screen>", "Quit Program?"}));
    EXPECT_EQ(machine.date().year, 1999);
    EXPECT_EQ(machine.date().month, 10);
    EXPECT_EQ(machine.date().day, 5);
    EXPECT_EQ(machine.time().hour, 23);
    EXPECT_EQ(machine.time().minute, 59);
    EXPECT_EQ(machine.exitCode, std::optional<int>(0));
    EXPECT_FALSE(machine.fullScreen);
    EXPECT_EQ(machine.pendingSteps(), 0u);
}

TEST(WholeBoot, ExitBeforeAnyCorrectionLeavesTheDateAlone) {
    SimulatedPlatform machine;
    start(machine, "", 1980, 1, 1);
    Script script(machine);
    script.toCorrectionScreen();
    script.exitWithBadDate();
    runProgram();

    EXPECT_EQ(script.names(), (Names{"<console>", "Date Error: January  1, 1980",
                                     "Navigation Note:", "View Program Information Now?", "<correction screen>",
                                     "<correction screen>", "WARNING! INVALID DATE!", "FINAL WARNING! INVALID DATE!"}));
    EXPECT_TRUE(machine.dateSettings.empty());
    EXPECT_EQ(machine.date().year, 1980);
    EXPECT_EQ(machine.exitCode, std::optional<int>(1));  // the date is still bad
    // Output shorter than three characters would make substr() throw, which also fails the test.
    EXPECT_EQ(machine.out.substr(machine.out.size() - 3), "\r\n\r");
    EXPECT_FALSE(machine.fullScreen);
}

}  // namespace
}  // namespace calward

namespace calward {
namespace {

// The script ends inside the time-change window, so the program gets no further key and has to
// finish by itself. That runProgram() returns at all is the main check. No time may be set on the
// way out, and since 2015 is a good year the exit code is 0.
TEST(TimeChange, ATerminalThatGoesAwayClosesTheWindowInsteadOfWaitingForever) {
    testing::SimulatedPlatform machine;
    testing::resetProgramState(machine);
    machine.tail = "/D";
    machine.setNow(2015, 6, 15);
    testing::Script script(machine);
    script.toCorrectionScreen(0, 1);
    script.press(Key::Tab).press(Key::Enter).press(Key::Enter);  // into the time change; then nothing more
    runProgram();

    EXPECT_TRUE(machine.timeSettings.empty());
    EXPECT_FALSE(machine.fullScreen);
    EXPECT_EQ(machine.exitCode, std::optional<int>(0));
}

}  // namespace
}  // namespace calward
