// The screen layer on the real terminal backend: the demo program in a pseudo terminal.
#include <gtest/gtest.h>

#include <signal.h>

#include <string>
#include <vector>

#include "e2e/vterm_harness.hpp"

#ifndef CALWARD_E2E_PROGRAM_DIR
#error "CALWARD_E2E_PROGRAM_DIR must name the directory of the end-to-end programs"
#endif

namespace calward::e2e {
namespace {

// Runs screen_demo in a pseudo terminal and compares cells, cursor and status line with what its
// screen definitions ask for. demo() sets the program path itself, replacing any path in the
// options passed in. Tests that look at the screen call ready() first, then send a key or click
// and wait for its visible effect before checking further, since the demo draws in its own time.
// Exit codes tell the endings apart: 0 for the Exit button, 3 for Escape, 4 for lost input.
Session demo(std::vector<std::string> args = {}, SessionOptions options = {}) {
    options.program = std::string(CALWARD_E2E_PROGRAM_DIR) + "/screen_demo";
    return Session(std::move(args), std::move(options));
}

// The demo is up and waiting: its status line reads "ready".
::testing::AssertionResult ready(Session& s) { return s.waitForTextAt(22, 11, "ready"); }

// Text and attributes are kept side by side so that equality covers colours as well as characters.
// Index 0 is the first row asked for, so a snapshot from row 1 holds row 22 at index 21.
struct Snapshot {
    std::vector<std::string> rows;
    std::vector<std::string> attributes;
    bool operator==(const Snapshot&) const = default;
};

Snapshot rowsOf(const Session& s, int first, int last) {
    Snapshot snapshot;
    for (int row = first; row <= last; ++row) {
        snapshot.rows.push_back(s.rowText(row));
        snapshot.attributes.push_back(s.attributeDump(row));
    }
    return snapshot;
}

::testing::AssertionResult terminalGivenBack(const Session& s) {
    if (s.altScreenActive()) return ::testing::AssertionFailure() << "still on the alternate screen";
    if (!s.cursorVisible()) return ::testing::AssertionFailure() << "cursor left hidden";
    if (s.mouseReporting()) return ::testing::AssertionFailure() << "mouse reporting left on";
    if (s.decMode(7) == false) return ::testing::AssertionFailure() << "autowrap left off";
    // Comes last and is returned as it is, so the harness's own explanation reaches the failing
    // test.
    return s.terminalSettingsRestored();
}

TEST(ScreenLayerEndToEnd, ColoursByIndexBlinkAndBoxGlyphs) {
    Session s = demo();
    ASSERT_TRUE(ready(s));
    for (int colour = 0; colour < 16; ++colour) {
        SCOPED_TRACE(colour);
        Cell foreground = s.cell(3, 3 + colour * 2);
        EXPECT_EQ(foreground.glyph, U'\u2588');
        EXPECT_EQ(foreground.pcAttribute(), colour);
        // A palette index exists only where the colour was not sent as a 24-bit value. The two
        // orders differ, hence the conversion: PC blue is 1, ANSI blue is 4.
        if (!foreground.fg.isRgb) {
            EXPECT_EQ(foreground.fg.paletteIndex(), pcColourToAnsi(colour));
        }
        Cell background = s.cell(4, 3 + colour * 2);
        // With blinking on, bit 7 blinks over the dark background.
        EXPECT_EQ(background.pcAttribute(), colour << 4);
        // Colours 8 to 15 set bit 7 once shifted: 9 becomes 0x90 and must blink, 7 becomes 0x70
        // and must not.
        EXPECT_EQ(background.blink, colour >= 8);
    }
    Cell blinking = s.cell(5, 3);
    EXPECT_EQ(blinking.glyph, U'B');
    EXPECT_TRUE(blinking.blink);
    EXPECT_EQ(blinking.pcAttribute(), 0xCE);

    struct Glyph {
        int row, col;
        char32_t glyph;
    };
    const Glyph glyphs[] = {
        {6, 3, U'┌'},  {6, 4, U'─'},  {6, 12, U'┐'}, {7, 3, U'│'},  {7, 12, U'│'}, {8, 3, U'└'},  {8, 12, U'┘'},
        {6, 20, U'╔'}, {6, 21, U'═'}, {6, 29, U'╗'}, {7, 20, U'║'}, {8, 20, U'╚'}, {8, 29, U'╝'},
    };
    for (const Glyph& g : glyphs) EXPECT_EQ(s.cell(g.row, g.col).glyph, g.glyph) << g.row << "," << g.col;
    EXPECT_EQ(s.cell(6, 3).pcAttribute(), 0x1F);
    EXPECT_EQ(s.cell(6, 20).pcAttribute(), 0x1E);
    // Alt+X presses Exit through the hot letter marked in "E&xit", which ends the demo's loop with
    // code 0.
    s.pressAlt('x');
    EXPECT_EQ(s.waitForExit(), 0);
}

TEST(ScreenLayerEndToEnd, WithoutBlinkBit7IsABrightBackground) {
    Session s = demo({"no-blink"});
    ASSERT_TRUE(ready(s));
    Cell bright = s.cell(5, 3);
    EXPECT_FALSE(bright.blink);
    EXPECT_EQ(bright.pcAttribute(), 0xCE);
    // Colour 12 of the background row sits in column 27, and 12 shifted left by four is the 0xC0
    // expected below.
    Cell background = s.cell(4, 3 + 12 * 2);
    EXPECT_FALSE(background.blink);
    EXPECT_EQ(background.pcAttribute(), 0xC0);
    s.pressAlt('x');
    EXPECT_EQ(s.waitForExit(), 0);
}

TEST(ScreenLayerEndToEnd, TypingTabAndEnterFillTheFields) {
    Session s = demo();
    ASSERT_TRUE(ready(s));
    // The name field has the focus: cursor at its start, focused colour.
    EXPECT_TRUE(s.cursorVisible());
    EXPECT_EQ(s.cursor(), (ScreenPosition{10, 10}));
    EXPECT_EQ(s.cell(10, 10).pcAttribute(), 0x0F);
    EXPECT_EQ(s.cell(10, 4).pcAttribute(), 0x1E);  // its prompt too
    EXPECT_EQ(s.cell(10, 3).pcAttribute(), 0x1F);  // and the prompt's hot letter
    s.sendKeys("Ada");
    ASSERT_TRUE(s.waitForTextAt(10, 10, "Ada"));
    EXPECT_EQ(s.cursor(), (ScreenPosition{10, 13}));
    s.press(Key::Enter);
    // The variable is a FixedText<12>, so "Ada" comes back padded with nine blanks.
    ASSERT_TRUE(s.waitForTextAt(22, 11, "name [Ada         ] by Enter"));

    s.press(Key::Tab);
    // The cursor move is the only sign that Tab has been handled, so it is awaited before typing.
    ASSERT_TRUE(s.waitUntil([&] { return s.cursor() == ScreenPosition{12, 10}; }, "cursor in the date field"));
    s.sendKeys("1/5/2000");
    s.press(Key::Enter);
    // The "d2" picture fills a one-digit month with a blank and a one-digit day with a zero:
    // 1/5/2000 becomes " 1/05/2000".
    ASSERT_TRUE(s.waitForTextAt(22, 11, "date [ 1/05/2000] by Enter"));
    EXPECT_EQ(s.text(12, 10, 10), " 1/05/2000");
    s.press(Key::F1);
    ASSERT_TRUE(s.waitForTextAt(22, 11, "alert F1 on field 2"));
    s.pressAlt('x');
    EXPECT_EQ(s.waitForExit(), 0);
    EXPECT_TRUE(terminalGivenBack(s));
}

TEST(ScreenLayerEndToEnd, ShadowedWindowOpensOverTheScreenAndLeavesItAsItWas) {
    Session s = demo();
    ASSERT_TRUE(ready(s));
    s.press(Key::Tab, 2);  // past the date field and the display-only version to Window
    ASSERT_TRUE(s.waitUntil([&] { return s.cell(16, 3).pcAttribute() == 0xC7; }, "Window button focused"));
    EXPECT_FALSE(s.cursorVisible());
    // Taken once Window has the focus, because focus changes colours and the button has it again
    // after the window closes.
    const Snapshot before = rowsOf(s, 1, 25);

    s.press(Key::Enter);
    ASSERT_TRUE(s.waitForText("Demo window"));
    // The window on rows 9-17, columns 12-68; its shadow below and to the right.
    EXPECT_EQ(s.cell(9, 12).pcAttribute(), 0x4E);
    EXPECT_EQ(s.cell(17, 68).pcAttribute(), 0x70);
    // Below the window the shadow starts one column in, at 13, and reaches 69; at the side it lies
    // in column 69, past the window's last column, 68.
    for (ScreenPosition shadow : {ScreenPosition{18, 13}, ScreenPosition{18, 69}, ScreenPosition{10, 69}}) {
        EXPECT_EQ(s.cell(shadow.row, shadow.col).pcAttribute(), 0x08) << shadow.row << "," << shadow.col;
    }
    // Index 17 is row 18 and offset 12 is column 13, the shadow's first cell on that row.
    EXPECT_EQ(s.text(18, 13, 20), before.rows[17].substr(12, 20));  // characters kept under the shadow
    EXPECT_EQ(s.rowText(8), before.rows[7]);
    EXPECT_EQ(s.rowText(19), before.rows[18]);

    s.press(Key::Escape);  // the No button carries Escape
    // Enter is the key that opened the window, not the Escape that answered it.
    ASSERT_TRUE(s.waitForTextAt(22, 11, "answer no after Enter"));
    Snapshot after = rowsOf(s, 1, 25);
    // Only the status line differs.
    after.rows[21] = before.rows[21];
    // The attributes of row 22 are evened out along with its text, so the comparison covers the
    // other 24 rows in full.
    after.attributes[21] = before.attributes[21];
    EXPECT_EQ(after, before) << s.screenDump();

    s.pressAlt('w');
    ASSERT_TRUE(s.waitForText("Demo window"));
    s.pressAlt('n');
    ASSERT_TRUE(s.waitForTextAt(22, 11, "answer no after Alt+W"));
    s.pressAlt('w');
    ASSERT_TRUE(s.waitForText("Demo window"));
    s.press(Key::Enter);  // Yes has the focus
    ASSERT_TRUE(s.waitForTextAt(22, 11, "answer yes after Alt+W"));
    s.pressAlt('x');
    EXPECT_EQ(s.waitForExit(), 0);
}

TEST(ScreenLayerEndToEnd, ClicksSelectFieldsAndPressButtons) {
    Session s = demo();
    ASSERT_TRUE(ready(s));
    ASSERT_TRUE(s.waitUntil([&] { return s.mouseReporting(); }, "mouse reporting while the screen waits"));
    s.click(12, 14);
    // The click was on column 14, yet the cursor goes to the start of the empty field, column 10.
    ASSERT_TRUE(s.waitUntil([&] { return s.cursor() == ScreenPosition{12, 10}; }, "date field selected"));
    s.click(16, 5);
    ASSERT_TRUE(s.waitForText("Demo window"));
    // The window's top left is row 9, column 12, so its row 7 is screen row 15 and its column 13
    // is screen column 24. The 12-wide button covers columns 24-35, and 26 falls inside.
    s.click(15, 26);  // Yes: window row 7, column 13 onwards
    ASSERT_TRUE(s.waitForTextAt(22, 11, "answer yes after click"));
    s.click(17, 22);  // the blank second row of the two-row Exit button
    EXPECT_EQ(s.waitForExit(), 0);
    EXPECT_TRUE(terminalGivenBack(s));
}

TEST(ScreenLayerEndToEnd, EscapeEndsAndGivesTheTerminalBack) {
    Session s = demo();
    ASSERT_TRUE(ready(s));
    EXPECT_TRUE(s.altScreenActive());
    s.press(Key::Escape);
    EXPECT_EQ(s.waitForExit(), 3);
    EXPECT_TRUE(terminalGivenBack(s));
}

TEST(ScreenLayerEndToEnd, WithoutATerminalEveryWaitEndsAtOnce) {
    SessionOptions options;
    options.noTerminal = true;
    Session s = demo({}, options);
    // The first accept returns with the input closed, and runDemo turns that into 4.
    EXPECT_EQ(s.waitForExit(), 4);
}

TEST(ScreenLayerEndToEnd, SigtermGivesTheTerminalBack) {
    Session s = demo();
    ASSERT_TRUE(ready(s));
    ASSERT_TRUE(s.sendSignal(SIGTERM));
    // Any ending but -1 will do here, as the terminal's state is the point;
    // terminal_restore_test.cpp pins the exact codes for calward itself.
    EXPECT_NE(s.waitForExit(), -1);
    EXPECT_TRUE(terminalGivenBack(s));
}

}  // namespace
}  // namespace calward::e2e
