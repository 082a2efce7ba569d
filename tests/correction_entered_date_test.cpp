/*
 * Runs the whole program on a simulated machine whose clock starts at 1 January 1980, which brings
 * up the correction screen, and checks what follows a date typed there: rejection, the "Set Date?"
 * question, a good setting or one that fails to read back. A test first queues its keys in a
 * Script, with notes where it wants a view kept, and only then calls runProgram() to work through
 * the queue. The checks come last, on the recorded views and on the machine's settings, tones and
 * exit code. Switches that make the clock refuse or alter a date must therefore be set before
 * runProgram().
 */
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "flow/startup.hpp"
#include "support/correction_run.hpp"
#include "support/simulated_platform.hpp"
#include "ui/dialogs.hpp"
#include "ui/key_codes.hpp"

namespace calward {
namespace {

using testing::Script;
using testing::SimulatedPlatform;
using testing::start;
using testing::textIn;
using testing::View;
using Lines = std::array<std::string, 3>;
using Names = std::vector<std::string>;

// Breaks the expected text with the program's own wrapMessage() and trims the rows for comparison
// with a view's lines. A test using it therefore checks the wording and the width, not where
// wrapMessage() chooses to break.
Lines wrapped(std::string_view message, int width) {
    std::array<std::string, 3> rows = wrapMessage(message, width);
    for (std::string& row : rows) row = testing::trimmed(row);
    return rows;
}

// The names seen from the completed date entry on.
Names from(const Names& names, std::size_t first) {
    // A start beyond the end gives an empty list instead of an invalid iterator. This also covers
    // a caller whose unsigned subtraction wrapped round: 2 names minus 3 is a huge index, so the
    // comparison fails cleanly.
    return first <= names.size() ? Names(names.begin() + static_cast<std::ptrdiff_t>(first), names.end()) : Names{};
}

// Each case is a full run: reach the screen, type the date, answer the notice, then leave with the
// clock still at 1980. The names seen, the notice itself and the date field afterwards are checked
// in turn.
TEST(EnteredDate, EachRejectionTellsItsReasonAndReturnsToTheDateField) {
    struct Case {
        const char* name;
        const char* tail;
        int notices;  // override notices on the way to the screen
        const char* typed;
        std::string title;
        Lines lines;
        // Empty when the notice has no Explain button.
        std::string explanationTitle;
        // Also selects the wrapping width for the explanation. It has no effect in a case without
        // an explanation title.
        View::Kind explanationKind;
        std::string explanation;
        std::string fieldAfter;  // the date field when it takes the focus again
    };
    const Lines illegal = {"Illegal Date entered!", "Check date format: \"MM/DD/YYYY\"", "Please enter today's date."};
    const std::string belowCompileYear =
        "Since this program was compiled in 1999, any year prior to 1999 is logically considered to be invalid.";
    const std::string upperNotOverridden =
        "The Upper Year Limit is currently: 2030.;This can be reconfigured by \"/U:YYYY\" on the command line.";
    // The year cases sit right at the edge: 12/31/1998 is the last day before 1999, and 01/01/2031
    // the first day after 2030. An accepted /U:2025 moves that edge to 01/01/2026. Entries that
    // form no date come back as an empty field, while real dates outside the limits come back as
    // typed, with a leading zero of the month shown as a blank.
    const Case cases[] = {
        {"empty", "", 0, "", "ERROR!", illegal, "", View::Kind::Message, "", "  /  /    "},
        {"no such day", "", 0, "02/30/2000", "ERROR!", illegal, "", View::Kind::Message, "", "  /  /    "},
        {"below the compile year",
         "",
         0,
         "12/31/1998",
         "ERROR! Invalid Date!",
         {"The date entered: 12/31/1998", "is not valid, it is less than the year 1999.", "Please enter today's date."},
         "Explain: Invalid Date",
         View::Kind::Message,
         belowCompileYear,
         "12/31/1998"},
        {"beyond the default upper limit",
         "",
         0,
         "01/01/2031",
         "ERROR! Invalid Date!",
         {"The date entered:  1/01/2031", "is not valid, it is beyond the year 2030.", "Please enter today's date."},
         "Explain: Invalid Date",
         View::Kind::Message,
         upperNotOverridden,
         " 1/01/2031"},
        {"below an /L: override",
         "/L:2001",
         1,
         "06/15/2000",
         "ERROR! Invalid Date!",
         {"The date entered:  6/15/2000", "is not valid, less than the Override value: 2001.",
          "Please enter today's date."},
         "CALWARD Message: Lower Year Limit Override = 2001",
         View::Kind::WideMessage,
         "CALWARD Program: Lower Year Limit Override value \"2001\" is in effect,;specified by command line: "
         "CALWARD /L:2001;See Program Information for details. (CALWARD /?) ",
         " 6/15/2000"},
        {"beyond an /U: override",
         "/U:2025",
         1,
         "01/01/2026",
         "ERROR! Invalid Date!",
         {"The date entered:  1/01/2026", "is not valid, it is beyond the year 2025.", "Please enter today's date."},
         "Press any key to continue...",
         View::Kind::WideMessage,
         "CALWARD Program: Upper Year Limit Override value \"2025\" is in effect,;specified by command line: "
         "CALWARD /U:2025 ;See Program Information for details. (CALWARD /?) ",
         " 1/01/2026"},
        // A rejected /U: value leaves no override in effect: the plain explanation.
        {"beyond the upper limit after a rejected /U:",
         "/U:2090",
         1,
         "01/01/2031",
         "ERROR! Invalid Date!",
         {"The date entered:  1/01/2031", "is not valid, it is beyond the year 2030.", "Please enter today's date."},
         "Explain: Invalid Date",
         View::Kind::Message,
         upperNotOverridden,
         " 1/01/2031"},
    };
    for (const Case& c : cases) {
        for (bool explain : {false, true}) {
            const bool explainable = !c.explanationTitle.empty();
            // Without an Explain button there is nothing to press in the second pass, so the two
            // "Illegal Date" cases run once and the other five twice, twelve runs in all.
            if (explain && !explainable) continue;
            SCOPED_TRACE(std::string(c.name) + (explain ? ", explained" : ", continued"));
            SimulatedPlatform machine;
            start(machine, c.tail, 1980, 1, 1);
            Script script(machine);
            script.toCorrectionScreen(c.notices);
            // The alarm, the notices, the two notes and the information question come first.
            const std::size_t entered = static_cast<std::size_t>(c.notices) + 4;
            script.type(c.typed).press(Key::Enter);
            if (explain) {
                // Alt+X opens the explanation and Enter closes it, which leads straight back to
                // the date field and not to the notice.
                script.press(Key::alt('X')).press(Key::Enter);
            } else {
                script.press(Key::Enter);
            }
            script.note("back").exitWithBadDate();
            runProgram();

            // The first screen is the one where the date was entered. Of the three after the
            // notice, one comes from the "back" note and two from exitWithBadDate() on its way to
            // the warnings.
            Names expected = {"<correction screen>", c.title};
            if (explain) expected.push_back(c.explanationTitle);
            expected.insert(expected.end(), {"<correction screen>", "<correction screen>", "<correction screen>",
                                             "WARNING! INVALID DATE!", "FINAL WARNING! INVALID DATE!"});
            EXPECT_EQ(from(script.names(), entered), expected);

            const View* notice = script.find(c.title);
            ASSERT_NE(notice, nullptr);
            EXPECT_EQ(notice->lines, c.lines);
            EXPECT_EQ(notice->kind, explainable ? View::Kind::Question : View::Kind::Message);
            if (explainable) {
                EXPECT_EQ(notice->buttons, "Continue|Explain");
            }
            if (explain) {
                const View* explanation = script.after(c.title);  // what Explain opened
                ASSERT_NE(explanation, nullptr);
                EXPECT_EQ(explanation->kind, c.explanationKind);
                // A wide message wraps at 72 columns and an ordinary one at 51, so the right text
                // in the wrong kind of window can still fail here.
                EXPECT_EQ(explanation->lines,
                          wrapped(c.explanation, c.explanationKind == View::Kind::WideMessage ? 72 : 51));
            }
            // The low tone once, and the rejected entry back in the focused field.
            EXPECT_EQ(testing::countTones(machine, testing::LowTone), 1u);
            const View* back = script.noted("back");
            ASSERT_NE(back, nullptr);
            // Ten columns hold the whole field, MM/DD/YYYY. The attribute checked next, 0x0F in
            // the field's first cell, is how these tests recognise the focus.
            EXPECT_EQ(textIn(*back, 17, 26, 10), c.fieldAfter);
            EXPECT_EQ(back->frame.at(17, 26).attribute, 0x0F);
            EXPECT_TRUE(machine.dateSettings.empty());
            // No step may be left over: a program that ended before using up the script would
            // otherwise go unnoticed.
            EXPECT_EQ(machine.pendingSteps(), 0u);
        }
    }
}

// The limits are inclusive: the first day of the lowest year and the last day of the highest are
// accepted, with the default limits and with an override. Answering no must then leave the clock
// at 1980.
TEST(EnteredDate, YearsAtTheLimitsReachSetDateAndNoLeavesTheClockAlone) {
    struct Case {
        const char* tail;
        int notices;
        const char* typed;
    };
    const Case cases[] = {
        {"", 0, "01/01/1999"},        {"", 0, "12/31/2030"},        {"", 0, "1/5/2000"},
        {"/L:2001", 1, "01/01/2001"}, {"/U:2025", 1, "12/31/2025"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tail) + " " + c.typed);
        SimulatedPlatform machine;
        start(machine, c.tail, 1980, 1, 1);
        Script script(machine);
        script.toCorrectionScreen(c.notices);
        script.type(c.typed).press(Key::Enter);
        script.press(Key::Escape);  // "Set Date?": no
        script.note().exitWithBadDate();
        runProgram();

        const View* question = script.find("Set Date?");
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->kind, View::Kind::Question);
        EXPECT_EQ(question->buttons, "Ok/Yes|Cancel/No");
        // The low tone goes with a rejected entry, so a count of zero confirms that the date was
        // accepted at the first attempt.
        EXPECT_EQ(testing::countTones(machine, testing::LowTone), 0u);
        EXPECT_TRUE(machine.dateSettings.empty());
        EXPECT_EQ(machine.date().year, 1980);
        EXPECT_EQ(machine.pendingSteps(), 0u);
    }
}

