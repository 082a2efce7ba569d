// The three dialogs against the simulated machine: what they show, how they answer, and that
// they leave the screen, the last key and the colour map as they found them.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

#include "support/case_names.hpp"
#include "support/simulated_platform.hpp"
#include "ui/dialog_lines.hpp"
#include "ui/dialogs.hpp"
#include "ui/screen_layer.hpp"

namespace calward {
namespace {

using calward::testing::ByName;
using calward::testing::SimulatedPlatform;

// Where the dialogs stand on the screen (windows at rows 9..17).
constexpr int TitleRow = 9;
// The message takes rows 11 to 13, one for each of its three lines.
constexpr int FirstMessageRow = 11;
constexpr int ButtonRow = 15;
constexpr int NarrowMessageColumn = 15;  // window at column 12
// Both question buttons are 12 wide, so the left one covers columns 24 to 35 and the right one 46
// to 57. The click cases aim at these edges.
constexpr int LeftButtonColumn = 24;
constexpr int RightButtonColumn = 46;
// This button is 14 wide and covers columns 34 to 47, which leaves the pause note its own place
// from column 50.
constexpr int MessageButtonColumn = 34;  // both message dialogs
constexpr int PauseNoteColumn = 50;      // both message dialogs

// Builds the expected content of a screen area: the text after `offset` blanks, filled or cut to
// exactly `width`. The offsets follow the dialogs' centring, where an odd spare blank goes to the
// left: "Set Date?" has 9 characters in 30 columns, which leaves 21 blanks, 11 of them in front.
std::string spaced(int offset, const std::string& text, int width) {
    std::string shown(static_cast<std::size_t>(offset), ' ');
    shown += text;
    shown.resize(static_cast<std::size_t>(width), ' ');
    return shown;
}

// A full screen of distinct characters and colours, so that anything a dialog leaves
// behind, or restores one cell off, shows.
ScreenDefinition backgroundScreen() {
    ScreenDefinition background;
    background.windowColour = 0x1E;
    for (int row = 1; row <= 25; ++row) {
        std::string text;
        // A step of one column changes the character by 1 and a step of one row by 7, modulo 90,
        // so a shift by one cell either way alters the text. Row 1, column 1 gives '!' + 8, which
        // is ')'.
        for (int column = 1; column <= 80; ++column) text.push_back(static_cast<char>('!' + (row * 7 + column) % 90));
        // The low digit runs from 1 to 15 and the high digit from 0 to 7, so neighbouring rows
        // differ in colour too. Row 1 gets 0x12 and row 8 gets 0x09.
        background.elements.push_back(Text{row, 1, text, 0x10 * (row % 8) + (row % 15) + 1});
    }
    return background;
}

class Dialogs : public ::testing::Test {
protected:
    void SetUp() override {
        // Program state such as the last key, the colour map and the prepared lines outlives a
        // single test, so it is reset before each one. The mouse is turned on afterwards for the
        // cases that answer by a click.
        calward::testing::resetProgramState(machine);
        mouseOn(1, 1);
    }
    // Runs `action` at the dialog's first wait for input, when its window is on the terminal.
    void whenShown(std::function<void()> action) { machine.then(std::move(action)); }
    // Reads the terminal as it is now, so it has to run inside whenShown; once the dialog has
    // returned, its window is gone. Each row is the 51 columns from 15 to 65.
    std::array<std::string, 3> narrowMessageRows() const {
        return {machine.textAt(FirstMessageRow, NarrowMessageColumn, 51),
                machine.textAt(FirstMessageRow + 1, NarrowMessageColumn, 51),
                machine.textAt(FirstMessageRow + 2, NarrowMessageColumn, 51)};
    }

