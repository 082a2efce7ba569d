/*
 * Runs the whole program on a simulated machine whose clock holds a bad date, or in demonstration
 * mode, and follows it through the correction screen to the exit. A test sets the clock and the
 * command line with start, queues its keys through a Script and then calls runProgram, which uses
 * them up. The script keeps the views seen on the way, to be looked up afterwards by title, by
 * note or by the view before them. The machine keeps the rest: date settings, tones, exit code,
 * console output and steps left over.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "flow/startup.hpp"
#include "support/console_text.hpp"
#include "support/correction_run.hpp"
#include "support/simulated_platform.hpp"
#include "ui/dialogs.hpp"
#include "ui/key_codes.hpp"
#include "ui/screen_layer.hpp"
#include "values/text.hpp"

namespace calward {
namespace {

using testing::attributeIn;
using testing::Script;
using testing::SimulatedPlatform;
using testing::start;
using testing::textIn;
using testing::Tone;
using testing::View;
using Names = std::vector<std::string>;

// The expected text goes through the program's own wrapMessage, so a test states the message and
// not its line breaks. The padding is trimmed because the lines of a View are compared without it.
std::array<std::string, 3> wrapped(std::string_view message, int width) {
    std::array<std::string, 3> rows = wrapMessage(message, width);
    for (std::string& row : rows) row = testing::trimmed(row);
    return rows;
}

// The question with this title was seen, with these buttons and the text in its 51 columns.
void expectQuestionSeen(const Script& script, std::string_view title, std::string_view buttons, std::string_view text) {
    const View* question = script.find(title);
    ASSERT_NE(question, nullptr) << title;
    EXPECT_EQ(question->buttons, buttons) << title;
    EXPECT_EQ(question->lines, wrapped(text, 51)) << title;
}

// The views on the way to the correction screen for a clock at January 1, 1980, without Windows,
// override notices or the demonstration mode. Another start date changes the title of the second
// one.
const Names Opening = {"<console>", "Date Error: January  1, 1980",
                       "Navigation Note:", "View Program Information Now?"};
// What exitWithBadDate adds to the names. The correction screen stands here twice because a name
// is recorded for each scripted press or note and not for each drawing, so one unchanged screen
// can appear several times in a row.
const Names LeavingWithBadDate = {"<correction screen>", "<correction screen>", "WARNING! INVALID DATE!",
                                  "FINAL WARNING! INVALID DATE!"};

// Puts the expected names together from the shared stretches and the part that a test is about, in
// the order given.
Names joined(std::initializer_list<Names> parts) {
    Names all;
    for (const Names& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The whole road of a successful correction: alarm, notes, screen, typed date, confirmation, and
// an exit that asks about the time before it quits.
TEST(DateCorrection, AFlatBatteryIsCorrectedFromTheAlarmToTheQuitQuestion) {
    SimulatedPlatform machine;
    start(machine, "", 1980, 1, 1);
    Script script(machine);
    // The note keeps the screen as it is before any typing. The keys are queued here in advance
    // and are used once runProgram is called.
    script.toCorrectionScreen().note("opened");
    script.type("10/05/1999").press(Key::Enter);  // the date
    script.press(Key::Enter);                     // "Set Date?": yes
    script.press(Key::Enter);                     // "Date Set...": continue
    script.exitWithGoodDate();
    runProgram();

    // One name per press or note: the two screens after the opening belong to the note "opened"
    // and to the Enter that completes the date.
    EXPECT_EQ(script.names(),
              joined({Opening,
                      {"<correction screen>", "<correction screen>", "Set Date?", "Date Set...", "<correction screen>",
                       "<correction screen>", "Change System Time?", "Quit Program?"}}));
    // The request and the clock are checked separately, since a machine can take a setting and
    // still keep another date.
    ASSERT_EQ(machine.dateSettings.size(), 1u);
    EXPECT_EQ(machine.dateSettings[0].year, 1999);
    EXPECT_EQ(machine.dateSettings[0].month, 10);
    EXPECT_EQ(machine.dateSettings[0].day, 5);
    EXPECT_EQ(machine.date().year, 1999);
    EXPECT_EQ(machine.date().month, 10);
    EXPECT_EQ(machine.date().day, 5);
    // The exit code tells whether the date is within the limits at the end: 0 here, after the
    // correction, and 1 in the tests that leave the bad date standing.
    EXPECT_EQ(machine.exitCode, std::optional<int>(0));
    // A step left over would mean that the program ended, or skipped a dialog, before it had used
    // all the keys meant for it.
    EXPECT_EQ(machine.pendingSteps(), 0u);
    // The alarm on the console, then the correction screen's own opening alarm; nothing else.
    EXPECT_EQ(machine.tones, (std::vector<Tone>{testing::TwoToneHigh, testing::TwoToneLow, testing::TwoToneHigh,
                                                testing::TwoToneLow}));
    // The program has to leave the full screen before it ends, or the user's console would stay in
    // that state.
    EXPECT_FALSE(machine.fullScreen);
    EXPECT_EQ(machine.out.substr(machine.out.size() - 3), "\r\n\r");
    EXPECT_EQ(testing::countOf(machine.out, "End of CALWARD Program Information"), 0u);

    const View* opened = script.noted("opened");
    // A view that was not seen comes back as a null pointer, so the test has to stop here before
    // it reads from it.
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(textIn(*opened, 10, 26, 10), " 1/01/1980") << "the current BIOS date, after one blank";
    EXPECT_EQ(textIn(*opened, 10, 56, 19), "  INVALID DATE!    ");
    EXPECT_EQ(textIn(*opened, 17, 26, 10), "  /  /    ") << "an entry field without digits";

    const View* question = script.find("Set Date?");
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->lines, (std::array<std::string, 3>{"Set the date to: 10/05/1999?", "", ""}));
    EXPECT_EQ(question->buttons, "Ok/Yes|Cancel/No");
    const View* set = script.find("Date Set...");
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->kind, View::Kind::Question);
    EXPECT_EQ(set->lines, (std::array<std::string, 3>{"Date has been set to: 10/05/1999",
                                                      "If machine does not boot with correct date",
                                                      "next time, this program will run again."}));
    EXPECT_EQ(set->buttons, "Continue|Explain");
    // The screen stays open after the setting and still shows the date read when it opened.
    const View* after = script.after("Date Set...");
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(textIn(*after, 10, 26, 10), " 1/01/1980");
    EXPECT_EQ(textIn(*after, 17, 26, 10), "10/05/1999");
}

// Compares one drawn screen with a table of stretches of text. The later cases of other tests rely
// on the same places, such as the current date at row 10 and the entry field at row 17, both from
// column 26.
TEST(DateCorrection, TheScreenStandsCellForCellAsLaidOut) {
    SimulatedPlatform machine;
    start(machine, "", 1980, 1, 1);
    Script script(machine);
    // The screen is captured before the exit keys are pressed, while the date field still has the
    // focus and its blank form.
    script.toCorrectionScreen().note("drawn").exitWithBadDate();
    runProgram();
    const View* drawn = script.noted("drawn");
    ASSERT_NE(drawn, nullptr);
    const View& screen = *drawn;
    ASSERT_EQ(screen.kind, View::Kind::CorrectionScreen);

    // One stretch of cells that share a colour. Rows and columns count from 1, and a text that
    // changes its colour is split into several cases.
    struct Case {
        int row, column;
        std::string text;
        std::uint8_t attribute;
    };
    const std::string h1 = std::string(1, '\xC4');
    // An attribute holds the foreground in its low four bits, the background in the next three and
    // the blinking in the top one. So 0xCF is 0x4F, bright white on red, with the blinking bit
    // added. The stretches of row 2 join without a gap: the first has 1 + 23 + 1 = 25 cells, and
    // the next starts at column 26.
    const Case cases[] = {
        {2, 1, "\xDA" + std::string(23, '\xC4') + "[", 0x1F},
        {2, 26, " ", 0x4F},
        {2, 27, "WARNING:", 0xCF},
        {2, 35, " ", 0x4F},
        {2, 36, "BIOS DATE INCORRECT!", 0x4F},
        {2, 56, " ", 0x4F},
        {2, 57, "]" + std::string(22, '\xC4') + "\xBF", 0x1F},
        {3, 1, "\xB3", 0x1F},
        {23, 80, "\xB3", 0x1F},
        {3, 2, " ", 0x1E},
        {3, 3, "\xC9" + std::string(74, '\xCD') + "\xBB", 0x1E},
        {4, 3, "\xBA  Use ", 0x1E},
        {4, 10, "[TAB]", 0x0C},
        {4, 16, "or arrow keys to select buttons or fields,", 0x1E},
        {4, 59, "[ENTER]", 0x0C},
        {4, 67, "to accept,", 0x1E},
        {4, 78, "\xBA", 0x1E},
        {4, 79, " ", 0x1E},
        {5, 6, "or use", 0x1E},
        {5, 13, "[ALT]", 0x0C},
        {5, 19, "with hilighted letters, like", 0x1E},
        {5, 48, "[ALT]", 0x0C},
        {5, 53, "-", 0x1E},
        {5, 54, "I", 0x0C},
        {5, 56, "for", 0x1E},
        {5, 60, "I", 0x1F},
        {5, 61, "nfo", 0x17},
        {5, 65, "button below", 0x1E},
        {6, 6, "If mouse is enabled, left click on the field or button to select it.", 0x1E},
        {7, 3, "\xC8" + std::string(74, '\xCD') + "\xBC", 0x1E},
        {8, 4, "This computer's CMOS date is incorrect, the year is not between 1999-2030.", 0x70},
        {9, 4, "\xDA" + std::string(46, '\xC4') + "\xBF", 0x74},
        {9, 56, std::string(19, ' '), 0x70},  // status 1 hidden
        {10, 4, "\xB3", 0x74},
        {10, 7, "Current BIOS date:", 0x71},
        {10, 26, " 1/01/1980", 0x74},
        {10, 37, "\x1B(MM/DD/YYYY)", 0x70},
        {10, 51, "\xB3", 0x74},
        {10, 56, "  INVALID DATE!    ", 0xF4},
        {11, 4, "\xC0" + std::string(46, '\xC4') + "\xD9", 0x74},
        {11, 56, std::string(19, ' '), 0x70},  // status 3 hidden
        {12, 4, "If the current year is 2000 or greater, a date error", 0x70},
        {12, 57, "is probably due to", 0x70},
        {13, 4, "the Real Time Clock (RTC) rolling from 12/31/1999 to 01/01/1900 instead", 0x70},
        {14, 4, "of the year 2000, a common error in '486 and older computers.  It can also", 0x70},
        {15, 4, "be caused by the internal battery dying, often causing CMOS reset to 1980.", 0x70},
        {16, 4, "\xDA" + std::string(46, '\xC4') + "\xBF", 0x72},
        {17, 4, "\xB3", 0x72},
        {17, 26, "  /  /    ", 0x0F},  // the date entry, focused
        {17, 37, "\x1B(MM/DD/YYYY)", 0x70},
        {17, 51, "\xB3", 0x72},
        {17, 53, "  E", 0x17},
        {17, 56, "x", 0x1F},
        {17, 57, "it  ", 0x17},
        {18, 53, "        ", 0x17},  // the Exit button's second row
        {17, 64, "  ", 0x17},
        {17, 66, "I", 0x1F},
        {17, 67, "nfo [F1]  ", 0x17},
        {18, 4, "\xC0" + std::string(46, '\xC4') + "\xD9", 0x72},
        {19, 4, "Note: If the date does not come up correctly the next time this system", 0x70},
        {20, 4, "boots up, the date may need to be set manually in the CMOS Setup.", 0x70},
        {21, 4, "Contact your Computer Service Personnel.  Some systems are unable to", 0x70},
        {22, 4, "store date values in excess of 12/31/1999 without a new or \"flash\" BIOS.", 0x70},
        {23, 4, "Other systems are not upgradeable short of motherboard replacement.", 0x70},
        {24, 1, "\xC0" + std::string(78, '\xC4') + "\xD9", 0x1F},
    };
    for (const Case& c : cases) {
        // Each character is one byte and fills one cell, so the length of the text is also its
        // width on the screen.
        const int width = static_cast<int>(c.text.size());
        EXPECT_EQ(textIn(screen, c.row, c.column, width), c.text) << "row " << c.row << " column " << c.column;
        // Each cell is checked by itself, so a colour that spills over or ends too early is
        // reported with its own column.
        for (int i = 0; i < width; ++i) {
            EXPECT_EQ(attributeIn(screen, c.row, c.column + i), c.attribute)
                << "row " << c.row << " column " << c.column + i;
        }
    }
    // The top attribute bit alone does not make a cell blink. In text mode it can also select a
    // bright background, so the frame has to have blinking switched on.
    EXPECT_TRUE(screen.frame.blink) << "the blinking colours blink";
    EXPECT_TRUE(screen.frame.cursorVisible);
    // The cursor stands in the first cell of the date entry, the same row 17 and column 26 where
    // the table expects the focused colour.
    EXPECT_EQ(screen.frame.cursorRow, 17);
    EXPECT_EQ(screen.frame.cursorColumn, 26);
    // The main screen's title and status rows frame it.
    EXPECT_EQ(textIn(screen, 1, 3, 77),
              "CALWARD Year 2000 Check & Change, released to ZOR and general public.   v1.5 ");
    EXPECT_EQ(attributeIn(screen, 25, 1), 0x1E);
}

// Checks the rows that stay around the dialogs and the screens. They are read from the view of the
// first note, which already has the main screen behind it.
TEST(MainScreen, TitleStatusBarsAndTheHiddenNoticeBar) {
    SimulatedPlatform machine;
    start(machine, "", 1980, 1, 1);
    Script script(machine);
    script.toCorrectionScreen().exitWithBadDate();
    runProgram();
    const View* note = script.find("Date Error: January  1, 1980");
    ASSERT_NE(note, nullptr);

    EXPECT_EQ(textIn(*note, 1, 1, 80),
              "  CALWARD Year 2000 Check & Change, released to ZOR and general public.   v1.5  ");
    // The title row has one colour throughout. The status row changes at column 57, where its
    // right part begins.
    for (int column = 1; column <= 80; ++column) {
        EXPECT_EQ(attributeIn(*note, 1, column), 0x1F) << column;
        EXPECT_EQ(attributeIn(*note, 25, column), column <= 56 ? 0x1E : 0x1A) << column;
    }
    // The two parts are read without their margins: columns 3 to 37 on the left and 58 to 79 on
    // the right. The name may stand in either part, but the year has to be in the right one.
    const std::string left = textIn(*note, 25, 3, 35);
    const std::string right = textIn(*note, 25, 58, 22);
    EXPECT_NE((left + right).find("the CALWARD developers"), std::string::npos) << left << right;
    EXPECT_NE(right.find("1998"), std::string::npos) << right;
    EXPECT_EQ(textIn(*note, 25, 1, 2), "  ");
    EXPECT_EQ(textIn(*note, 25, 80, 1), " ");
    // No Windows: the red notice bar at row 6 does not show.
    for (int column = 24; column < 24 + 35; ++column) {
        EXPECT_EQ(attributeIn(*note, 6, column), 0x07) << column;
        EXPECT_EQ(textIn(*note, 6, column, 1), " ") << column;
    }
}

// Two different years decide what the demonstration shows. The notice depends on the compile year
// 1999, while the entry field and the exit follow the lower limit, which /L: can raise. With
// /L:2020 and a clock in 2015 the notice is the harmless one, yet the field opens empty and the
// exit is refused.
TEST(DateCorrection, DemonstrationModeOpensByTheYearOfToday) {
    struct Case {
        const char* name;
        const char* tail;
        int year, month, day;
        int notices;                     // override notices before the two notes
        std::vector<Tone> openingTones;  // after the console alarm
        std::string noticeTitle;
        std::array<std::string, 3> noticeLines;
        std::string explanationTitle;
        std::string explanation;
        std::string entry;  // the date field as it opens
        std::array<std::string, 3> status;
        // True when the year lies below the lower limit, so that Exit gives the alarm and warns. A
        // clock in 2100 does not count as bad here, although it ends with exit code 1.
        bool dateStaysBad;
    };
    const std::array<std::string, 3> demoNote = {"NOTE:  Demonstration Mode selected.",
                                                 "Started by \"/D\" on command line, NOT A DATE ERROR.",
                                                 "(Provided for operational demonstration only.)"};
    const std::string demoExplanation =
        "Normally, this program only displays a brief info screen if the BIOS date is 1999 or later.  Only an "
        "invalid date would prompt these screens.";
    const std::array<std::string, 3> demoStatus = {"DEMO MODE SELECTED,", "(ERROR SIMULATION) ", "DATE MAY BE VALID! "};
    // The status text is the same in all the cases, as it tells of the mode and not of the date.
    // What varies is the opening tones, the notice and the entry field.
    const Case cases[] = {
        {"good date",
         "/D",
         2015,
         6,
         15,
         0,
         {testing::ShortTone, testing::ShortTone},
         "Demonstration Mode",
         demoNote,
         "Explain: Demo Mode",
         demoExplanation,
         " 6/15/2015",
         demoStatus,
         false},
        {"year below 1999",
         "/D",
         1998,
         3,
         1,
         0,
         {testing::TwoToneHigh, testing::TwoToneLow, testing::TwoToneHigh, testing::TwoToneLow},
         "WARNING: Date Error!",
         {"WARNING:  Demonstration Mode was selected by \"/D\",", "but the system date is INVALID: March  1, 1998!",
          "Please correct the date prior to exiting CALWARD."},
         "Explain: Date Error!",
         "Even though this program was started in demonstration mode, the date was still checked and found to be "
         "INVALID (any year prior to 1999.",
         "  /  /    ",
         demoStatus,
         true},
        // The limit decides the opening and the field, the compile year the notice.
        {"/L: above this year",
         "/D /L:2020",
         2015,
         6,
         15,
         1,
         {testing::TwoToneHigh, testing::TwoToneLow, testing::ShortTone},
         "Demonstration Mode",
         demoNote,
         "Explain: Demo Mode",
         demoExplanation,
         "  /  /    ",
         demoStatus,
         true},
        // A clock beyond the day numbers: judged by its year and named as the day it is. A day
        // that cannot be typed opens no date in the field.
        {"a clock at 1800",
         "/D",
         1800,
         12,
         31,
         0,
         {testing::TwoToneHigh, testing::TwoToneLow, testing::TwoToneHigh, testing::TwoToneLow},
         "WARNING: Date Error!",
         {"WARNING:  Demonstration Mode was selected by \"/D\",", "but the system date is INVALID: December 31, 1800!",
          "Please correct the date prior to exiting CALWARD."},
         "Explain: Date Error!",
         "Even though this program was started in demonstration mode, the date was still checked and found to be "
         "INVALID (any year prior to 1999.",
         "  /  /    ",
         demoStatus,
         true},
        {"a clock at 2100",
         "/D",
         2100,
         1,
         1,
         0,
         {testing::ShortTone, testing::ShortTone},
         "Demonstration Mode",
         demoNote,
         "Explain: Demo Mode",
         demoExplanation,
         "  /  /    ",
         demoStatus,
         false},
    };
    for (const Case& c : cases) {
        SimulatedPlatform machine;
        start(machine, c.tail, c.year, c.month, c.day);
        Script script(machine);
        // Answers the console, then the override notices of this case, then the two notes. The
        // count of notices has to fit the command line, or the later keys would answer the wrong
        // dialogs.
        script.press(Key::Enter).press(Key::Enter, c.notices).press(Key::Enter, 2);
        script.press(Key::alt('X'));  // the demonstration notice: explain
        script.press(Key::Enter);     // the explanation
        script.press(Key::Escape);    // no information pages
        script.note();
        // The two exits need different keys: a bad date brings two warnings, a good one the
        // question about the time and then the quit question.
        if (c.dateStaysBad) {
            script.exitWithBadDate();
        } else {
            script.exitWithGoodDate();
        }
        runProgram();

        // The tones are compared as one sequence: the console alarm, then the tones of the
        // opening, then a second alarm if Exit is refused. A tone too many fails just as a missing
        // one does.
        std::vector<Tone> tones{testing::TwoToneHigh, testing::TwoToneLow};
        tones.insert(tones.end(), c.openingTones.begin(), c.openingTones.end());
        if (c.dateStaysBad) tones.insert(tones.end(), {testing::TwoToneHigh, testing::TwoToneLow});  // refused exit
        EXPECT_EQ(machine.tones, tones) << c.name;
        const View* notice = script.find(c.noticeTitle);
        ASSERT_NE(notice, nullptr) << c.name;
        EXPECT_EQ(notice->lines, c.noticeLines) << c.name;
        EXPECT_EQ(notice->buttons, "Continue|Explain") << c.name;
        const View* explanation = script.find(c.explanationTitle);
        ASSERT_NE(explanation, nullptr) << c.name;
        EXPECT_EQ(explanation->kind, View::Kind::Message) << c.name;
        EXPECT_EQ(explanation->lines, wrapped(c.explanation, 51)) << c.name;

        // The information question comes after the notice and before the screen is drawn.
        Names names = script.names();
        // Seven views besides the notices: the console, two notes, the demonstration notice, its
        // explanation, the information question and the screen. The check keeps the indexes below
        // within the list.
        ASSERT_GE(names.size(), static_cast<std::size_t>(c.notices + 7)) << c.name;
        // The override notices come right after the console and push the later names back. Without
        // one the demonstration notice is names[3], with one it is names[4].
        auto at = static_cast<std::size_t>(c.notices);
        EXPECT_EQ(names[at + 3], c.noticeTitle) << c.name;
        EXPECT_EQ(names[at + 4], c.explanationTitle) << c.name;
        EXPECT_EQ(names[at + 5], "View Program Information Now?") << c.name;
        // Takes the first view after the information question, which has to be the correction
        // screen before anyone has typed into its field.
        const View* drawn = script.after("View Program Information Now?");
        ASSERT_NE(drawn, nullptr) << c.name;
        const View& screen = *drawn;
        ASSERT_EQ(screen.kind, View::Kind::CorrectionScreen) << c.name;
        EXPECT_EQ(textIn(screen, 17, 26, 10), c.entry) << c.name;
        // The three status lines stand in rows 9 to 11, to the right of the frame with the current
        // date.
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(textIn(screen, 9 + i, 56, 19), c.status[static_cast<std::size_t>(i)]) << c.name;
        }
        // A clock past the upper limit leaves by the quit question (the exit holds only for the lower
        // limit), yet the date is still outside the limits.
        const bool goodInTheEnd = !c.dateStaysBad && c.year <= 2030;
        EXPECT_EQ(machine.exitCode, std::optional<int>(goodInTheEnd ? 0 : 1)) << c.name;
        EXPECT_EQ(machine.pendingSteps(), 0u) << c.name;
        // The demonstration is only looked at here. As no date was entered, the clock must not
        // have been set.
        EXPECT_TRUE(machine.dateSettings.empty()) << c.name;
    }
}

// A corrupt hardware clock beyond the day numbers: the note, the screen and the dialogs name
// its day as they name any other, and Exit judges it by its year (only a year below the lower
// limit holds the user back).
TEST(DateCorrection, AClockBeyondTheDayNumbersIsShownAsTheDayItIs) {
    struct Case {
        int year, month, day;
        std::string noteTitle;
        std::string currentDate;  // beside "Current BIOS date:"
        std::string exitDialog;
        std::string exitLine;
    };
    const Case cases[] = {
        {2100, 1, 1, "Date Error: January  1, 2100", " 1/01/2100", "Change System Time?",
         "Current system time is: 12:00 (12:00PM)"},
        {1800, 12, 31, "Date Error: December 31, 1800", "12/31/1800", "WARNING! INVALID DATE!",
         "The system date is INVALID: December 31, 1800"},
    };
    for (const Case& c : cases) {
        SimulatedPlatform machine;
        start(machine, "", c.year, c.month, c.day);
        // A clock that takes a setting and keeps its own date.
        machine.alterDateSetting = [&c](platform::CalendarDate) {
            return platform::CalendarDate{c.year, c.month, c.day};
        };
        Script script(machine);
        script.toCorrectionScreen().note();
        script.type("10/05/1999").press(Key::Enter);
        script.press(Key::Enter);  // "Set Date?": yes
        script.press(Key::Enter);  // "ERROR!": continue
        script.press(Key::Enter);  // "Try again?": yes
        // Alt+X presses Exit from wherever "Try again?" left the focus, so the road does not
        // depend on it.
        script.press(Key::alt('X'));
        script.press(Key::Escape);  // no to the first question of the Exit road
        script.press(Key::Escape);  // and to the second, if any
        // The steps left over are not counted in this test, because the second Escape is not
        // needed on both roads.
        runProgram();

        const std::string name = std::to_string(c.year);
        const Names names = script.names();
        // Guards the access to names[1], and five views are also the least that a run to the
        // correction screen passes through.
        ASSERT_GE(names.size(), 5u) << name;
        EXPECT_EQ(names[1], c.noteTitle) << name;
        const View* screen = script.find("<correction screen>");
        ASSERT_NE(screen, nullptr) << name;
        EXPECT_EQ(textIn(*screen, 10, 26, 10), c.currentDate) << name;
        const View* failure = script.find("ERROR!");
        ASSERT_NE(failure, nullptr) << name;
        // The prior date keeps its ten-character form, so " 1/01/2100" leaves two blanks after
        // "Prior:" while "12/31/1800" leaves one.
        EXPECT_EQ(failure->lines[2], "Attempted: 10/05/1999, Prior: " + c.currentDate) << name;
        const View* exit = script.find(c.exitDialog);
        ASSERT_NE(exit, nullptr) << name;
        EXPECT_EQ(exit->lines[0], c.exitLine) << name;
    }
}

// With a good date the field opens holding today, so a single Enter with nothing typed is already
// a complete entry and leads to the question.
TEST(DateCorrection, DemonstrationWithAGoodDateOffersTodayForSetting) {
    SimulatedPlatform machine;
    start(machine, "/D", 2015, 6, 15);
    Script script(machine);
    // The demonstration notice adds one more dialog to the opening than a plain bad date has.
    script.toCorrectionScreen(0, 1);
    script.press(Key::Enter);   // the date as it opened
    script.press(Key::Escape);  // "Set Date?": no
    script.exitWithGoodDate();
    runProgram();

    const View* question = script.find("Set Date?");
    ASSERT_NE(question, nullptr);
    // The month is filled with a blank and not with a zero, so two blanks stand before the 6.
    EXPECT_EQ(question->lines[0], "Set the date to:  6/15/2015?");
    EXPECT_TRUE(machine.dateSettings.empty());
    EXPECT_EQ(machine.pendingSteps(), 0u);
}

// F1 leaves a field that holds eight of its ten characters. The pages have to open without a
// complaint about the unfinished date, and the two digits typed afterwards have to complete
// 12/31/1999.
TEST(DateCorrection, F1WhileTypingShowsThePagesAndValidatesNothing) {
    SimulatedPlatform machine;
    start(machine, "", 1980, 1, 1);
    Script script(machine);
    script.toCorrectionScreen();
    script.type("12/31/19").press(Key::F1);
    script.press(Key::Enter, 7);  // Continue on each page
    script.note("back");
    script.type("99").press(Key::Enter);  // the date goes on where it was left
    script.press(Key::Escape);            // "Set Date?": no
    script.exitWithBadDate();
    runProgram();

    // The first screen is the one on which F1 was pressed. After the seven pages come the note
    // "back" and the Enter that completes the date.
    EXPECT_EQ(script.names(), joined({Opening,
                                      {"<correction screen>", "<page 1 of 7>", "<page 2 of 7>", "<page 3 of 7>",
                                       "<page 4 of 7>", "<page 5 of 7>", "<page 6 of 7>", "<page 7 of 7>",
                                       "<correction screen>", "<correction screen>", "Set Date?"},
                                      LeavingWithBadDate}));
    // No low tone means that the unfinished date was not checked and refused when F1 left the
    // field.
    EXPECT_EQ(testing::countTones(machine, testing::LowTone), 0u);
    // Back in the date field, which has the focus again.
    const View* back = script.noted("back");
    ASSERT_NE(back, nullptr);
    // 0x0F is the colour of the entry field with the focus, the same as when the screen first
    // opens.
    EXPECT_EQ(attributeIn(*back, 17, 26), 0x0F);
    EXPECT_EQ(machine.pendingSteps(), 0u);
}

// Only the step that F1 itself ended goes unvalidated: a date typed after the pages is checked
// on its first Enter, and a date half typed before F1 is still there, to be finished.
TEST(DateCorrection, F1NeverEatsTheEnterOfADateTypedAfterThePages) {
    // Describes how the focus leaves the date field, if it does, where F1 is pressed and how it
    // gets back. The text typed before and after the pages always adds up to 10/05/1999.
    struct Case {
        const char* road;
        std::vector<KeyCode> beforeF1;  // on the correction screen, from the date field
        const char* typedBeforeF1;
        std::vector<KeyCode> afterPages;  // back to the date field
        const char* typedAfterPages;
        const char* fieldAfterPages;  // the date field when the pages have closed
    };
    // Tab goes round three stops: the date field, Exit and Info. From Exit it takes two more Tabs
    // to get back to the field, or one Shift+Tab, and from Info one Tab.
    const Case cases[] = {
        {"F1 on Exit", {Key::Tab}, "", {Key::Tab, Key::Tab}, "10/05/1999", "  /  /    "},
        {"F1 on Info", {Key::Tab, Key::Tab}, "", {Key::Tab}, "10/05/1999", "  /  /    "},
        {"F1 on Exit, back by Shift+Tab", {Key::Tab}, "", {Key::ShiftTab}, "10/05/1999", "  /  /    "},
        {"F1 in the date field, half typed", {}, "10/0", {}, "5/1999", "10/0      "},
        {"F1 in the date field, complete", {}, "10/05/1999", {}, "", "10/05/1999"},
    };
    for (const Case& c : cases) {
        SimulatedPlatform machine;
        start(machine, "", 1980, 1, 1);
        Script script(machine);
        script.toCorrectionScreen();
        for (KeyCode key : c.beforeF1) script.press(key);
        if (*c.typedBeforeF1 != '\0') script.type(c.typedBeforeF1);
        script.press(Key::F1);
        script.press(Key::Enter, 7);  // Continue on each page
        // Keeps the screen as it is right after the last page, before the focus is moved back, to
        // show what the field still holds.
        script.note();
        for (KeyCode key : c.afterPages) script.press(key);
        if (*c.typedAfterPages != '\0') script.type(c.typedAfterPages);
        // A single Enter has to be enough. If it were swallowed, the Escape that follows would
        // meet the correction screen and "Set Date?" would not appear.
        script.press(Key::Enter);   // one Enter
        script.press(Key::Escape);  // "Set Date?": no
        script.exitWithBadDate();
        runProgram();

        const Names names = script.names();
        auto back = std::find(names.begin(), names.end(), "<page 7 of 7>");
        // Reports the failure and goes on with the next road, where an assertion would end the
        // test and hide the results of the others.
        if (back == names.end()) {
            ADD_FAILURE() << c.road << ": the pages were not shown";
            continue;
        }
        const View* afterPages = script.after("<page 7 of 7>");
        ASSERT_NE(afterPages, nullptr) << c.road;
        EXPECT_EQ(textIn(*afterPages, 17, 26, 10), c.fieldAfterPages) << c.road;
        // The key after the one Enter is the first to answer a dialog: "Set Date?".
        auto question = std::find(names.begin(), names.end(), "Set Date?");
        if (question == names.end()) {
            ADD_FAILURE() << c.road << ": no \"Set Date?\" after one Enter";
            continue;
        }
        // Counts the views between the last page and the question: the note, one for each key back
        // to the field, and the Enter. With two Tabs the question comes 3 + 2 = 5 places after
        // page 7, and a second Enter would make it 6.
        EXPECT_EQ(question - back, static_cast<std::ptrdiff_t>(3 + c.afterPages.size())) << c.road;
        // The find cannot fail here, as the same title was just found among the names. The full
        // date shows that the parts typed before and after the pages were joined.
        EXPECT_EQ(script.find("Set Date?")->lines[0], "Set the date to: 10/05/1999?") << c.road;
        EXPECT_TRUE(machine.dateSettings.empty()) << c.road;
        EXPECT_EQ(machine.pendingSteps(), 0u) << c.road;
    }
}

// Five ways lead to the seven pages, and each has to end on the correction screen again, from
// which the program can still be left.
TEST(DateCorrection, TheInfoButtonF1AndTheOpeningQuestionShowTheSamePages) {
    struct Case {
        const char* name;
        bool fromOpeningQuestion;
        std::vector<KeyCode> keys;  // on the correction screen
    };
    const Case cases[] = {
        {"opening question", true, {}},
        {"F1 in the date field", false, {Key::F1}},
        {"F1 on the Exit button", false, {Key::Tab, Key::F1}},
        {"Info button by Tab and Enter", false, {Key::Tab, Key::Tab, Key::Enter}},
        {"Info button by Alt+I", false, {Key::alt('I')}},
    };
    for (const Case& c : cases) {
        SimulatedPlatform machine;
        start(machine, "", 1980, 1, 1);
        Script script(machine);
        script.press(Key::Enter).press(Key::Enter, 2);
        // Enter answers the opening question with yes and shows the pages at once. Escape goes to
        // the correction screen, where the keys of the case open them.
        script.press(c.fromOpeningQuestion ? Key::Enter : Key::Escape);
        for (KeyCode key : c.keys) script.press(key);
        script.press(Key::Enter, 7);
        script.note("after the pages");
        // Wherever the focus was left, Alt+X presses Exit.
        script.press(Key::alt('X')).press(Key::alt('O')).press(Key::alt('O'));
        runProgram();

        Names pages;
        // Only the pages are compared, since the views before and after them differ from road to
        // road.
        for (const std::string& name : script.names()) {
            if (name.rfind("<page", 0) == 0) pages.push_back(name);
        }
        EXPECT_EQ(pages, (Names{"<page 1 of 7>", "<page 2 of 7>", "<page 3 of 7>", "<page 4 of 7>", "<page 5 of 7>",
                                "<page 6 of 7>", "<page 7 of 7>"}))
            << c.name;
        const View* back = script.noted("after the pages");
        ASSERT_NE(back, nullptr) << c.name;
        EXPECT_EQ(testing::nameOf(*back), "<correction screen>") << c.name;
        EXPECT_EQ(machine.pendingSteps(), 0u) << c.name;
        EXPECT_EQ(machine.exitCode, std::optional<int>(1)) << c.name;  // the date is still bad
    }
}

// The typed date is complete but lies before 1999, so a validation would have refused it. Escape
// has to leave the field without a tone or a dialog, and the exit then goes its usual way.
TEST(DateCorrection, EscapeInTheDateFieldStartsNoValidation) {
    SimulatedPlatform machine;
    start(machine, "", 1980, 1, 1);
    Script script(machine);
    script.toCorrectionScreen();
    script.type("12/31/1998").press(Key::Escape);
    script.note();
    script.exitWithBadDate();
    runProgram();

    EXPECT_EQ(script.names(), joined({Opening, {"<correction screen>", "<correction screen>"}, LeavingWithBadDate}));
    EXPECT_EQ(testing::countTones(machine, testing::LowTone), 0u);
    EXPECT_TRUE(machine.dateSettings.empty());
}

// An Enter pressed too often must not confirm a date that the user has not yet been asked about.
TEST(DateCorrection, KeysTypedAheadOfACompletedDateAreDiscarded) {
    SimulatedPlatform machine;
    start(machine, "", 1980, 1, 1);
    Script script(machine);
    script.toCorrectionScreen();
    script.type("10/05/1999");
    // These two keys are queued directly and not through the script, so they do not wait for a
    // view and leave no name behind. The second one is already there when the first completes the
    // date.
    machine.key(Key::Enter);
    machine.key(Key::Enter);    // typed ahead: would answer "Set Date?" with yes
    script.press(Key::Escape);  // "Set Date?": no
    script.exitWithBadDate();
    runProgram();

    // "Set Date?" follows the opening directly because the keys queued on the machine are not
    // recorded. It was answered by the Escape, so the second Enter had been thrown away by then.
    EXPECT_EQ(script.names(), joined({Opening, {"Set Date?"}, LeavingWithBadDate}));
    EXPECT_TRUE(machine.dateSettings.empty());
}

// The script ends while the correction screen waits for a key. The program must take the lost
// input as its end and not wait for ever, and it still has to leave the full screen and report the
// bad date.
TEST(DateCorrection, ATerminalThatGoesAwayEndsTheCorrection) {
    SimulatedPlatform machine;
    start(machine, "", 1980, 1, 1);
    Script script(machine);
    script.toCorrectionScreen();  // then nothing more: every wait finds the input gone
    runProgram();

    EXPECT_EQ(machine.exitCode, std::optional<int>(1));  // the date is still bad
    EXPECT_TRUE(machine.dateSettings.empty());
    EXPECT_FALSE(machine.fullScreen);
}

// Enter accepts the advice to leave, so the program ends before the information question and the
// correction screen, with the clock as it was.
TEST(CorrectionPath, UnderWindowsOkYesEndsWithoutCorrecting) {
    SimulatedPlatform machine;
    start(machine, "", 1980, 1, 1);
    // The variable windir is what makes the program take Windows as active. It has to be set
    // before runProgram starts.
    machine.env["windir"] = "C:\\WINDOWS";
    Script script(machine);
    script.press(Key::Enter).press(Key::Enter, 2);
    script.press(Key::Enter);  // "WARNING: Windows Active! Exit?": Ok/Yes
    runProgram();

    EXPECT_EQ(script.names(), (Names{"<console>", "Date Error: January  1, 1980",
                                     "Navigation Note:", "WARNING: Windows Active! Exit?"}));
    expectQuestionSeen(script, "WARNING: Windows Active! Exit?", "Ok/Yes|Cancel/No",
                       "Microsoft Windows(tm) is currently active!  It is recommended to EXIT, shut down Windows, "
                       "and run CALWARD from DOS.  Do you want to EXIT CALWARD now?");
    // The mouse notice in its red bar, under the dialogs.
    const View* note = script.find("Date Error: January  1, 1980");
    ASSERT_NE(note, nullptr);
    // The bar fills the same columns, 24 to 58, that stay blank without Windows. Its text is
    // centred over the full width of 35.
    EXPECT_EQ(textIn(*note, 6, 24, 35), centerText("Mouse disabled in current Window!", 35));
    for (int column = 24; column < 24 + 35; ++column) EXPECT_EQ(attributeIn(*note, 6, column), 0x4F);
    // One alarm on the console and one with the date note. The Windows question adds no tone of
    // its own.
    EXPECT_EQ(machine.tones, (std::vector<Tone>{testing::TwoToneHigh, testing::TwoToneLow, testing::TwoToneHigh,
                                                testing::TwoToneLow}));
    // Under Windows the program goes on without the mouse, which is what the notice in the bar
    // tells the user.
    EXPECT_FALSE(mouseEnabled());
    EXPECT_TRUE(machine.dateSettings.empty());
    EXPECT_EQ(machine.exitCode, std::optional<int>(1));  // the date is still bad
    EXPECT_EQ(machine.out.substr(machine.out.size() - 3), "\r\n\r");
    EXPECT_FALSE(machine.fullScreen);
}

// Answering no adds the note about running copies and then joins the usual road, with the
// information question and the correction screen.
TEST(CorrectionPath, UnderWindowsCancelNoShowsTheCopiesNoteThenTheCorrection) {
    struct Case {
        bool explain;
        Names names;
    };
    const Case cases[] = {
        {false, {"WARNING: Windows Active! Exit?", "NOTE: Copies may be running!"}},
        // The explanation's title has 31 characters: the 30-character title bar cuts its "!".
        {true, {"WARNING: Windows Active! Exit?", "NOTE: Copies may be running!", "Explain: Copies may be running"}},
    };
    for (const Case& c : cases) {
        SimulatedPlatform machine;
        start(machine, "", 1980, 1, 1);
        machine.env["windir"] = "C:\\WINDOWS";
        Script script(machine);
        script.press(Key::Enter).press(Key::Enter, 2);
        script.press(Key::Escape);  // Cancel/No
        // Alt+X asks for the explanation, which takes one more Enter to close. Without it a single
        // Enter accepts the note, so both roads reach the information question with their keys in
        // step.
        if (c.explain) {
            script.press(Key::alt('X')).press(Key::Enter);
        } else {
            script.press(Key::Enter);
        }
        script.press(Key::Escape);  // no information pages
        script.note().exitWithBadDate();
        runProgram();

        // The shared Opening does not fit here, because the Windows dialogs stand between the
        // navigation note and the information question.
        EXPECT_EQ(script.names(), joined({{"<console>", "Date Error: January  1, 1980", "Navigation Note:"},
                                          c.names,
                                          {"View Program Information Now?", "<correction screen>"},
                                          LeavingWithBadDate}))
            << c.explain;
        expectQuestionSeen(script, "NOTE: Copies may be running!", "Continue|Explain",
                           "NOTE: It is possible to run more than one copy of this program in Windows(tm).  You may "
                           "need to [ALT]-[TAB] to close extra copies later!");
        if (c.explain) {
            const View* explanation = script.find("Explain: Copies may be running");
            ASSERT_NE(explanation, nullptr);
            EXPECT_EQ(explanation->lines,
                      wrapped("Windows(tm) is a multi-tasking environment that may allow the same program to run in "
                              "more than one \"window.\" [ALT]-[TAB] switches between windows.",
                              51));
        }
        EXPECT_EQ(machine.pendingSteps(), 0u);
        EXPECT_EQ(machine.exitCode, std::optional<int>(1));  // the date is still bad
    }
}

// Both overrides are good, so each brings a notice that has to be accepted before the date note
// appears.
TEST(CorrectionPath, OverrideNoticesWaitForOkBeforeTheNotes) {
    SimulatedPlatform machine;
    start(machine, "/L:2001 /U:2040", 1980, 1, 1);
    Script script(machine);
    // The 2 adds the keys for the two override notices. Without them the keys that follow would
    // answer the wrong dialogs.
    script.toCorrectionScreen(2).exitWithBadDate();
    runProgram();

    Names names = script.names();
    // Ensures that names[3] exists. The order checked is the console, the lower limit, the upper
    // limit, then the date note.
    ASSERT_GE(names.size(), 4u);
    EXPECT_EQ(names[1], "CALWARD Message: Lower Year Limit Override = 2001");
    EXPECT_EQ(names[2], "CALWARD Message: Upper Year Limit Override = 2040");
    EXPECT_EQ(names[3], "Date Error: January  1, 1980");
    EXPECT_EQ(machine.pendingSteps(), 0u);
    EXPECT_EQ(machine.exitCode, std::optional<int>(1));  // the date is still bad
}

}  // namespace
}  // namespace calward