// The two blanks after "to:" are one separator and one in place of the month's leading zero. The
// day keeps its zero, so 1/5/2000 reads " 1/05/2000".
TEST(EnteredDate, TheSetDateQuestionNamesTheDateInItsShortForm) {
    SimulatedPlatform machine;
    start(machine, "", 1980, 1, 1);
    Script script(machine);
    script.toCorrectionScreen().type("1/5/2000").press(Key::Enter).press(Key::Escape).exitWithBadDate();
    runProgram();
    const View* question = script.find("Set Date?");
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->lines[0], "Set the date to:  1/05/2000?");
}

// The explanation must not store the date a second time, hence exactly one setting. The year is
// then 1999, the lowest one accepted, so the script leaves by the good-date route and the exit
// code is 0.
TEST(EnteredDate, ExplainingTheSettingLeavesTheScreenOpen) {
    SimulatedPlatform machine;
    start(machine, "", 1980, 1, 1);
    Script script(machine);
    script.toCorrectionScreen().type("10/05/1999").press(Key::Enter);
    script.press(Key::Enter);                       // "Set Date?": yes
    script.press(Key::alt('X')).press(Key::Enter);  // "Date Set...": explain, Ok
    script.note().exitWithGoodDate();
    runProgram();

    const View* explanation = script.find("Explain: Date Set...");
    ASSERT_NE(explanation, nullptr);
    EXPECT_EQ(explanation->lines, wrapped("If this computer's CMOS cannot hold a year in the 2000 range, CALWARD will "
                                          "detect this on the next system reboot and run again.",
                                          51));
    ASSERT_EQ(machine.dateSettings.size(), 1u);
    EXPECT_EQ(machine.date().year, 1999);
    EXPECT_EQ(machine.pendingSteps(), 0u);
    EXPECT_EQ(machine.exitCode, std::optional<int>(0));
}