    // Holds the queued input steps and the simulated clock. GoogleTest builds a new fixture for
    // each test, so steps left over from one test cannot answer a dialog in the next.
    SimulatedPlatform machine;
};

// --- what lies underneath ---

struct DialogRun {
    const char* name;
    // Queues the input before `run` opens the dialog, since the dialog does not return until it
    // has been answered or its pause is over.
    std::function<void(SimulatedPlatform&)> script;
    std::function<void()> run;
};

class DialogRestoration : public Dialogs, public ::testing::WithParamInterface<DialogRun> {};

TEST_P(DialogRestoration, LeavesScreenLastKeyAndColourMapAsFound) {
    const DialogRun& dialog = GetParam();
    ScreenHandle background = instantiateScreen(backgroundScreen());
    openScreen(background);
    setCursor(3, 7);
    // None of the scripts presses F1, so finding it afterwards means the dialog put the earlier
    // key back and did not leave its own.
    setLastKeyCode(Key::F1);
    ColourMap mapBefore = saveColourMap();
    // These are the two attributes checked while the dialog is up. If the caller's map were
    // applied to the dialog, they would read 0x07 and 0x1F.
    mapBefore[0x4E] = 0x07;  // a caller's own colours must not reach the dialog
    mapBefore[0x70] = 0x1F;
    restoreColourMap(mapBefore);
    // A copy, not a reference, because the dialog draws into the same frame that is compared with
    // this one afterwards.
    const platform::Frame before = videoFrame();
    DialogLine1 = "left over from a caller";

    // The checks in the action run only if the dialog reaches a wait for input. The flag makes the
    // test fail when that never happens.
    bool sawDialog = false;
    // Queued ahead of the script's keys, because steps are taken in order and the look at the
    // window must come before the key that closes it.
    whenShown([&] {
        sawDialog = true;
        // Without a visible change here, the comparison after the dialog would prove nothing about
        // restoring.
        EXPECT_NE(machine.frame().cells, before.cells);
        EXPECT_EQ(machine.attributeAt(TitleRow, 40), 0x4E) << "the dialog draws with identity colours";
        EXPECT_EQ(machine.attributeAt(FirstMessageRow, 40), 0x70);
    });
    dialog.script(machine);
    dialog.run();

    EXPECT_TRUE(sawDialog);
    const platform::Frame& after = videoFrame();
    EXPECT_EQ(after.cells, before.cells);
    EXPECT_EQ(after.cursorRow, before.cursorRow);
    EXPECT_EQ(after.cursorColumn, before.cursorColumn);
    EXPECT_EQ(after.cursorVisible, before.cursorVisible);
    EXPECT_EQ(lastKeyCode(), Key::F1);
    EXPECT_EQ(saveColourMap(), mapBefore);
    // The line is emptied although these dialogs were given their text as an argument. A blank
    // line reads as 52 spaces, its full length.
    EXPECT_EQ(DialogLine1.view(), std::string(52, ' '));
    closeScreen(background);
    releaseScreen(background);
}

INSTANTIATE_TEST_SUITE_P(
    EveryDialog, DialogRestoration,
    ::testing::Values(
        DialogRun{"Question", [](SimulatedPlatform& m) { m.key(Key::Enter); }, [] { askQuestion("Quit?", false); }},
        DialogRun{"QuestionAnsweredByEscape", [](SimulatedPlatform& m) { m.key(Key::Escape); },
                  [] { askQuestion("Quit?", false); }},
        DialogRun{"Message", [](SimulatedPlatform& m) { m.key(Key::Enter); },
                  [] { showMessage("An explanation.", false, "Explain: Something"); }},
        DialogRun{"TimedMessage", [](SimulatedPlatform&) {}, [] { showMessage("Closes by itself.", false, {}, 2); }},
        DialogRun{"WideMessage", [](SimulatedPlatform& m) { m.key(' '); },
                  [] { showWideMessage("A longer message.", "A Title"); }},
        DialogRun{"TimedWideMessageEndedByAKey",
                  [](SimulatedPlatform& m) {
                      m.pause(500);
                      m.key('q');
                  },
                  [] { showWideMessage("Closes by itself.", "A Title", 3); }}),
    ByName{});

struct LinesCase {
    const char* name;
    std::function<void()> run;
};

class PreparedLinesAfterADialog : public Dialogs, public ::testing::WithParamInterface<LinesCase> {};

// A line left filled would show up in a later dialog that asks for prepared lines. So every dialog
// clears all three, including those called with false and the wide message, which has no such
// argument.
TEST_P(PreparedLinesAfterADialog, AreBlankEvenWhenTheDialogDidNotUseThem) {
    DialogLine1 = "one";
    DialogLine2 = "two";
    DialogLine3 = "three";
    // One Enter closes each of these dialogs: it presses the button of an untimed one and ends the
    // pause of a timed one.
    machine.key(Key::Enter);
    GetParam().run();
    const std::string blank(52, ' ');
    EXPECT_EQ(DialogLine1.view(), blank);
    EXPECT_EQ(DialogLine2.view(), blank);
    EXPECT_EQ(DialogLine3.view(), blank);
}

INSTANTIATE_TEST_SUITE_P(EveryDialog, PreparedLinesAfterADialog,
                         ::testing::Values(LinesCase{"QuestionWithText", [] { askQuestion("Text", false); }},
                                           LinesCase{"QuestionWithLines", [] { askQuestion("", true); }},
                                           LinesCase{"MessageWithText", [] { showMessage("Text", false); }},
                                           LinesCase{"MessageWithLines", [] { showMessage("", true); }},
                                           LinesCase{"WideMessage", [] { showWideMessage("Text"); }},
                                           LinesCase{"TimedMessage", [] { showMessage("Text", false, {}, 1); }}),
                         ByName{});

TEST_F(Dialogs, PreparedLinesShowTrimmedAndCentredOnePerRow) {
    DialogLine1 = "   First prepared line   ";
    DialogLine2 = "Second";
    DialogLine3 = std::string(52, 'x');  // the 52nd character does not fit the 51 of a row
    std::array<std::string, 3> rows;
    // The rows are copied out while the window is up and compared after the dialog has closed.
    whenShown([&] { rows = narrowMessageRows(); });
    machine.key(Key::Enter);
    // With true as second argument the three prepared lines are shown and the text is not.
    showMessage("ignored", true, "Explain: Prepared");
    EXPECT_EQ(rows[0], spaced(16, "First prepared line", 51));
    EXPECT_EQ(rows[1], spaced(23, "Second", 51));
    EXPECT_EQ(rows[2], std::string(51, 'x'));
}

// --- the question ---

struct QuestionCase {
    const char* name;
    // 1 puts the focus on the left button; any other value, such as the 7 below, puts it on the
    // right one.
    int defaultButton;
    std::function<void(SimulatedPlatform&)> script;
    std::uint8_t expected;
};

class QuestionAnswers : public Dialogs, public ::testing::WithParamInterface<QuestionCase> {};

// The answer names the button, not the key: 1 for left, 0 for right, and Escape counts as the
// right button wherever the focus is. The cases that start on the right and expect 1 (Alt+O, Left
// arrow, left click) show that the input, not the starting focus, decided.
TEST_P(QuestionAnswers, GiveOneForTheLeftButtonAndZeroForTheRight) {
    const QuestionCase& c = GetParam();
    c.script(machine);
    EXPECT_EQ(askQuestion("Are you sure you want to EXIT the program?", false, "Quit Program?", std::nullopt,
                          std::nullopt, c.defaultButton),
              c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, QuestionAnswers,
    ::testing::Values(
        QuestionCase{"EnterOnTheDefaultLeftButton", 1, [](SimulatedPlatform& m) { m.key(Key::Enter); }, 1},
        QuestionCase{"EnterWhenTheRightButtonIsDefault", 0, [](SimulatedPlatform& m) { m.key(Key::Enter); }, 0},
        QuestionCase{"AnyOtherDefaultFocusesTheRightButton", 7, [](SimulatedPlatform& m) { m.key(' '); }, 0},
        QuestionCase{"EscapeWithTheFocusOnTheLeftButton", 1, [](SimulatedPlatform& m) { m.key(Key::Escape); }, 0},
        QuestionCase{"AltCPressesCancel", 1, [](SimulatedPlatform& m) { m.key(Key::alt('C')); }, 0},
        QuestionCase{"AltOPressesOk", 0, [](SimulatedPlatform& m) { m.key(Key::alt('O')); }, 1},
        QuestionCase{"TabMovesToTheRightButton", 1,
                     [](SimulatedPlatform& m) {
                         m.key(Key::Tab);
                         m.key(Key::Enter);
                     },
                     0},
        QuestionCase{"LeftArrowMovesBack", 0,
                     [](SimulatedPlatform& m) {
                         m.key(Key::Left);
                         m.key(' ');
                     },
                     1},
        QuestionCase{"ClickOnTheRightButton", 1,
                     [](SimulatedPlatform& m) { m.click(ButtonRow, RightButtonColumn + 5); }, 0},
        QuestionCase{"ClickOnTheLeftButton", 0, [](SimulatedPlatform& m) { m.click(ButtonRow, LeftButtonColumn + 11); },
                     1},
        QuestionCase{"ClickBesideTheButtonsDoesNothing", 1,
                     [](SimulatedPlatform& m) {
                         // Column 46 + 12 = 58 is the first one past the right button. The Enter
                         // that follows must still answer 1, so neither click closed the dialog or
                         // moved the focus.
                         m.click(ButtonRow, RightButtonColumn + 12);
                         m.click(FirstMessageRow, 30);
                         m.key(Key::Enter);
                     },
                     1},
        QuestionCase{"F1DoesNothing", 1,
                     [](SimulatedPlatform& m) {
                         m.key(Key::F1);
                         m.key(Key::Enter);
                     },
                     1},
        QuestionCase{"NoTerminalAnswersAsEscape", 1, [](SimulatedPlatform&) {}, 0}),
    ByName{});

// A click answers without any key being pressed, so a dialog that judged by the last key code
// would find the old Escape and return 0. The old code must also still be there afterwards, for
// the screen below.
TEST_F(Dialogs, QuestionIgnoresAStaleEscapeOfTheScreenBelow) {
    setLastKeyCode(Key::Escape);
    machine.click(ButtonRow, LeftButtonColumn + 1);
    EXPECT_EQ(askQuestion("Go on?", false), 1);
    EXPECT_EQ(lastKeyCode(), Key::Escape);
}

struct FocusCase {
    const char* name;
    int defaultButton;
    std::uint8_t left;
    std::uint8_t right;
};

class QuestionFocus : public Dialogs, public ::testing::WithParamInterface<FocusCase> {};

TEST_P(QuestionFocus, StartsOnTheDefaultButton) {
    const FocusCase& c = GetParam();
    std::uint8_t left = 0;
    std::uint8_t right = 0;
    whenShown([&] {
        // The first cell of each button is a blank of its caption, so it shows the plain button
        // colour, 0xC7 with focus and 0x17 without, and not that of the hot letter.
        left = machine.attributeAt(ButtonRow, LeftButtonColumn);
        right = machine.attributeAt(ButtonRow, RightButtonColumn);
    });
    machine.key(Key::Escape);
    askQuestion("Question", false, std::nullopt, std::nullopt, std::nullopt, c.defaultButton);
    EXPECT_EQ(left, c.left);
    EXPECT_EQ(right, c.right);
}

INSTANTIATE_TEST_SUITE_P(Defaults, QuestionFocus,
                         ::testing::Values(FocusCase{"Left", 1, 0xC7, 0x17}, FocusCase{"Right", 0, 0x17, 0xC7}),
                         ByName{});

TEST_F(Dialogs, QuestionShowsTitleAndCaptions) {
    struct Shown {
        std::string title, left, right;
        std::uint8_t hotLetter = 0;
    };
    // Queues one look and the Enter that closes the dialog, so it has to be called once before
    // each question. The queued action writes to `shown` later, during that question, so the
    // object must live until the question returns.
    auto look = [&](Shown& shown) {
        whenShown([&] {
            shown.title = machine.textAt(TitleRow, 25, 30);
            shown.left = machine.textAt(ButtonRow, LeftButtonColumn, 12);
            shown.right = machine.textAt(ButtonRow, RightButtonColumn, 12);
            // The O of "   Ok/Yes   " follows three blanks, hence column 24 + 3 = 27.
            shown.hotLetter = machine.attributeAt(ButtonRow, LeftButtonColumn + 3);
        });
        machine.key(Key::Enter);
    };

    Shown defaults;
    look(defaults);
    askQuestion("Question", false);
    EXPECT_EQ(defaults.title, spaced(9, "Your Choice?", 30));
    // The default captions are stored as they stand, cut to 12, not centred.
    EXPECT_EQ(defaults.left, "   Ok/Yes   ");
    EXPECT_EQ(defaults.right, "  Cancel/No ");
    EXPECT_EQ(defaults.hotLetter, 0xCF);

    Shown given;
    look(given);
    // Captions given by the caller are centred in the 12 columns whatever blanks they bring:
    // "Continue" gets two on each side, "Explain" two in front and three behind.
    askQuestion("Question", false, "Set Date?", "C&ontinue", " E&xplain");
    EXPECT_EQ(given.title, spaced(11, "Set Date?", 30));
    EXPECT_EQ(given.left, "  Continue  ");
    EXPECT_EQ(given.right, "  Explain   ");
}

// The hot letters come from the captions passed in: X belongs to "Explain" on the right and gives
// 0, O to "Continue" on the left and gives 1.
TEST_F(Dialogs, QuestionWithGivenCaptionsPressesByTheirHotLetters) {
    machine.key(Key::alt('X'));
    EXPECT_EQ(askQuestion("Note", false, "NOTE", "C&ontinue", "E&xplain"), 0);
    machine.key(Key::alt('O'));
    EXPECT_EQ(askQuestion("Note", false, "NOTE", "C&ontinue", "E&xplain"), 1);
}

TEST_F(Dialogs, QuestionShowsTheWrappedMessage) {
    std::array<std::string, 3> rows;
    whenShown([&] { rows = narrowMessageRows(); });
    machine.key(Key::Escape);
    // The semicolon ends a row and is not shown itself. Each part is centred on its own: 43
    // characters in 51 leave 4 blanks in front, 42 leave 5. The unused third row stays blank.
    askQuestion("The system date is INVALID: January 1, 1980;Are you sure you want to EXIT the program?", false,
                "WARNING! INVALID DATE!", std::nullopt, std::nullopt, 0);
    EXPECT_EQ(rows[0], spaced(4, "The system date is INVALID: January 1, 1980", 51));
    EXPECT_EQ(rows[1], spaced(5, "Are you sure you want to EXIT the program?", 51));
    EXPECT_EQ(rows[2], std::string(51, ' '));
}

// --- the messages without a pause ---

struct OkCase {
    const char* name;
    std::function<void(SimulatedPlatform&)> script;
};

class MessageWaitingForOk : public Dialogs, public ::testing::WithParamInterface<OkCase> {};

// With a single button every way of closing returns 1, Escape included, unlike in the question.
// The script is queued again for the second dialog because the first one has used up its input.
TEST_P(MessageWaitingForOk, ClosesWithOne) {
    GetParam().script(machine);
    EXPECT_EQ(showMessage("Message", false), 1);
    GetParam().script(machine);
    EXPECT_EQ(showWideMessage("Message"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, MessageWaitingForOk,
    ::testing::Values(OkCase{"Enter", [](SimulatedPlatform& m) { m.key(Key::Enter); }},
                      OkCase{"Space", [](SimulatedPlatform& m) { m.key(' '); }},
                      OkCase{"AltO", [](SimulatedPlatform& m) { m.key(Key::alt('O')); }},
                      OkCase{"Escape", [](SimulatedPlatform& m) { m.key(Key::Escape); }},
                      OkCase{"Click", [](SimulatedPlatform& m) { m.click(ButtonRow, MessageButtonColumn + 6); }}),
    ByName{});

// The title is looked for twice, once after the idle minute and once after the two keys that must
// do nothing. A count of 2 means the window was still up both times, and an empty queue means that
// the dialog lasted until the final Enter.
TEST_F(Dialogs, MessageWithoutPauseWaitsForItsButton) {
    int stillShown = 0;
    auto titleShown = [&] {
        if (machine.textAt(TitleRow, 25, 30) == spaced(1, "Press any key to continue...", 30)) ++stillShown;
    };
    machine.pause(60000);  // a minute of nothing: no pause of its own ends it
    machine.then(titleShown);
    machine.key(Key::F1);  // no help, no alert: nothing happens
    machine.key('x');      // not its hot letter
    machine.then(titleShown);
    machine.key(Key::Enter);
    EXPECT_EQ(showMessage("Message", false), 1);
    EXPECT_EQ(stillShown, 2);
    EXPECT_EQ(machine.pendingSteps(), 0U);
}

struct OkLook {
    const char* name;
    std::function<void()> run;
    std::string title;
    // The narrow title area is 30 columns from 25, the wide one 60 columns from 10. The length of
    // `title` sets how many columns are read.
    int titleColumn;
    std::string caption;
    std::string note;  // both message dialogs show their note from column 50
};

class MessageLooks : public Dialogs, public ::testing::WithParamInterface<OkLook> {};

TEST_P(MessageLooks, ShowTitleCaptionAndPauseNote) {
    const OkLook& c = GetParam();
    std::string title, caption, note, secondNote;
    whenShown([&] {
        title = machine.textAt(TitleRow, c.titleColumn, static_cast<int>(c.title.size()));
        caption = machine.textAt(ButtonRow, MessageButtonColumn, 14);
        note = machine.textAt(ButtonRow, PauseNoteColumn, static_cast<int>(c.note.size()));
        secondNote = machine.textAt(ButtonRow + 1, PauseNoteColumn, 9);
    });
    machine.key(Key::Enter);
    c.run();
    EXPECT_EQ(title, c.title);
    EXPECT_EQ(caption, c.caption);
    EXPECT_EQ(note, c.note);
    // A note of 9 characters marks the narrow dialog, where "(or press any key)" is split over two
    // rows. The second row is expected only when the caption counts seconds; otherwise it must be
    // blank. The wide dialog fits all 18 characters in one row.
    if (c.note.size() == 9) {
        EXPECT_EQ(secondNote, c.caption.find("sec.") != std::string::npos ? " any key)" : std::string(9, ' '));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, MessageLooks,
    ::testing::Values(OkLook{"NarrowOk", [] { showMessage("M", false); }, spaced(1, "Press any key to continue...", 30),
                             25, "      Ok      ", std::string(9, ' ')},
                      OkLook{"WideOk", [] { showWideMessage("M", "CALWARD Message: Lower Year Limit Error"); },
                             spaced(11, "CALWARD Message: Lower Year Limit Error", 60), 10, "      Ok      ",
                             std::string(18, ' ')},
                      OkLook{"WideDefaultTitle", [] { showWideMessage("M"); },
                             spaced(16, "Press any key to continue...", 60), 10, "      Ok      ",
                             std::string(18, ' ')},
                      OkLook{"NarrowFiveSeconds", [] { showMessage("M", false, "Explain: X", 5); },
                             spaced(10, "Explain: X", 30), 25, " 5 sec. pause ", "(or press"},
                      OkLook{"WideThirtySeconds", [] { showWideMessage("M", "T", 30); }, spaced(30, "T", 60), 10,
                             " 30 sec. pause", "(or press any key)"}),
    ByName{});

// --- the timed pause ---

TEST_F(Dialogs, TimedPauseEndsByItselfAfterItsSeconds) {
    const std::int64_t start = machine.monotonicMilliseconds();
    EXPECT_EQ(showWideMessage("Notice", "Title", 3), 0);
    EXPECT_EQ(machine.monotonicMilliseconds() - start, 3000);
    EXPECT_EQ(showMessage("Notice", false, "Title", 5), 0);
    EXPECT_EQ(machine.monotonicMilliseconds() - start, 8000);
}

// No time may pass, and the key must be gone afterwards, or it would act on whatever reads input
// after the dialog.
TEST_F(Dialogs, KeyWaitingWhenATimedDialogOpensEndsItAtOnceAndIsConsumed) {
    machine.key('x');
    const std::int64_t start = machine.monotonicMilliseconds();
    EXPECT_EQ(showMessage("Notice", false, "Title", 5), 1);
    EXPECT_EQ(machine.monotonicMilliseconds() - start, 0);
    EXPECT_EQ(machine.pendingSteps(), 0U);
    EXPECT_FALSE(keyWaiting());
}

TEST_F(Dialogs, KeyDuringATimedPauseEndsItThen) {
    // The pause would last 3000 milliseconds; the key arrives at 1200, and that is where the
    // dialog has to end.
    machine.pause(1200);
    machine.key(Key::Enter);  // any key: the button takes no part
    machine.pause(100);
    machine.key('y');
    const std::int64_t start = machine.monotonicMilliseconds();
    EXPECT_EQ(showWideMessage("Notice", "Title", 3), 1);
    EXPECT_EQ(machine.monotonicMilliseconds() - start, 1200);
    // Only the key that ended the pause was taken; the next one stays for whoever reads next.
    waitKey();
    EXPECT_EQ(lastKeyCode(), 'y');
}

// Three seconds from 23:59:59 end at 00:00:02 on the next day. Timing by the clock's time of day
// would go wrong here, since that value falls back to zero in the middle of the pause.
TEST_F(Dialogs, TimedPauseAcrossMidnightLastsItsLength) {
    machine.setNow(1999, 12, 31, 23, 59, 59);
    EXPECT_EQ(showWideMessage("Notice", "Title", 3), 0);
    EXPECT_EQ(machine.date().year, 2000);
    EXPECT_EQ(machine.date().month, 1);
    EXPECT_EQ(machine.date().day, 1);
    EXPECT_EQ(machine.time().hour, 0);
    EXPECT_EQ(machine.time().minute, 0);
    EXPECT_EQ(machine.time().second, 2);
}

TEST_F(Dialogs, TimedPauseIsNotLengthenedBySettingTheClockBack) {
    // The step runs at the dialog's first wait, when the pause has already begun. An end time
    // taken from the calendar clock would then lie years ahead; the monotonic clock still counts
    // exactly 2000 milliseconds.
    machine.then([&] { machine.setNow(1980, 1, 1, 0, 0, 0); });
    const std::int64_t start = machine.monotonicMilliseconds();
    EXPECT_EQ(showMessage("Notice", false, "Title", 2), 0);
    EXPECT_EQ(machine.monotonicMilliseconds() - start, 2000);
}

}  // namespace
}  // namespace calward
