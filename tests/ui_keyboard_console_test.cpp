/*
 * Scripts keys, clicks and pauses on a simulated machine and checks what the keyboard calls
 * consume, when a frame reaches the machine, and what the console calls write into the video
 * model. Drawing changes only videoFrame(); while a screen is open, a key look, a key wait or a
 * sound hands the changed frame to the machine, which counts it in framesPresented. The order
 * inside a test therefore matters: input is queued before the call that reads it, and frame counts
 * are taken around that call.
 */
#include <gtest/gtest.h>

#include "support/screen_fixture.hpp"

namespace calward {
namespace {

using testing::modelAttribute;
using testing::modelText;
using testing::Tone;
using Keyboard = testing::ScreenLayerTest;
using Console = testing::ScreenLayerTest;

// With no placement given, this 5 by 20 window lands with its corner at screen row 11, column 30.
// Display field 1 at window cell (2, 2) is therefore read at (12, 31) below; other sizes would
// move it.
ScreenDefinition smallWindow() {
    ScreenDefinition screen;
    screen.rows = 5;
    screen.columns = 20;
    screen.windowColour = 0x1E;
    screen.elements = {DisplayField{2, 2, 10}, Button{4, 2, 0, "&Ok"}};
    return screen;
}

TEST_F(Keyboard, KeyWaitingLooksWithoutConsuming) {
    machine.keys("ab");
    EXPECT_TRUE(keyWaiting());
    EXPECT_TRUE(keyWaiting());
    waitKey();
    EXPECT_EQ(lastKeyCode(), 'a');
    waitKey();
    EXPECT_EQ(lastKeyCode(), 'b');
    EXPECT_FALSE(keyWaiting());
}

TEST_F(Keyboard, FlushDiscardsOnlyWhatIsAlreadyTyped) {
    machine.keys("xy");
    machine.key(Key::Escape);
    // The pause splits the script: x, y and Escape are there at once, Enter only 500 ms later. The
    // flush drops the first three and must not run the clock on, or the wait below would have
    // nothing left to return.
    machine.pause(500);
    machine.key(Key::Enter);
    FlushKeyboard();
    waitKey();
    EXPECT_EQ(lastKeyCode(), Key::Enter);
}

TEST_F(Keyboard, AClickCountsAsAKeyOnlyWhileTheMouseIsOn) {
    mouseOn(1, 1);
    machine.click(5, 5);
    waitKey();
    EXPECT_EQ(lastKeyCode(), Key::MouseClick);
    mouseOff();
    machine.click(5, 5);
    machine.key('q');
    EXPECT_TRUE(keyWaiting());  // the click was passed over, the key is there
    waitKey();
    EXPECT_EQ(lastKeyCode(), 'q');
}

TEST_F(Keyboard, WaitForKeystrokeWaitsAtMostItsTimeAndLeavesTheKey) {
    machine.pause(500);
    machine.key('k');
    std::int64_t start = machine.monotonicMilliseconds();
    // The key is due at 500 ms, so this wait runs out at 200 ms with nothing.
    EXPECT_FALSE(waitForKeystroke(200));
    EXPECT_EQ(machine.monotonicMilliseconds() - start, 200);
    // Allowed until 1200 ms, but it returns as soon as the key arrives, 300 ms into the wait.
    EXPECT_TRUE(waitForKeystroke(1000));
    EXPECT_EQ(machine.monotonicMilliseconds() - start, 500);
    waitKey();
    EXPECT_EQ(lastKeyCode(), 'k');
}

TEST_F(Keyboard, SetLastKeyCodeRestoresASavedKey) {
    machine.key(Key::F1);
    waitKey();
    KeyCode saved = lastKeyCode();
    machine.key(Key::Enter);
    waitKey();
    setLastKeyCode(saved);
    EXPECT_EQ(lastKeyCode(), Key::F1);
}

TEST_F(Keyboard, OpenScreensArePresentedBeforeEachWaitOnlyWhenChanged) {
    machine.key('a');
    waitKey();  // no screen open: the console keeps its own
    EXPECT_EQ(machine.framesPresented, 0);

    ScreenHandle screen = instantiateScreen(smallWindow());
    openScreen(screen);
    EXPECT_EQ(machine.framesPresented, 0);  // drawing alone shows nothing yet
    EXPECT_FALSE(keyWaiting());
    EXPECT_EQ(machine.framesPresented, 1);
    EXPECT_EQ(machine.frame(), videoFrame());
    // The frame has not changed since the last look, so none is presented and the count stays at
    // 1.
    EXPECT_FALSE(keyWaiting());
    EXPECT_EQ(machine.framesPresented, 1);
    showInDisplayField(screen, 1, "changed");
    // Set by the callback, since expectations inside a callback that never ran would pass
    // unnoticed.
    bool looked = false;
    machine.then([&] {
        EXPECT_EQ(machine.textAt(12, 31, 7), "changed");
        looked = true;
    });
    // Queued after the callback, so the presented text is examined before this key ends accept().
    machine.key(Key::Enter);
    accept();
    EXPECT_TRUE(looked);
    EXPECT_EQ(machine.framesPresented, 2);
    EXPECT_TRUE(machine.fullScreen);
    closeScreen(screen);
    EXPECT_FALSE(machine.fullScreen);
}

TEST_F(Keyboard, OnlyTheLastScreenClosedLeavesFullScreen) {
    ScreenHandle below = instantiateScreen(smallWindow());
    openScreen(below);
    ScreenHandle over = instantiateScreen(smallWindow());
    openScreen(over);
    keyWaiting();
    closeScreen(over);
    EXPECT_TRUE(machine.fullScreen);
    closeScreen(below);
    EXPECT_FALSE(machine.fullScreen);
    // Opening again presents afresh, even if the frame is the same as before.
    openScreen(below);
    int presented = machine.framesPresented;
    keyWaiting();
    EXPECT_EQ(machine.framesPresented, presented + 1);
}

TEST_F(Keyboard, TheCursorIsHiddenWhileAScreenIsOpenAndComesBackAfter) {
    setCursor(20, 1);
    ScreenHandle screen = instantiateScreen(smallWindow());
    openScreen(screen);
    EXPECT_FALSE(videoFrame().cursorVisible);
    closeScreen(screen);
    EXPECT_TRUE(videoFrame().cursorVisible);
    EXPECT_EQ(videoFrame().cursorRow, 20);
    EXPECT_EQ(videoFrame().cursorColumn, 1);
}

TEST_F(Console, PaintAreaColoursCellsAndKeepsTheirCharacters) {
    ScreenHandle screen = instantiateScreen(smallWindow());
    openScreen(screen);
    showInDisplayField(screen, 1, "text");
    enableBlink();
    setConsoleColour(0x8C);
    // Row 12, column 1, one row high and 80 wide: the strip crosses the window and the background
    // on both sides, and row 13 just below must keep the window's colour.
    paintArea(12, 1, 1, 80);
    EXPECT_EQ(modelText(12, 31, 4), "text");
    for (int column = 1; column <= 80; ++column) EXPECT_EQ(modelAttribute(12, column), 0x8C) << column;
    EXPECT_EQ(modelAttribute(13, 31), 0x1E);
    EXPECT_TRUE(videoFrame().blink);
    disableBlink();
    EXPECT_FALSE(videoFrame().blink);
}

TEST_F(Console, AllZeroMeansTheWholeScreen) {
    setConsoleColour(0x0C);
    // Four rows from row 21 end at row 24, so (24, 80) is the last painted cell and (25, 1) the
    // first one left alone.
    paintArea(21, 1, 4, 80);
    EXPECT_EQ(modelAttribute(21, 1), 0x0C);
    EXPECT_EQ(modelAttribute(24, 80), 0x0C);
    EXPECT_EQ(modelAttribute(25, 1), 0x07);
    setConsoleColour(0x07);
    paintArea(0, 0, 0, 0);
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(modelAttribute(row, 40), 0x07) << row;
    setConsoleColour(0x17);
    blankArea(0, 0, 0, 0);
    // ASSERT stops at the first wrong cell instead of reporting up to 2000 of them.
    for (const platform::Cell& cell : videoFrame().cells) ASSERT_EQ(cell, (platform::Cell{' ', 0x17}));
    EXPECT_EQ(machine.framesPresented, 0);  // console mode changes the model only
}

TEST_F(Console, BlankAreaClipsToTheScreen) {
    setConsoleColour(0x70);
    // Asks for rows 24 to 28 and columns 79 to 83, of which only the four cells in the bottom
    // right corner exist.
    blankArea(24, 79, 5, 5);
    EXPECT_EQ(videoFrame().at(25, 80), (platform::Cell{' ', 0x70}));
    EXPECT_EQ(videoFrame().at(23, 80).attribute, 0x07);
}

TEST_F(Console, WithoutAConsoleColourTheCurrentScreensOwnIsUsed) {
    ScreenHandle screen = instantiateScreen(smallWindow());
    openScreen(screen);
    setConsoleColour(std::nullopt);
    // These cells lie outside the window, so 0x1E can only come from the screen's definition, not
    // from what was drawn there.
    blankArea(1, 1, 1, 3);
    EXPECT_EQ(modelAttribute(1, 1), 0x1E);
}

TEST_F(Console, SetCursorMovesTheCursor) {
    setCursor(20, 1);
    EXPECT_EQ(videoFrame().cursorRow, 20);
    EXPECT_EQ(videoFrame().cursorColumn, 1);
    setCursor(30, 90);
    EXPECT_EQ(videoFrame().cursorRow, 25);
    EXPECT_EQ(videoFrame().cursorColumn, 80);
}

// The cells are made only when something first needs them: what was set before stays.
TEST_F(Console, TheCursorAndBlinkModeSetBeforeAnyCellIsDrawnHoldOnceTheScreenIsDrawn) {
    enableBlink();
    setCursor(20, 5);
    ScreenHandle screen = instantiateScreen(smallWindow());
    openScreen(screen);
    EXPECT_TRUE(videoFrame().blink);
    closeScreen(screen);
    EXPECT_EQ(videoFrame().cursorRow, 20);
    EXPECT_EQ(videoFrame().cursorColumn, 5);
    initializeScreenLayer();  // a new layer: blanks, the cursor at the top, no blinking
    EXPECT_FALSE(videoFrame().blink);
    EXPECT_EQ(videoFrame().cursorRow, 1);
    EXPECT_EQ(videoFrame().cursorColumn, 1);
    EXPECT_EQ(modelText(20, 1, 80), std::string(80, ' '));
}

TEST_F(Console, SoundGoesToTheSpeakerWithoutWaitingAndLowFrequenciesAreSilence) {
    struct Case {
        int frequency, hundredths;
        std::vector<Tone> expected;
    };
    // 19 is the lowest frequency here that is passed on; 18 is sent as 0, a silence of the same
    // length. A length of 0 sends no tone at all.
    const Case cases[] = {
        {800, 50, {{800, 50}}}, {150, 16, {{150, 16}}}, {19, 10, {{19, 10}}},
        {18, 10, {{0, 10}}},    {0, 25, {{0, 25}}},     {800, 0, {}},
    };
    for (const Case& c : cases) {
        machine.tones.clear();
        std::int64_t start = machine.monotonicMilliseconds();
        sound(c.frequency, c.hundredths);
        EXPECT_EQ(machine.tones, c.expected) << c.frequency;
        EXPECT_EQ(machine.monotonicMilliseconds() - start, 0) << "a tone plays beside the program";
    }
}

TEST_F(Console, ASoundShowsTheOpenScreenFirst) {
    ScreenHandle screen = instantiateScreen(smallWindow());
    openScreen(screen);
    sound(150, 16);
    EXPECT_EQ(machine.framesPresented, 1);
    EXPECT_EQ(machine.frame(), videoFrame());
}

TEST_F(Console, MouseOnAndOffAreRemembered) {
    EXPECT_FALSE(mouseEnabled());
    mouseOn(1, 1);
    EXPECT_TRUE(mouseEnabled());
    mouseOff();
    EXPECT_FALSE(mouseEnabled());
}

}  // namespace
}  // namespace calward