// Two faults lead to the same report. A refused setting leaves the clock at 1/01/1980, while an
// altered one stores the wrong day, and "Prior" shows what the clock holds after the attempt in
// both.
TEST(EnteredDate, ADateThatDoesNotReadBackAsSetIsReported) {
    struct Case {
        const char* name;
        bool refuse;
        bool alter;
        std::string prior;
    };
    const Case cases[] = {
        {"refused", true, false, " 1/01/1980"},
        {"taken wrongly", false, true, "10/06/1999"},  // the date read after the attempt
    };
    for (const Case& c : cases) {
        for (bool explain : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (explain ? ", explained" : ""));
            SimulatedPlatform machine;
            start(machine, "", 1980, 1, 1);
            machine.refuseDateSetting = c.refuse;
            if (c.alter) {
                // Turns the typed 10/05/1999 into 10/06/1999. The day is not carried into the next
                // month, so the date typed in this test must not be the last of its month.
                machine.alterDateSetting = [](platform::CalendarDate d) {
                    return platform::CalendarDate{d.year, d.month, d.day + 1};
                };
            }
            Script script(machine);
            script.toCorrectionScreen().type("10/05/1999").press(Key::Enter);
            script.press(Key::Enter);  // "Set Date?": yes
            if (explain) {
                script.press(Key::alt('X')).press(Key::Enter);
            } else {
                script.press(Key::Enter);
            }
            script.press(Key::Escape);  // "Try again?": no
            runProgram();

            Names names = script.names();
            // Counts back from the end of the run: "Set Date?", "ERROR!" and "Try again?" make
            // three names, and the explanation a fourth. Nothing may follow "Try again?", or the
            // slice would start too late and differ.
            Names tail = from(names, names.size() - (explain ? 4 : 3));
            Names expected = {"Set Date?", "ERROR!"};
            if (explain) expected.push_back("Explain: Date Setting Error");
            expected.push_back("Try again?");
            EXPECT_EQ(tail, expected);

            const View* failure = script.find("ERROR!");
            ASSERT_NE(failure, nullptr);
            EXPECT_EQ(failure->kind, View::Kind::Question);
            EXPECT_EQ(failure->buttons, "Continue|Explain");
            // The extra parentheses keep the commas inside the braces from being read as
            // separators between macro arguments.
            EXPECT_EQ(failure->lines, (Lines{"ERROR: Date did not set correctly! You may need to",
                                             "shut down and set the date from BIOS SETUP",
                                             "Attempted: 10/05/1999, Prior: " + c.prior}));
            if (explain) {
                const View* explanation = script.find("Explain: Date Setting Error");
                ASSERT_NE(explanation, nullptr);
                EXPECT_EQ(explanation->lines, wrapped("An attempt to store the date, retrieve it, then compare the two "
                                                      "failed.  The dates did not match, indicating a problem.",
                                                      51));
            }
            const View* again = script.find("Try again?");
            ASSERT_NE(again, nullptr);
            // Its own text alone, whatever the cause.
            EXPECT_EQ(again->lines, (Lines{"Do you want to try setting the date again?", "", ""}));
            EXPECT_EQ(again->buttons, "Ok/Yes|Cancel/No");
            // "Try again?" answered no ends the correction at once: no exit questions.
            // Taken wrongly, the clock still took a year within the limits.
            EXPECT_EQ(machine.exitCode, std::optional<int>(c.refuse ? 1 : 0));
            // The machine records the attempt even when it refuses it, so both cases expect one
            // entry.
            EXPECT_EQ(machine.dateSettings.size(), 1u);
            EXPECT_EQ(testing::countTones(machine, testing::TwoToneHigh), 3u) << "alarm, opening, failure";
            EXPECT_EQ(machine.pendingSteps(), 0u);
            EXPECT_FALSE(machine.fullScreen);
        }
    }
}

