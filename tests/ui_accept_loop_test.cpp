/*
 * Checks how accept() on an open screen turns keys and clicks into a focused field, a completed
 * field and a last key code. Each test builds a screen definition, instantiates and opens it,
 * queues input on the simulated machine, and then calls accept(), which consumes the queue until
 * something ends the step. Results are read while that screen is still open, because they belong
 * to the current screen. The fixture's tear-down also fails a test that leaves scripted steps
 * unread, so ending too early is noticed even where the results happen to match.
 */
#include <gtest/gtest.h>

#include "support/screen_fixture.hpp"

namespace calward {
namespace {

using AcceptLoop = testing::ScreenLayerTest;

// Fields: 1 entry, 2 display-only entry, 3 entry, 4 "&Save", 5 "&Cancel" carrying Escape.
ScreenDefinition form(bool cancelCarriesEscape = true) {
    ScreenDefinition screen;
    screen.rows = 10;
    screen.columns = 60;
    // Placed explicitly at 1, 1, so positions inside the window equal screen positions and the
    // click tests can use the element coordinates as they are.
    screen.placement = Placement::Explicit;
    screen.top = 1;
    screen.left = 1;
    // Each pair is a first and last key of a range: F1 alone, then F5 to F6.
    screen.alertKeys = {{Key::F1, Key::F1}, {Key::function(5), Key::function(6)}};
    screen.elements = {
        EntryField{2, 2, "s10"},
        EntryField{3, 2, "s10", DisplayOnly},
        EntryField{4, 2, "s10"},
        Button{6, 2, 0, "&Save"},
        Button{6, 10, 0, "&Cancel", {}, cancelCarriesEscape ? Key::Escape : Key::None},
    };
    return screen;
}

// The completed field is the one that ended the step, the selected field the one holding the
// focus. They can differ: Escape on field 1 completes button 5 and leaves 1 selected.
struct Outcome {
    int completed;
    int selected;
    KeyCode key;
};

class FormTest : public testing::ScreenLayerTest {
protected:
    void SetUp() override {
        // The base set-up resets the program state and installs the machine, so it must run before
        // the mouse is switched on.
        ScreenLayerTest::SetUp();
        mouseOn(1, 1);
    }
    // Plays one complete step on a fresh screen. The bound texts are members and outlive the
    // screen, so within one test a later run starts with what an earlier run typed.
    Outcome run(const std::vector<KeyCode>& keys, bool cancelCarriesEscape = true) {
        ScreenHandle screen = instantiateScreen(form(cancelCarriesEscape));
        bindVariables(screen, {TextRef(first), TextRef(shown), TextRef(third)});
        openScreen(screen);
        for (KeyCode key : keys) machine.key(key);
        accept();
        // Read before closing, since afterwards these would no longer speak of this screen.
        Outcome outcome{completedField(), selectedField(), lastKeyCode()};
        closeScreen(screen);
        return outcome;
    }
    FixedText<10> first{"one"};
    FixedText<10> shown{"two"};
    FixedText<10> third{"three"};
};

TEST_F(FormTest, FocusMovesOverDisplayOnlyFieldsAndWrapsAround) {
    struct Case {
        std::vector<KeyCode> keys;
        int selected;
    };
    const KeyCode Tab = Key::Tab, Back = Key::ShiftTab;
    // Starting from 1, Tab visits 3, 4, 5 and then 1 again, passing over 2, so four Tabs are
    // needed to come round.
    const Case cases[] = {
        {{}, 1},
        {{Tab}, 3},
        {{Tab, Tab}, 4},
        {{Tab, Tab, Tab, Tab}, 1},
        {{Back}, 5},
        {{Back, Back, Back}, 3},
        {{Key::Down}, 3},
        {{Key::Up}, 5},
        {{Key::Down, Key::Down, Key::Up}, 3},
        {{Tab, Tab, Key::Right}, 5},  // Left and Right move between buttons
        {{Tab, Tab, Key::Right, Key::Right}, 4},
        {{Tab, Tab, Key::Left}, 5},
        {{Key::Left, Key::Right}, 1},  // inside an entry field they move the cursor
    };
    for (const Case& c : cases) {
        std::vector<KeyCode> keys = c.keys;
        // F1 is an alert key: it ends the step without moving the focus, so the selected field is
        // where the keys under test left it.
        keys.push_back(Key::F1);
        Outcome outcome = run(keys);
        EXPECT_EQ(outcome.selected, c.selected) << "after " << c.keys.size() << " keys";
        EXPECT_EQ(outcome.key, Key::F1);
    }
}

TEST_F(FormTest, KeysThatEndTheStep) {
    struct Case {
        const char* what;
        std::vector<KeyCode> keys;
        int completed;
        int selected;
        KeyCode key;
    };
    const KeyCode Tab = Key::Tab;
    // Ignored keys are followed by Enter: had one ended the step itself, the last key would differ
    // and Enter would be left in the script. An alert on a button completes 0, while on an entry
    // field it completes that field.
    const Case cases[] = {
        {"Enter completes the entry field", {Key::Enter}, 1, 1, Key::Enter},
        {"Enter presses the focused button", {Tab, Tab, Key::Enter}, 4, 4, Key::Enter},
        {"Space presses the focused button", {Tab, Tab, ' '}, 4, 4, ' '},
        {"Alt+letter presses from an entry field", {Key::alt('S')}, 4, 4, Key::alt('S')},
        {"Alt+letter presses another button", {Tab, Tab, Key::alt('C')}, 5, 5, Key::alt('C')},
        {"the plain letter presses while on a button", {Tab, Tab, 'c'}, 5, 5, 'c'},
        {"the plain letter types into an entry field", {'c', Key::Enter}, 1, 1, Key::Enter},
        {"an Alt letter no button has is ignored", {Key::alt('Q'), Key::Enter}, 1, 1, Key::Enter},
        {"an alert key ends the step on the entry field", {Tab, Key::F1}, 3, 3, Key::F1},
        {"an alert key presses no button", {Tab, Tab, Key::F1}, 0, 4, Key::F1},
        {"every key of an alert range counts", {Key::function(6)}, 1, 1, Key::function(6)},
        {"a key outside the ranges does not", {Key::function(7), Key::Enter}, 1, 1, Key::Enter},
        {"Escape answers with the button that carries it", {Key::Escape}, 5, 1, Key::Escape},
        {"Escape on a button too", {Tab, Tab, Key::Escape}, 5, 4, Key::Escape},
    };
    for (const Case& c : cases) {
        Outcome outcome = run(c.keys);
        EXPECT_EQ(outcome.completed, c.completed) << c.what;
        EXPECT_EQ(outcome.selected, c.selected) << c.what;
        EXPECT_EQ(outcome.key, c.key) << c.what;
    }
}

TEST_F(FormTest, EscapeWithoutAnEscapeButtonEndsOnTheFocusedField) {
    struct Case {
        std::vector<KeyCode> keys;
        int completed;
    };
    // With no button carrying Escape, the focused field itself is completed, and this holds for
    // button 4 as well, where an alert key would have given 0.
    const Case cases[] = {{{Key::Escape}, 1}, {{Key::Tab, Key::Escape}, 3}, {{Key::Tab, Key::Tab, Key::Escape}, 4}};
    for (const Case& c : cases) {
        Outcome outcome = run(c.keys, false);
        EXPECT_EQ(outcome.completed, c.completed);
        EXPECT_EQ(outcome.key, Key::Escape);
    }
}

TEST_F(FormTest, TypedPlainLetterGoesIntoTheField) {
    run({'c', 'a', 't', Key::Enter});
    // The three letters cover the old "one", and the value is filled with spaces to its ten
    // places.
    EXPECT_EQ(first.view(), "cat       ");
}

TEST_F(FormTest, ClicksSelectFieldsAndPressButtons) {
    struct Case {
        const char* what;
        int row, column;
        int completed;
        int selected;
        KeyCode key;
    };
    // Field 3 starts at column 2 and is ten places wide, so column 11 is its last place and 12 the
    // first beside it. The key tells the two endings apart: MouseClick when the click ended the
    // step, F1 when the step went on to the next key.
    const Case cases[] = {
        {"a click on an entry field selects it", 4, 5, 3, 3, Key::F1},
        {"a click on its last place too", 4, 11, 3, 3, Key::F1},
        {"a click on a display-only field is ignored", 3, 5, 1, 1, Key::F1},
        {"a click beside a field is ignored", 4, 12, 1, 1, Key::F1},
        {"a click on a button presses it", 6, 3, 4, 4, Key::MouseClick},
        {"on the other button", 6, 15, 5, 5, Key::MouseClick},
        {"a click outside the window is ignored", 20, 40, 1, 1, Key::F1},
    };
    for (const Case& c : cases) {
        ScreenHandle screen = instantiateScreen(form());
        bindVariables(screen, {TextRef(first), TextRef(shown), TextRef(third)});
        openScreen(screen);
        machine.click(c.row, c.column);
        machine.key(Key::F1);
        accept();
        EXPECT_EQ(completedField(), c.completed) << c.what;
        EXPECT_EQ(selectedField(), c.selected) << c.what;
        EXPECT_EQ(lastKeyCode(), c.key) << c.what;
        // A pressed button ends the step before F1 is read; without the flush that key would carry
        // over into the next case.
        FlushKeyboard();
        closeScreen(screen);
    }
}

TEST_F(FormTest, ClicksAreIgnoredWhileTheMouseIsOff) {
    // Undoes the mouseOn of the set-up. The click below is at the place that presses Save in the
    // test above, so Enter completing field 1 shows it was dropped.
    mouseOff();
    ScreenHandle screen = instantiateScreen(form());
    bindVariables(screen, {TextRef(first), TextRef(shown), TextRef(third)});
    openScreen(screen);
    machine.click(6, 3);
    machine.then([&] { EXPECT_FALSE(machine.mouseReporting); });
    machine.key(Key::Enter);
    accept();
    EXPECT_EQ(completedField(), 1);
    EXPECT_EQ(lastKeyCode(), Key::Enter);
}

TEST_F(FormTest, MouseReportsOnlyWhileAScreenWaits) {
    // Switching the mouse on in the set-up does not start reports by itself; an open, waiting
    // screen is needed too.
    EXPECT_FALSE(machine.mouseReporting);
    ScreenHandle screen = instantiateScreen(form());
    openScreen(screen);
    // Runs inside the wait, the only moment at which the state during accept() can be looked at.
    machine.then([&] { EXPECT_TRUE(machine.mouseReporting); });
    machine.key(Key::Enter);
    accept();
    closeScreen(screen);
    EXPECT_FALSE(machine.mouseReporting);
    EXPECT_FALSE(machine.fullScreen);
}

TEST_F(FormTest, MouseOffStopsTheReportsAtOnceWhileTheScreenStaysOpen) {
    ScreenHandle screen = instantiateScreen(form());
    openScreen(screen);
    machine.key(Key::Enter);
    accept();
    // Reports stay on between two waits of an open screen. If they did not, the check after
    // mouseOff would pass without showing anything.
    ASSERT_TRUE(machine.mouseReporting);
    mouseOff();
    EXPECT_FALSE(machine.mouseReporting);
    mouseOn(1, 1);
    machine.then([&] { EXPECT_TRUE(machine.mouseReporting); });
    machine.key(Key::Enter);
    accept();
    closeScreen(screen);
    EXPECT_FALSE(machine.mouseReporting);
}

ScreenDefinition oneButtonMessage() {
    ScreenDefinition screen;
    screen.rows = 9;
    screen.columns = 57;
    screen.shadow = true;
    // The display field takes no number and no binding, so the entry is field 1 and the button
    // field 2. The button carries no Escape key.
    screen.elements = {DisplayField{3, 4, 51}, EntryField{5, 4, "s4", DisplayOnly}, Button{7, 23, 14, "      &Ok"}};
    return screen;
}

TEST_F(AcceptLoop, EscapeClosesAOneButtonMessage) {
    FixedText<4> value("1999");
    ScreenHandle screen = instantiateScreen(oneButtonMessage());
    bindVariables(screen, {TextRef(value)});
    openScreen(screen);
    EXPECT_EQ(selectedField(), 2);  // the display-only field before it is counted, never focused
    machine.key(Key::Escape);
    accept();
    // Escape falls to the focused field, which is the lone button, so the message closes as if it
    // had been pressed.
    EXPECT_EQ(completedField(), 2);
    EXPECT_EQ(lastKeyCode(), Key::Escape);
}

TEST_F(AcceptLoop, AScreenWithNoFocusableFieldEndsOnlyByEscapeOrAlert) {
    ScreenDefinition screenDefinition;
    screenDefinition.rows = 3;
    screenDefinition.columns = 10;
    screenDefinition.elements = {EntryField{2, 2, "s4", DisplayOnly}};
    FixedText<4> value("abc");
    ScreenHandle screen = instantiateScreen(screenDefinition);
    bindVariables(screen, {TextRef(value)});
    openScreen(screen);
    // Zero stands for no field, both as the selection and as the completed field after Escape.
    EXPECT_EQ(selectedField(), 0);
    // None of these four keys may end the step or change the value; if one did, the last key would
    // not be Escape or steps would be left over.
    machine.keys("xy");
    machine.key(Key::Enter);
    machine.key(Key::Tab);
    machine.key(Key::Escape);
    accept();
    EXPECT_EQ(completedField(), 0);
    EXPECT_EQ(lastKeyCode(), Key::Escape);
    EXPECT_EQ(value.view(), "abc ");
}

TEST_F(AcceptLoop, APromptsHotLetterLeadsToItsField) {
    ScreenDefinition screenDefinition;
    screenDefinition.rows = 5;
    screenDefinition.columns = 30;
    screenDefinition.alertKeys = {{Key::F1, Key::F1}};
    screenDefinition.elements = {
        Button{1, 1, 0, "&Go"},
        Prompt{3, 1, "&Name:"},
        EntryField{3, 8, "s10"},
    };
    FixedText<10> name;
    ScreenHandle screen = instantiateScreen(screenDefinition);
    bindVariables(screen, {TextRef(name)});
    openScreen(screen);
    EXPECT_EQ(selectedField(), 1);
    machine.key(Key::alt('N'));
    machine.keys("Bo");
    machine.key(Key::F1);
    accept();
    // The prompt is not counted, so the entry after it is field 2. Alt+N only moves the focus
    // there; the step goes on and takes the typed letters.
    EXPECT_EQ(selectedField(), 2);
    EXPECT_EQ(completedField(), 2);
    EXPECT_EQ(name.view(), "Bo        ");
}

TEST_F(AcceptLoop, CompletedFieldBelongsToTheScreenThatAccepted) {
    ScreenHandle below = instantiateScreen(form());
    openScreen(below);
    machine.key(Key::Tab);
    machine.key(Key::Enter);
    accept();
    EXPECT_EQ(completedField(), 3);
    {
        ScreenHandle over = instantiateScreen(oneButtonMessage());
        openScreen(over);
        machine.key(Key::Enter);
        accept();
        EXPECT_EQ(completedField(), 2);
        closeScreen(over);
    }
    // Closing the upper screen brings back the lower one's own results, not the 2 completed above
    // it.
    EXPECT_EQ(completedField(), 3);
    EXPECT_EQ(selectedField(), 3);
}

TEST_F(AcceptLoop, ClosedInputEndsEveryWaitAtOnceWithEscape) {
    // Nothing is scripted: the first wait finds the terminal gone.
    ScreenHandle screen = instantiateScreen(form());
    openScreen(screen);
    accept();
    EXPECT_EQ(lastKeyCode(), Key::Escape);
    // The Escape given for closed input is handled like a typed one and completes the button that
    // carries it.
    EXPECT_EQ(completedField(), 5);
    EXPECT_TRUE(inputClosed());
    int reads = machine.readsWhenScriptEmpty;
    // A caller looping until a button is completed still gets out.
    for (int pass = 0; pass < 3 && completedField() != 4; ++pass) accept();
    // Cleared so that the Escape checked next can only come from waitKey.
    setLastKeyCode(Key::None);
    waitKey();
    EXPECT_EQ(lastKeyCode(), Key::Escape);
    EXPECT_FALSE(keyWaiting());
    FlushKeyboard();
    // Answers true although no key exists, so a caller waiting up to 30 seconds goes on at once.
    EXPECT_TRUE(waitForKeystroke(30000));
    // Sticky: the terminal is not asked again.
    EXPECT_EQ(machine.readsWhenScriptEmpty, reads);
}

}  // namespace
}  // namespace calward
