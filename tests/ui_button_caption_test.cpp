/*
 * Checks how a button's caption text becomes rows, a hot key and a width, and how buttons then
 * look on an open screen. The first two tests call the parser directly and need no screen. The
 * others share one window definition: they instantiate it, open it, and read characters and
 * attributes back from what was drawn. Where the third button's caption matters, a text variable
 * is bound before opening, so the first drawing already has its text.
 */
#include <gtest/gtest.h>

#include "support/screen_fixture.hpp"
#include "ui/button_caption.hpp"

namespace calward {
namespace {

using testing::modelAttribute;
using testing::modelText;
using ButtonDrawing = testing::ScreenLayerTest;

TEST(ButtonCaptionParsing, HotKeysAmpersandsAndRows) {
    struct Case {
        const char* caption;
        std::vector<std::string> rows;
        // Both count from 0 in the text without its markers: in "  E&xit  |" the x follows two
        // blanks and the E, so it is column 3 of row 0. Without a hot key both are -1.
        int hotRow, hotColumn;
        char letter;
    };
    const Case cases[] = {
        {"  E&xit  |", {"  Exit  ", ""}, 0, 3, 'X'},
        {"  C&ontinue  |", {"  Continue  ", ""}, 0, 3, 'O'},
        {"   &Ok/Yes  ", {"   Ok/Yes  "}, 0, 3, 'O'},
        {"  &Info [F1]  ", {"  Info [F1]  "}, 0, 2, 'I'},
        {"Save && &Quit", {"Save & Quit"}, 0, 7, 'Q'},
        {"R&&D", {"R&D"}, -1, -1, 0},
        {"&a&b", {"ab"}, 0, 0, 'A'},  // only the first marked character is the hot key
        {"top|&bottom|", {"top", "bottom", ""}, 1, 0, 'B'},
        {"&1 one", {"1 one"}, 0, 0, 0},  // a digit is hot but Alt has no digit codes
        {"trailing&", {"trailing"}, -1, -1, 0},
        {"", {""}, -1, -1, 0},
    };
    for (const Case& c : cases) {
        ButtonCaption parsed = parseCaption(c.caption);
        EXPECT_EQ(parsed.rows, c.rows) << c.caption;
        EXPECT_EQ(parsed.hotRow, c.hotRow) << c.caption;
        EXPECT_EQ(parsed.hotColumn, c.hotColumn) << c.caption;
        EXPECT_EQ(parsed.hotLetter(), c.letter) << c.caption;
    }
}

// The larger of the declared width and the longest row wins, markers not counted: "  E&xit  |"
// needs 8, so a declared 4 grows to 8, while "      &Ok" also needs 8 and keeps its declared 14.
TEST(ButtonCaptionParsing, WidthIsTheDeclaredOneUnlessTheCaptionNeedsMore) {
    struct Case {
        int declared;
        const char* caption;
        int expected;
    };
    const Case cases[] = {
        {0, "  E&xit  |", 8},     {4, "  E&xit  |", 8},    {14, "      &Ok", 14},
        {12, "   &Ok/Yes  ", 12}, {0, "a|longer row", 10}, {0, "", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(buttonWidth(c.declared, parseCaption(c.caption)), c.expected) << c.caption;
}

ScreenDefinition buttonsWindow() {
    ScreenDefinition window;
    window.rows = 10;
    window.columns = 40;
    window.placement = Placement::Explicit;
    window.top = 5;
    window.left = 11;
    window.windowColour = 0x70;
    // As the checks below read them: 0x17 without focus, 0xC7 with focus, 0x1F for the hot letter
    // without focus, 0xCF for the hot letter with focus.
    const ButtonColours colours{0x17, 0xC7, 0x18, 0x1F, 0xCF};
    window.elements = {
        Button{2, 3, 0, "  E&xit  |", colours, Key::Enter},  // field 1: two rows, width 8
        Button{5, 3, 12, "&Go", colours},                    // field 2: padded to 12
        Button{7, 3, 0, "", colours, Key::None, true},       // field 3: caption from a variable
    };
    return window;
}

TEST_F(ButtonDrawing, TwoRowCaptionHasABlankSecondRowInTheButtonColour) {
    ScreenHandle screen = instantiateScreen(buttonsWindow());
    // The variable keeps 12 of these 14 characters. Taking out the marker leaves 11, and the
    // button pads them back to 12.
    FixedText<12> caption("  C&ancel/No  ");
    bindVariables(screen, {TextRef(caption)});
    openScreen(screen);
    // Opening puts the focus on field 1, so it is moved away for field 1 to show its unfocused
    // colours.
    selectField(2);
    // Field 1 at window row 2, column 3 = screen row 6, column 13.
    EXPECT_EQ(modelText(6, 13, 8), "  Exit  ");
    EXPECT_EQ(modelText(7, 13, 8), "        ");
    for (int column = 13; column < 21; ++column) {
        // The hot x is caption column 3, so it stands at screen column 13 + 3 = 16.
        EXPECT_EQ(modelAttribute(6, column), column == 16 ? 0x1F : 0x17) << column;
        EXPECT_EQ(modelAttribute(7, column), 0x17) << column;
    }
    EXPECT_EQ(modelAttribute(6, 21), 0x70);  // nothing past the caption's width
    EXPECT_EQ(modelAttribute(8, 13), 0x70);  // nor below its two rows
    // Field 2 has the focus: focused colours, its hot letter in the focused hot colour.
    EXPECT_EQ(modelText(9, 13, 12), "Go          ");
    EXPECT_EQ(modelAttribute(9, 13), 0xCF);
    for (int column = 14; column < 25; ++column) EXPECT_EQ(modelAttribute(9, column), 0xC7) << column;
    // Field 3 shows its bound caption, cut to the 12-character variable.
    EXPECT_EQ(modelText(11, 13, 12), "  Cancel/No ");
    EXPECT_EQ(modelAttribute(11, 16), 0x1F);
}

TEST_F(ButtonDrawing, FocusColoursFollowTheSelection) {
    ScreenHandle screen = instantiateScreen(buttonsWindow());
    FixedText<12> caption("&Third");
    bindVariables(screen, {TextRef(caption)});
    openScreen(screen);
    EXPECT_EQ(selectedField(), 1);
    EXPECT_EQ(modelAttribute(6, 13), 0xC7);
    EXPECT_EQ(modelAttribute(6, 16), 0xCF);
    selectField(3);
    EXPECT_EQ(modelAttribute(6, 13), 0x17);
    EXPECT_EQ(modelAttribute(6, 16), 0x1F);
    EXPECT_EQ(modelAttribute(11, 13), 0xCF);
    EXPECT_EQ(modelAttribute(11, 14), 0xC7);
}

TEST_F(ButtonDrawing, BoundCaptionIsReadAgainWhenTheFieldsAreDisplayed) {
    ScreenHandle screen = instantiateScreen(buttonsWindow());
    FixedText<12> caption("  &Ok/Yes");
    bindVariables(screen, {TextRef(caption)});
    openScreen(screen);
    EXPECT_EQ(modelText(11, 13, 12), "  Ok/Yes    ");
    caption = " 5 sec. pause";
    // The variable has cut the new text from 13 characters to 12; this call draws field 3 again
    // from it.
    displayFields(0, 0);
    EXPECT_EQ(modelText(11, 13, 12), " 5 sec. paus");
}

TEST_F(ButtonDrawing, ColourMapAppliesToEveryAttributeDrawn) {
    ColourMap callers = saveColourMap();
    callers[0x17] = 0x2A;
    callers[0x70] = 0x1B;
    // Installed before the screen opens, because the map is applied while drawing: 0x17 comes out
    // as 0x2A and the window's 0x70 as 0x1B.
    restoreColourMap(callers);
    ScreenHandle screen = instantiateScreen(buttonsWindow());
    openScreen(screen);
    // With the focus still on field 1 its cells would use 0xC7, an entry this test does not
    // change.
    selectField(2);
    EXPECT_EQ(modelAttribute(6, 13), 0x2A);
    EXPECT_EQ(modelAttribute(5, 11), 0x1B);
    ColourMap saved = saveColourMap();
    resetColourMap();
    displayFields(1, 1);
    EXPECT_EQ(modelAttribute(6, 13), 0x17);
    restoreColourMap(saved);
    EXPECT_EQ(saveColourMap()[0x17], 0x2A);
}

}  // namespace
}  // namespace calward
