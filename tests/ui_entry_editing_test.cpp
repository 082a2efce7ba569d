/*
 * Types keys into entry fields and checks the text, the cursor and the stored value they leave.
 * The first tests drive an EntryEdit directly, through beginEdit and applyEditKey, with no screen.
 * The others queue keys, clicks and checks in the machine and then call accept(), which works
 * through them until one ends the step; the completed field, the last key, the bound variable and
 * the text shown are judged afterwards. A check queued with then() runs at its place among the
 * keys, while accept() is still under way. Tests that loop over cases share one screen, so each
 * turn sets the variable and displays it anew.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/correction_like_screen.hpp"
#include "support/screen_fixture.hpp"
#include "ui/entry_editing.hpp"
#include "values/date_time.hpp"

namespace calward {
namespace {

using testing::modelAttribute;
using testing::modelText;
using EntryEditingOnScreen = testing::ScreenLayerTest;

// The step through unsigned char keeps characters from 0x80 up positive: where char is signed,
// 0xDB would otherwise become -37 instead of 219.
std::vector<KeyCode> typed(std::string_view text) {
    std::vector<KeyCode> codes;
    for (char c : text) codes.push_back(static_cast<KeyCode>(static_cast<unsigned char>(c)));
    return codes;
}

// Joins key sequences in the order they are pressed, as in K{Key::End} + typed("x"). The left one
// is taken by value, so it can be extended and returned without touching the caller's.
std::vector<KeyCode> operator+(std::vector<KeyCode> a, const std::vector<KeyCode>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Each row is an edit of its own, and the expected text includes the trailing blanks, because the
// text keeps the width of the field: "x" typed over "abcd" leaves "x" and three blanks.
TEST(EntryEditing, KeysActOnTheTextAsAUserExpects) {
    struct Case {
        const char* what;
        // Its length is also the width of the field: "ab" has two places, so of "xyz" only "xy"
        // fits.
        std::string start;
        // The mode at the start; the Insert key switches it in the middle of an edit.
        bool insert;
        PictureKind kind;
        std::vector<KeyCode> keys;
        std::string text;
        // Counted from 0, and it may stand one past the last place: 4 in "abcd" after End.
        int cursor;
    };
    using K = std::vector<KeyCode>;
    const PictureKind T = PictureKind::Text;
    // Insert mode shifts only while a blank is left at the end. From "2:34 " with the cursor at
    // the start, "0" is inserted and gives "02:34"; the field is now full, so "1", ":", "0" and
    // "2" each replace a character, ending at "01:02". In the date row "a" is refused and leaves
    // the field untouched, so "1" still replaces everything, "b" is refused as well, and "/5-"
    // follows.
    const Case cases[] = {
        {"first printable replaces all", "abcd", true, T, typed("x"), "x   ", 1},
        {"first printable replaces, overwrite", "abcd", false, T, typed("xy"), "xy  ", 2},
        {"an editing key first keeps the content", "ab  ", true, T, K{Key::End} + typed("x"), "abx ", 3},
        {"insert in the middle shifts right", "ab  ", true, T, K{Key::Right} + typed("x"), "axb ", 2},
        {"overwrite in the middle replaces", "abcd", false, T, K{Key::Right} + typed("x"), "axcd", 2},
        {"a full field is typed over, nothing pushed out", "abcd", true, T, K{Key::Right} + typed("x"), "axcd", 2},
        {"a full time typed over from its start", "12:34", true, PictureKind::Time24, K{Key::Home} + typed("01:02"),
         "01:02", 5},
        {"room left: insert, then typed over once full", "2:34 ", true, PictureKind::Time24,
         K{Key::Home} + typed("01:02"), "01:02", 5},
        {"Home then Delete", "abcd", true, T, K{Key::End, Key::Home, Key::Delete}, "bcd ", 0},
        {"Backspace deletes before the cursor", "abcd", true, T, K{Key::End, Key::Backspace}, "abc ", 3},
        {"Backspace at the start does nothing", "abcd", true, T, K{Key::Backspace}, "abcd", 0},
        {"Delete past the end does nothing", "abcd", true, T, K{Key::End, Key::Delete}, "abcd", 4},
        {"Left stops at the start", "abcd", true, T, K{Key::Left, Key::Left}, "abcd", 0},
        {"Right stops after the last place", "ab", true, T, K{Key::Right, Key::Right, Key::Right}, "ab", 2},
        {"End goes after the last character", "ab  ", true, T, K{Key::End}, "ab  ", 2},
        {"typing stops at the width", "ab", false, T, typed("xyz"), "xy", 2},
        {"Insert switches to overwrite", "abcd", true, T, K{Key::Right, Key::Insert} + typed("x"), "axcd", 2},
        {"Backspace in the middle closes the gap", "abcd", false, T, K{Key::Right, Key::Right, Key::Backspace}, "acd ",
         1},
        {"a date takes digits and separators only", "  /  /    ", true, PictureKind::Date, typed("a1b/5-"),
         "1/5-      ", 4},
        {"a rejected first key keeps the content", "10/05/1999", true, PictureKind::Date, typed("x"), "10/05/1999", 0},
        {"a 24-hour time takes no letters", "12:00", true, PictureKind::Time24, typed("2p3:59"), "23:59", 5},
        {"a 12-hour time takes its marker", " 1:45PM", false, PictureKind::Time12, typed(" 9:30am"), " 9:30am", 7},
        {"text takes any code page 437 character", "    ", true, T, K{0xDB, 0x82}, "\xDB\x82  ", 2},
    };
    for (const Case& c : cases) {
        EntryEdit edit = beginEdit(c.start, c.kind, c.insert);
        // True means that the key belongs to the editor, not that it changed anything: Backspace
        // at the start and a refused letter give true as well.
        for (KeyCode key : c.keys) EXPECT_TRUE(applyEditKey(edit, key)) << c.what;
        EXPECT_EQ(edit.text, c.text) << c.what;
        EXPECT_EQ(edit.cursor, c.cursor) << c.what;
        // Rows whose keys leave the text as it was, such as Backspace at the start, must leave
        // changed false.
        EXPECT_EQ(edit.changed, edit.text != c.start) << c.what;
    }
}

// The refusal speaks of the last key alone: in "x1" the "x" sets it and the accepted "1" clears it
// again. A refused character also leaves the text as it stood, so "1x" over "12:34" ends as "1"
// and four blanks, the "1" having replaced the whole. An editing key with nothing to do is no
// refusal.
TEST(EntryEditing, ACharacterTheFieldCannotTakeIsRefusedAndSaysSo) {
    struct Case {
        const char* what;
        std::string start;
        bool insert;
        PictureKind kind;
        std::vector<KeyCode> keys;
        bool refused;  // after the last key
        std::string text;
    };
    using K = std::vector<KeyCode>;
    const Case cases[] = {
        {"a letter in a date", "  /  /    ", true, PictureKind::Date, typed("x"), true, "  /  /    "},
        {"a letter after digits in a time", "12:34", true, PictureKind::Time24, typed("1x"), true, "1    "},
        {"no place after the end", "12:34", true, PictureKind::Time24, K{Key::End} + typed("1"), true, "12:34"},
        {"past the width in overwrite", "ab", false, PictureKind::Text, typed("xyz"), true, "xy"},
        {"a digit that finds a place", "12:34", true, PictureKind::Time24, K{Key::Home} + typed("0"), false, "02:34"},
        {"a taken key after a refused one", "12:34", true, PictureKind::Time24, typed("x1"), false, "1    "},
        {"an editing key with nothing to do", "12:34", true, PictureKind::Time24, K{Key::Backspace}, false, "12:34"},
    };
    for (const Case& c : cases) {
        EntryEdit edit = beginEdit(c.start, c.kind, c.insert);
        for (KeyCode key : c.keys) EXPECT_TRUE(applyEditKey(edit, key)) << c.what;
        EXPECT_EQ(edit.refused, c.refused) << c.what;
        EXPECT_EQ(edit.text, c.text) << c.what;
    }
}

// A false result hands the key back to the caller, and the edit must be as if it had not come:
// still fresh, so that a first printable character after it replaces the whole text.
TEST(EntryEditing, KeysThatAreNotEditingKeysAreLeftToTheAcceptLoop) {
    EntryEdit edit = beginEdit("abcd", PictureKind::Text, true);
    for (KeyCode key : {Key::Enter, Key::Tab, Key::ShiftTab, Key::Up, Key::Down, Key::Escape, Key::F1, Key::alt('X')}) {
        EXPECT_FALSE(applyEditKey(edit, key)) << key;
    }
    EXPECT_TRUE(edit.fresh);
    EXPECT_EQ(edit.text, "abcd");
}

TEST(EntryEditing, CursorIsShownOnTheLastPlaceWhenPastTheEnd) {
    EntryEdit edit = beginEdit("abcd", PictureKind::Text, true);
    applyEditKey(edit, Key::End);
    EXPECT_EQ(edit.cursor, 4);
    // Place 4 lies outside a field whose places are 0 to 3, so the column shown is held back to
    // the last one while edit.cursor stays at 4.
    EXPECT_EQ(cursorColumn(edit), 3);
}

using DateEntry = testing::CorrectionLikeScreen;
using testing::DateEntryField;

TEST_F(DateEntry, TypedDateIsConvertedOnEnterAndShownInThePicturesForm) {
    // The date is queued in two parts so that the check between them sees it half typed.
    machine.keys("1/5");
    machine.then([&] {
        // While typing: the text as typed, in the focused colour, the cursor after it.
        EXPECT_EQ(machine.textAt(17, 26, 10), "1/5       ");
        EXPECT_EQ(machine.attributeAt(17, 26), 0x0F);
        EXPECT_TRUE(machine.frame().cursorVisible);
        EXPECT_EQ(machine.frame().cursorRow, 17);
        // Three characters typed from column 26 put the cursor at column 29.
        EXPECT_EQ(machine.frame().cursorColumn, 29);
    });
    machine.keys("/2000");
    machine.key(Key::Enter);
    accept();
    EXPECT_EQ(completedField(), DateEntryField);
    EXPECT_EQ(lastKeyCode(), Key::Enter);
    EXPECT_EQ(v.entered, makeDate(1, 5, 2000));
    // The picture pads the month with a blank and the day with a zero, neither of which was typed;
    // while typing, the field showed the bare "1/5".
    EXPECT_EQ(modelText(17, 26, 10), " 1/05/2000");
    EXPECT_FALSE(videoFrame().cursorVisible);
    // The other date of the screen must stay as it was: the entry writes only the variable bound
    // to it.
    EXPECT_EQ(v.current, makeDate(1, 1, 1980));
}

TEST_F(DateEntry, TabKeepsTheTypedDateWithoutCompletingTheStep) {
    machine.keys("12/25/1999");
    machine.key(Key::Tab);
    // This has to be checked from inside accept(): Tab stores the date and moves the focus, but
    // the accept goes on and returns only at the Enter further down.
    machine.then([&] {
        EXPECT_EQ(v.entered, makeDate(12, 25, 1999));
        EXPECT_EQ(machine.textAt(17, 26, 10), "12/25/1999");
        EXPECT_EQ(machine.attributeAt(17, 26), 0x74);  // no longer focused
        EXPECT_EQ(machine.attributeAt(17, 6), 0x71);   // nor is its prompt
        EXPECT_EQ(machine.attributeAt(17, 53), 0xC7);  // Exit has the focus
        EXPECT_FALSE(machine.frame().cursorVisible);
    });
    machine.key(Key::Tab);  // Info
    machine.key(Key::Tab);  // round to the date, which opens for replacing again
    // If the field did not open for replacing, these keys would be typed over the "12/25/1999"
    // left from the first visit.
    machine.keys("3/1/2001");
    machine.key(Key::Enter);
    accept();
    EXPECT_EQ(completedField(), DateEntryField);
    EXPECT_EQ(v.entered, makeDate(3, 1, 2001));
}

// One accept on the entry, ended by its last key: the step it reports, what the variable holds
// and what the field shows.
TEST_F(DateEntry, AnAcceptEndsOnTheFieldWithWhatItsKeysLeave) {
    struct Case {
        const char* what;
        // A variable of 0 is shown as an empty date, with just the two separators.
        DayNumber before;
        std::vector<KeyCode> keys;  // the last one ends the accept
        DayNumber after;
        const char* shown;  // the field afterwards; nullptr: an interrupted edit, judged below
    };
    using K = std::vector<KeyCode>;
    // For 2/30/2000 the expected value is taken from parseDate with the field's picture instead of
    // being written out, and the field then shows an empty date. Escape and F1 both end the
    // accept, but only F1 stores what was typed.
    const Case cases[] = {
        {"Enter on an untouched field keeps the variable", makeDate(2, 29, 2000), K{Key::Enter}, makeDate(2, 29, 2000),
         " 2/29/2000"},
        {"an impossible date is stored as the picture reads it", 0, typed("2/30/2000") + K{Key::Enter},
         parseDate("2/30/2000", "d2"), "  /  /    "},
        {"Escape drops what was typed", 0, typed("1/1/2000") + K{Key::Escape}, 0, "  /  /    "},
        {"an alert key while typing keeps the text", 0, typed("3/4/2001") + K{Key::F1}, makeDate(3, 4, 2001), nullptr},
        // "10/05/1999": End, two Backspaces, then "85" in insert mode gives 10/05/1985.
        {"editing keys work on the shown date", makeDate(10, 5, 1999),
         K{Key::End, Key::Backspace, Key::Backspace} + typed("85") + K{Key::Enter}, makeDate(10, 5, 1985),
         "10/05/1985"},
    };
    for (const Case& c : cases) {
        open();
        v.entered = c.before;
        // Setting the variable does not by itself show it, so the field is displayed again before
        // the keys of the row work on its text.
        displayFields(0, 0);
        // All the keys are queued before accept() is called; the last of them is the one that
        // makes it return.
        for (KeyCode key : c.keys) machine.key(key);
        accept();
        EXPECT_EQ(completedField(), DateEntryField) << c.what;
        EXPECT_EQ(lastKeyCode(), c.keys.back()) << c.what;
        EXPECT_EQ(v.entered, c.after) << c.what;
        if (c.shown) {
            EXPECT_EQ(modelText(17, 26, 10), c.shown) << c.what;
        }
    }
}

// The step an alert key ended is an interruption: the next accept on the field goes on with
// the text and the cursor as they were, unless the field was left or its variable changed.
TEST_F(DateEntry, AnEditCutShortByAnAlertKeyGoesOnAtTheNextAccept) {
    struct Case {
        const char* what;
        // Runs after F1 has ended the first accept and before the second one begins.
        std::function<void()> between;
        std::vector<KeyCode> keys;  // at the next accept, before Enter
        // Read when the second accept starts, before any of its keys is taken.
        std::string shownOnReturn;
        DayNumber expected;
    };
    // With "3/4" kept and the cursor behind it, "/2001" completes the date to 3/4/2001; in a field
    // opened afresh the "/" would have replaced the "3/4". Three Tabs go by way of the two buttons
    // back to the date, which then does open afresh, so "7/8/2003" replaces everything. A value
    // set by the program wins over the interrupted text.
    const Case cases[] = {
        {"nothing between", [] {}, typed("/2001"), "3/4       ", makeDate(3, 4, 2001)},
        {"the field selected again", [] { selectField(DateEntryField); }, typed("/2001"), "3/4       ",
         makeDate(3, 4, 2001)},
        {"the variable set by the program",
         [&] {
             v.entered = makeDate(5, 6, 2002);
             displayFields(0, 0);
         },
         {},
         " 5/06/2002",
         makeDate(5, 6, 2002)},
        {"the focus moved away and back", [] {}, std::vector<KeyCode>{Key::Tab, Key::Tab, Key::Tab} + typed("7/8/2003"),
         "3/4       ", makeDate(7, 8, 2003)},
    };
    for (const Case& c : cases) {
        v.entered = 0;
        displayFields(0, 0);
        machine.keys("3/4");
        machine.key(Key::F1);
        accept();
        EXPECT_EQ(completedField(), DateEntryField) << c.what;
        EXPECT_EQ(lastKeyCode(), Key::F1) << c.what;
        c.between();
        // Queued ahead of the row's keys, so it sees the field as the second accept found it. The
        // references it captures are still valid, because accept() runs within the same turn of
        // the loop.
        machine.then([&] { EXPECT_EQ(machine.textAt(17, 26, 10), c.shownOnReturn) << c.what; });
        for (KeyCode key : c.keys) machine.key(key);
        machine.key(Key::Enter);
        accept();
        EXPECT_EQ(completedField(), DateEntryField) << c.what;
        EXPECT_EQ(v.entered, c.expected) << c.what;
    }
}

// Escape after the interruption drops the whole edit, as it would have without one.
TEST_F(DateEntry, EscapeAfterAnInterruptedEditGivesBackTheDateFromBeforeIt) {
    v.entered = makeDate(10, 5, 1999);
    displayFields(0, 0);
    machine.keys("12/3");
    machine.key(Key::F1);
    accept();
    // Escape comes in a second accept, after F1 has already ended a step. What it gives back must
    // therefore be the date from before the first key, kept across both accepts, and not what the
    // field held when the second one began.
    machine.key(Key::Escape);
    accept();
    EXPECT_EQ(completedField(), DateEntryField);
    EXPECT_EQ(lastKeyCode(), Key::Escape);
    EXPECT_EQ(v.entered, makeDate(10, 5, 1999));
    EXPECT_EQ(modelText(17, 26, 10), "10/05/1999");
}

// A field that opens full (the date in demonstration mode) takes a date typed after an
// editing key; what it cannot take sounds the low tone, and Enter gives what it shows.
TEST_F(DateEntry, AFullDateFieldTakesWhatIsTypedAfterAnEditingKey) {
    struct Case {
        const char* what;
        std::vector<KeyCode> keys;
        DayNumber expected;
        // One tone for each refused key, so 0 means that everything typed found a place.
        std::size_t lowTones;
    };
    using K = std::vector<KeyCode>;
    // After an editing key the content stays, and since the field is full, typing replaces
    // character by character. Three Rights put the cursor behind "10/", where "17" takes the place
    // of "05" and gives 10/17/1999. After End there is no place left, so "1" is refused and the
    // date stays.
    const Case cases[] = {
        {"Home", K{Key::Home} + typed("06/16/2015"), makeDate(6, 16, 2015), 0},
        {"Backspace at the start", K{Key::Backspace} + typed("06/16/2015"), makeDate(6, 16, 2015), 0},
        {"Left at the start", K{Key::Left} + typed("06/16/2015"), makeDate(6, 16, 2015), 0},
        {"Right to the day", K{Key::Right, Key::Right, Key::Right} + typed("17"), makeDate(10, 17, 1999), 0},
        {"End: nothing can be typed", K{Key::End} + typed("1"), makeDate(10, 5, 1999), 1},
        {"a letter", K{Key::Home} + typed("x"), makeDate(10, 5, 1999), 1},
    };
    for (const Case& c : cases) {
        v.entered = makeDate(10, 5, 1999);
        displayFields(0, 0);
        // The machine gathers tones from one accept to the next, so the list is emptied for each
        // row to be counted alone.
        machine.tones.clear();
        for (KeyCode key : c.keys) machine.key(key);
        machine.key(Key::Enter);
        accept();
        EXPECT_EQ(completedField(), DateEntryField) << c.what;
        EXPECT_EQ(v.entered, c.expected) << c.what;
        EXPECT_EQ(machine.tones.size(), c.lowTones) << c.what;
        for (const testing::Tone& tone : machine.tones) EXPECT_EQ(tone, (testing::Tone{150, 16})) << c.what;
    }
}

// Fifty digits into a full field: each sounds the low tone, none waits for it, and the key typed
// behind them is taken at once, in its order.
TEST_F(DateEntry, AFloodOfRefusedKeysSoundsEachAndHoldsUpNoKeyBehindIt) {
    constexpr int Flood = 50;
    v.entered = makeDate(10, 5, 1999);
    displayFields(0, 0);
    machine.tones.clear();
    // End puts the cursor behind the tenth and last place, where each of the digits that follow is
    // refused.
    machine.key(Key::End);
    for (int i = 0; i < Flood; ++i) machine.key('1');
    // Backspace takes off the last "9" and "8" fills its place, making 10/05/1998. If either key
    // were lost, or taken before the digits, the date or the number of tones would come out
    // different.
    for (KeyCode key : std::vector<KeyCode>{Key::Backspace} + typed("8")) machine.key(key);
    machine.key(Key::Enter);
    const std::int64_t started = machine.monotonicMilliseconds();
    accept();
    // Exactly zero can be asked for because the time is read from the machine, before and after
    // the accept; any wait for a tone would show in it.
    EXPECT_EQ(machine.monotonicMilliseconds() - started, 0) << "the program waited for its tones";
    EXPECT_EQ(v.entered, makeDate(10, 5, 1998));
    EXPECT_EQ(machine.tones, std::vector<testing::Tone>(Flood, testing::Tone{150, 16}));
}

TEST_F(DateEntry, ClickInTheEditedFieldPutsTheCursorThere) {
    v.entered = makeDate(10, 5, 1999);
    displayFields(0, 0);
    mouseOn(1, 1);
    machine.click(17, 29);  // on "0" of "05": the place after "10/"
    // Column 29 is the fourth place of a field that starts at 26. Delete takes the "0" out and
    // leaves "10/5/1999" with one blank at the end; that room lets "2" be inserted before the "5",
    // giving 10/25/1999.
    machine.key(Key::Delete);
    machine.keys("2");
    machine.key(Key::Enter);
    accept();
    EXPECT_EQ(v.entered, makeDate(10, 25, 1999));
}

// Fields are numbered from 1 in the order of this list, so the display-only time is 1 and the one
// to type in is 2. Variables are bound in the same order, one for each of the two entry fields and
// none for the button.
ScreenDefinition timeScreen() {
    ScreenDefinition screen;
    screen.rows = 5;
    screen.columns = 30;
    screen.elements = {
        EntryField{2, 3, "t1", DisplayOnly | OverwriteMode},
        EntryField{3, 3, "t1", InsertMode},
        Button{4, 3, 0, "E&xit"},
    };
    return screen;
}

TEST_F(EntryEditingOnScreen, TimeFieldTakesATypedTime) {
    PackedTime shown = packTime(12 * 360000 + 1);
    // Both variables start out equal, so a typed time that went to the wrong one would be noticed
    // by the checks at the end.
    PackedTime wanted = shown;
    ScreenHandle screen = instantiateScreen(timeScreen());
    bindVariables(screen, {&shown, &wanted});
    openScreen(screen);
    // The focus passes over the first field because it is display-only.
    EXPECT_EQ(selectedField(), 2);
    machine.keys("23:59");
    machine.key(Key::Enter);
    accept();
    EXPECT_EQ(completedField(), 2);
    EXPECT_EQ(wanted, packTime(parseTime("23:59", "t1")));
    EXPECT_EQ(shown, packTime(12 * 360000 + 1));
}

TEST_F(EntryEditingOnScreen, TextFieldWritesOnlyThePlacesItShows) {
    ScreenDefinition screenDefinition;
    screenDefinition.rows = 3;
    screenDefinition.columns = 20;
    // The picture shows four places of a text that holds eight.
    screenDefinition.elements = {EntryField{2, 2, "s4"}};
    FixedText<8> longer("abcdefgh");
    ScreenHandle screen = instantiateScreen(screenDefinition);
    bindVariables(screen, {TextRef(longer)});
    openScreen(screen);
    machine.keys("xy");
    machine.key(Key::Enter);
    accept();
    // "x" replaces the four places shown, "abcd", and "y" follows it, so these are stored as "xy"
    // and two blanks; "efgh", which the field never showed, has to survive the write.
    EXPECT_EQ(longer.view(), "xy  efgh");
}

}  // namespace
}  // namespace calward
