/*
 * Draws windows shaped like a correction screen, a main screen and a question dialog, plus small
 * mixed ones, and reads the cells back to check how bound variables reach them. An entry field
 * reads its variable when it is drawn, so a change shows only after displayFields(), which takes a
 * range of field numbers, with 0, 0 for all. Display fields have a numbering of their own and no
 * variable: showInDisplayField() writes them directly. Variables are bound before the screen is
 * opened, one for each bound place in element order.
 */
#include <gtest/gtest.h>

#include "support/correction_like_screen.hpp"
#include "support/screen_fixture.hpp"
#include "values/date_time.hpp"

namespace calward {
namespace {

using testing::Blinking;
using testing::modelAttribute;
using testing::modelText;
using ScreenFields = testing::ScreenLayerTest;
using CorrectionLikeFields = testing::CorrectionLikeScreen;

TEST_F(CorrectionLikeFields, EntryFieldsShowTheirVariablesInThePicturesForm) {
    // Window row r is screen row r + 1.
    EXPECT_EQ(modelText(8, 68, 4), "1999");
    EXPECT_EQ(modelText(8, 73, 4), "2030");
    EXPECT_EQ(modelText(10, 26, 10), " 1/01/1980");
    EXPECT_EQ(modelAttribute(10, 26), 0x74);
    EXPECT_EQ(modelText(10, 56, 19), "  INVALID DATE!    ");
    // The field starts at column 56 and its text with two blanks, so column 58 holds the first
    // letter.
    EXPECT_EQ(modelAttribute(10, 58), 0xF4);
    EXPECT_EQ(modelText(17, 26, 10), "  /  /    ");  // no date: only the slashes
    EXPECT_EQ(modelAttribute(17, 26), 0x0F);         // the entry has the focus from the start
    EXPECT_EQ(modelText(17, 53, 8), "  Exit  ");
    EXPECT_EQ(modelText(17, 64, 13), "  Info [F1]  ");

    v.entered = makeDate(10, 5, 1999);
    v.status2 = "changed";
    EXPECT_EQ(modelText(17, 26, 10), "  /  /    ");  // nothing redrawn until asked
    displayFields(0, 0);
    EXPECT_EQ(modelText(17, 26, 10), "10/05/1999");
    EXPECT_EQ(modelText(10, 56, 19), "changed            ");
}

TEST_F(CorrectionLikeFields, FieldNumbersCountEntryFieldsAndButtonsOnly) {
    v.lower = "2000";
    v.status3 = "six";
    // lower has changed too, but its field is number 1, outside the range 6 to 6, so the old 1999
    // stays until the second call.
    displayFields(6, 6);  // only field 6 is redrawn
    EXPECT_EQ(modelText(11, 56, 3), "six");
    EXPECT_EQ(modelText(8, 68, 4), "1999");
    displayFields(1, 1);
    EXPECT_EQ(modelText(8, 68, 4), "2000");
}

TEST_F(CorrectionLikeFields, SelectFieldSkipsDisplayOnlyFields) {
    struct Case {
        int asked;
        int selected;
    };
    // Fields 1 to 6 only display, so asking for one of them goes on to 7, the first that takes the
    // focus; 8 and 9 are taken as asked. 0 and 10 lie outside the nine fields and end at 7.
    const Case cases[] = {{1, 7}, {4, 7}, {6, 7}, {7, 7}, {8, 8}, {9, 9}, {0, 7}, {10, 7}};
    for (const Case& c : cases) {
        // Opened afresh for each case, so the focus starts at 7 and the field chosen by the case
        // before does not carry over.
        open();
        EXPECT_EQ(selectedField(), 7);  // the first field that can take the focus
        EXPECT_EQ(completedField(), 0);
        selectField(c.asked);
        EXPECT_EQ(selectedField(), c.selected) << c.asked;
    }
}

TEST_F(CorrectionLikeFields, FocusedEntryAndItsPromptChangeColour) {
    EXPECT_EQ(modelText(17, 6, 19), "Enter correct date:");
    EXPECT_EQ(modelAttribute(17, 6), 0x74);  // prompt focused: its field has the focus
    EXPECT_EQ(modelAttribute(10, 7), 0x71);  // a display-only field's prompt never is
    // The focus moves to the Exit button at column 53: the entry and its prompt both lose their
    // focused colours and the button takes its own.
    selectField(8);
    EXPECT_EQ(modelAttribute(17, 6), 0x71);
    EXPECT_EQ(modelAttribute(17, 26), 0x74);
    EXPECT_EQ(modelAttribute(17, 53), 0xC7);
}

TEST_F(ScreenFields, HiddenFieldsShowWhatTheScreenHasBeneathAndStayHidden) {
    ScreenDefinition mainLike;
    mainLike.windowColour = 0x07;
    mainLike.elements = {
        ColourArea{1, 1, 1, 80, 0x1F},
        Text{1, 3, "CALWARD title", 0x1F},
        EntryField{1, 76, "s4", DisplayOnly, {0x1F, 0x07, 0x78}},
        EntryField{6, 24, "s35", DisplayOnly, {0x4F, 0x07, 0x00}},
    };
    FixedText<4> version("1.5");
    FixedText<35> notice;
    ScreenHandle screen = instantiateScreen(mainLike);
    bindVariables(screen, {TextRef(version), TextRef(notice)});
    openScreen(screen);
    EXPECT_EQ(modelAttribute(6, 24), 0x4F);  // the empty red bar
    hideFields(2, 2);
    for (int column = 24; column < 24 + 35; ++column) {
        EXPECT_EQ(videoFrame().at(6, column), (platform::Cell{' ', 0x07})) << column;
    }
    notice = "Mouse disabled in current Window!";
    // Redrawing all fields passes over a hidden one: notice has text now, yet its cells stay
    // blank, while field 1 still shows.
    displayFields(0, 0);
    EXPECT_EQ(modelText(6, 24, 35), std::string(35, ' '));
    EXPECT_EQ(modelText(1, 76, 4), "1.5 ");
    // Beneath field 1 lies the title's colour area, so its cells return to 0x1F and not to the
    // window's 0x07.
    hideFields(1, 1);  // on the title bar: the bar's colour stays
    EXPECT_EQ(videoFrame().at(1, 76), (platform::Cell{' ', 0x1F}));
    EXPECT_EQ(modelText(1, 3, 13), "CALWARD title");
}

// Shaped like the question dialog: title, three message rows from one indexed field, two buttons.
ScreenDefinition questionLike() {
    ScreenDefinition dialog;
    dialog.rows = 9;
    dialog.columns = 57;
    dialog.shadow = true;
    // Only three places here take a variable, in this order: the index of the group marked true,
    // then the captions of the two buttons marked true. Groups marked false repeat without one,
    // and display fields are written by number. The three rows of the first group share display
    // number 2.
    dialog.elements = {
        ColourArea{1, 1, 1, 57, 0x4E},
        DisplayField{1, 14, 30, 0x4E},                            // display field 1
        RepeatGroup{3, 1, true, {DisplayField{3, 4, 51, 0x70}}},  // display field 2
        RepeatGroup{4, 1, false, {Text{2, 1, "\xDB", 0x74}, Text{2, 57, "\xDB", 0x74}}},
        Text{6, 1, "\xDB" + std::string(55, '\xC4') + "\xDB", 0x74},
        RepeatGroup{2, 1, false, {Text{7, 1, "\xDB", 0x74}, Text{7, 57, "\xDB", 0x74}}},
        Button{7, 13, 12, "", Blinking, Key::None, true},    // field 1
        Button{7, 35, 12, "", Blinking, Key::Escape, true},  // field 2
        DisplayField{8, 39, 9},                              // display field 3
    };
    return dialog;
}

TEST_F(ScreenFields, DisplayFieldTextIsCutOrBlankPaddedToItsWidth) {
    std::uint8_t row = 1;
    FixedText<12> left("   &Ok/Yes  ");
    FixedText<12> right("  &Cancel/No");
    ScreenHandle dialog = instantiateScreen(questionLike());
    bindVariables(dialog, {&row, TextRef(left), TextRef(right)});
    openScreen(dialog);
    // The dialog stands on rows 9-17, columns 12-68; display field 1 at window column 14.
    showInDisplayField(dialog, 1, std::string(40, 'T'));
    // Window column 14 is screen column 25, so the field covers 25 to 54. Ten of the 40 letters
    // are cut, and column 55 is the first cell beyond.
    EXPECT_EQ(modelText(9, 25, 30), std::string(30, 'T'));
    EXPECT_EQ(modelAttribute(9, 55), 0x4E);  // the title bar beyond the field is untouched
    EXPECT_EQ(modelText(9, 55, 1), " ");
    showInDisplayField(dialog, 1, "Your Choice?");
    EXPECT_EQ(modelText(9, 25, 30), "Your Choice?" + std::string(18, ' '));
    showInDisplayField(dialog, 3, "(or press");
    EXPECT_EQ(modelText(16, 50, 9), "(or press");
    EXPECT_EQ(modelAttribute(16, 50), 0x70);  // the window colour
}

TEST_F(ScreenFields, TheGroupIndexPicksTheRowOfARepeatedDisplayField) {
    std::uint8_t row = 0;
    FixedText<12> left, right;
    ScreenHandle dialog = instantiateScreen(questionLike());
    bindVariables(dialog, {&row, TextRef(left), TextRef(right)});
    openScreen(dialog);
    const char* lines[] = {"first", "second", "third"};
    for (std::uint8_t i = 1; i <= 3; ++i) {
        // The index is read through its binding at the moment of writing, so it must be set first:
        // 2 picks window row 3 + 2 - 1 = 4, screen row 12.
        row = i;
        showInDisplayField(dialog, 2, lines[i - 1]);
    }
    EXPECT_EQ(modelText(11, 15, 8), "first   ");
    EXPECT_EQ(modelText(12, 15, 8), "second  ");
    EXPECT_EQ(modelText(13, 15, 8), "third   ");
    // An index outside 1..3 writes nowhere.
    for (std::uint8_t outside : {std::uint8_t{0}, std::uint8_t{4}}) {
        // Taken at face value, 4 would be window row 6, the dividing line on screen row 14, which
        // is checked below to be whole.
        row = outside;
        showInDisplayField(dialog, 2, "stray");
    }
    EXPECT_EQ(modelText(11, 15, 6), "first ");
    EXPECT_EQ(modelText(14, 15, 5), std::string(5, '\xC4'));
    // The repeated side edges stand on rows 2-5 and 7-8 of the window.
    for (int screenRow : {10, 11, 12, 13, 15, 16}) {
        EXPECT_EQ(modelText(screenRow, 12, 1), "\xDB") << screenRow;
        EXPECT_EQ(modelText(screenRow, 68, 1), "\xDB") << screenRow;
    }
}

TEST_F(ScreenFields, BindingsFollowElementOrderAcrossFieldsCaptionsAndIndexes) {
    ScreenDefinition mixed;
    mixed.rows = 6;
    mixed.columns = 40;
    // Placed at row 1, column 1, so window and screen coordinates are the same below.
    mixed.placement = Placement::Explicit;
    mixed.top = 1;
    mixed.left = 1;
    mixed.elements = {
        EntryField{1, 1, "s4", DisplayOnly},
        RepeatGroup{2, 2, true, {Text{2, 1, "row"}, DisplayField{2, 5, 6}}},
        Button{1, 10, 0, "unused", Blinking, Key::None, true},
        EntryField{1, 20, "d2"},
        EntryField{5, 1, "t1"},
        EntryField{5, 10, "t3", DisplayOnly},
    };
    FixedText<4> text("abcd");
    std::uint8_t index = 2;
    FixedText<6> caption("&Hello");
    DayNumber day = makeDate(12, 31, 2099);
    // A time counts hundredths of a second from midnight plus 1: 13 hours and 45 minutes give
    // 4680000 + 270000 + 1 = 4950001.
    PackedTime time24 = packTime(13 * 360000 + 45 * 6000 + 1);
    PackedTime time12 = time24;
    ScreenHandle screen = instantiateScreen(mixed);
    bindVariables(screen, {TextRef(text), &index, TextRef(caption), &day, &time24, &time12});
    openScreen(screen);
    showInDisplayField(screen, 1, "second");
    EXPECT_EQ(modelText(1, 1, 4), "abcd");
    EXPECT_EQ(modelText(1, 10, 5), "Hello");
    EXPECT_EQ(modelText(1, 20, 10), "12/31/2099");
    EXPECT_EQ(modelText(5, 1, 5), "13:45");
    EXPECT_EQ(modelText(5, 10, 7), " 1:45PM");
    EXPECT_EQ(modelText(2, 1, 11), "row        ");
    EXPECT_EQ(modelText(4, 1, 11), "row second ");  // rowStep 2: the second row is window row 4
}

// A blank field would hide the fault: the program stops where it binds, naming the place.
TEST_F(ScreenFields, AFieldBoundToTheWrongKindOfVariableStopsTheProgram) {
    ScreenDefinition screenDefinition;
    screenDefinition.rows = 1;
    screenDefinition.columns = 20;
    screenDefinition.elements = {EntryField{1, 1, "d2"}, EntryField{1, 12, "s4"}};
    FixedText<10> text("12/31/1999");
    DayNumber day = makeDate(1, 1, 2000);
    auto bind = [&](std::vector<Binding> variables) {
        ScreenHandle screen = instantiateScreen(screenDefinition);
        bindVariables(screen, std::move(variables));
        openScreen(screen);
    };
    machine.standardErrorPassedOn = true;
    EXPECT_DEATH(bind({TextRef(text), TextRef(text)}), "variable 1 does not fit field 1 \\(picture \"d2\"\\)");
    EXPECT_DEATH(bind({&day, &day}), "variable 2 does not fit field 2 \\(picture \"s4\"\\)");
    ScreenHandle screen = instantiateScreen(screenDefinition);
    // A ten-character text may be bound to a four-character field: length is no misfit, and the
    // surplus is cut, leaving "12/3".
    bindVariables(screen, {&day, TextRef(text)});
    openScreen(screen);
    EXPECT_EQ(modelText(13, 30, 10), " 1/01/2000");
    EXPECT_EQ(modelText(13, 41, 4), "12/3");
}

}  // namespace
}  // namespace calward