// The clock refuses both attempts, so the error and "Try again?" appear twice. Yes must reopen the
// date field ready for typing, and the second no ends the run with the date still at 1980.
TEST(EnteredDate, TryAgainYesReturnsToTheDateFieldForAnotherAttempt) {
    SimulatedPlatform machine;
    start(machine, "", 1980, 1, 1);
    machine.refuseDateSetting = true;
    Script script(machine);
    script.toCorrectionScreen().type("10/05/1999").press(Key::Enter);
    script.press(Key::Enter).press(Key::Enter);  // yes, continue
    script.press(Key::Enter);                    // "Try again?": yes
    script.note();
    script.type("10/06/1999").press(Key::Enter);
    script.press(Key::Enter).press(Key::Enter);
    script.press(Key::Escape);  // "Try again?": no
    runProgram();

    ASSERT_EQ(machine.dateSettings.size(), 2u);
    // Day 6 proves that the second attempt used the new entry and not the 10/05/1999 left from the
    // first.
    EXPECT_EQ(machine.dateSettings[1].day, 6);
    const View* back = script.after("Try again?");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->kind, View::Kind::CorrectionScreen);
    EXPECT_EQ(back->frame.at(17, 26).attribute, 0x0F) << "the date field has the focus again";
    EXPECT_EQ(machine.exitCode, std::optional<int>(1));  // the date is still bad
    EXPECT_EQ(machine.pendingSteps(), 0u);
}

}  // namespace
}  // namespace calward
