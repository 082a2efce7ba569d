/*
 * Checks where a window lands on the 25 by 80 text screen and what opening and closing it does to
 * the cells already there. The placement tests call placeWindow and savedArea directly on values.
 * The tests built on the fixture open real screens over a known backdrop and compare whole video
 * frames, so one wrongly touched cell fails them. Rows and columns count from 1 throughout.
 */
#include <gtest/gtest.h>

#include "support/screen_fixture.hpp"
#include "ui/screen_placement.hpp"

namespace calward {
namespace {

using WindowOnScreen = testing::ScreenLayerTest;

// The expected origins follow 13 - rows/2 and 40 - columns/2 in integer division, raised to 1 when
// lower. For 9 x 57 that gives row 13 - 4 = 9 and column 40 - 28 = 12. For 22 x 45 it gives row 2
// and column 18. A size of 0 x 0 means the full 25 x 80.
TEST(WindowPlacement, CentredRowGetsTheExtraOneAndTheColumnDoesNot) {
    struct Case {
        int rows, columns;
        WindowArea expected;
    };
    const Case cases[] = {
        {0, 0, {1, 1, 25, 80}},     // the whole screen
        {9, 57, {9, 12, 9, 57}},    // the 57-column dialogs: rows 9-17, columns 12-68
        {9, 77, {9, 2, 9, 77}},     // the wide dialog: columns 2-78
        {23, 80, {2, 1, 23, 80}},   // the pages: rows 2-24; 40 - 40 = 0 becomes 1
        {22, 45, {2, 18, 22, 45}},  // the time-change screen: rows 2-23
        {25, 80, {1, 1, 25, 80}},  {24, 79, {1, 1, 24, 79}},
        {1, 1, {13, 40, 1, 1}},    {26, 81, {1, 1, 26, 81}},  // larger than the screen: top left
        {30, 10, {1, 35, 30, 10}},
    };
    for (const Case& c : cases) {
        ScreenDefinition definition;
        definition.rows = c.rows;
        definition.columns = c.columns;
        EXPECT_EQ(placeWindow(definition), c.expected) << c.rows << " x " << c.columns;
    }
}

// The size alone would also centre to row 2, column 1, so this case proves that explicit
// coordinates are accepted, not that they differ from centring.
TEST(WindowPlacement, ExplicitPlacementIsTakenAsGiven) {
    ScreenDefinition definition;
    definition.rows = 23;
    definition.columns = 80;
    definition.placement = Placement::Explicit;
    definition.top = 2;
    definition.left = 1;
    EXPECT_EQ(placeWindow(definition), (WindowArea{2, 1, 23, 80}));
}

// A shadow adds one row and one column to the area that must be saved, but only where the screen
// has room. A window on rows 2-24 and columns 1-80 gains row 25 and no column, while a full-screen
// window gains neither.
TEST(WindowPlacement, SavedAreaTakesTheShadowAndStopsAtTheScreenEdge) {
    EXPECT_EQ(savedArea({9, 12, 9, 57}, true), (WindowArea{9, 12, 10, 58}));
    EXPECT_EQ(savedArea({9, 12, 9, 57}, false), (WindowArea{9, 12, 9, 57}));
    EXPECT_EQ(savedArea({2, 1, 23, 80}, true), (WindowArea{2, 1, 24, 80}));
    EXPECT_EQ(savedArea({1, 1, 25, 80}, true), (WindowArea{1, 1, 25, 80}));
}

// Every cell different in character or colour, so that a shifted restore shows.
ScreenDefinition patternedBackdrop() {
    ScreenDefinition backdrop;
    backdrop.windowColour = 0x07;
    for (int row = 1; row <= 25; ++row) {
        std::string text;
        // The character runs from '!' to 'z' and is never a blank, so a cleared cell cannot be
        // mistaken for backdrop. Within a row the 80 columns stay below the modulus of 90 and do
        // not repeat.
        for (int column = 1; column <= 80; ++column) text.push_back(static_cast<char>('!' + (row * 3 + column) % 90));
        // Multiplying by 0x11 gives each of the 25 rows its own attribute, and the mask keeps the
        // top bit clear. Row 18 becomes 0x132 & 0x7F = 0x32.
        backdrop.elements.push_back(Text{row, 1, text, (row * 0x11) & 0x7F});
    }
    return backdrop;
}

ScreenDefinition shadowedDialog() {
    ScreenDefinition dialog;
    dialog.rows = 9;
    dialog.columns = 57;
    dialog.shadow = true;
    dialog.windowColour = 0x70;
    // Element positions are relative to the window: row 1, column 1 of the title bar appears at
    // screen row 9, column 12 once the dialog is centred.
    dialog.elements = {ColourArea{1, 1, 1, 57, 0x4E}, DisplayField{1, 14, 30, 0x4E},
                       Button{7, 23, 14, "      &Ok", ButtonColours{0x17, 0xC7, 0x4E, 0x1F, 0xCF}}};
    return dialog;
}

TEST_F(WindowOnScreen, ShadowedDialogTouchesOnlyItsAreaAndCloseRestoresItExactly) {
    ScreenHandle backdrop = instantiateScreen(patternedBackdrop());
    openScreen(backdrop);
    // Taken by value, so the picture survives the drawing that follows.
    const platform::Frame before = videoFrame();

    ScreenHandle dialog = instantiateScreen(shadowedDialog());
    openScreen(dialog);
    const platform::Frame& during = videoFrame();
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) {
            // The same rectangle that savedArea gives for this dialog: rows 9-18, columns 12-69,
            // shadow included.
            bool inside = row >= 9 && row <= 18 && column >= 12 && column <= 69;
            if (!inside) {
                EXPECT_EQ(during.at(row, column), before.at(row, column)) << row << "," << column;
            }
        }
    }
    // The window itself: rows 9-17, columns 12-68, cleared to its colour under the title bar.
    EXPECT_EQ(during.at(9, 12).attribute, 0x4E);
    EXPECT_EQ(during.at(17, 68), (platform::Cell{' ', 0x70}));
    // The shadow: one row below from column 13 and one column right from row 10, darkened,
    // characters kept; the corners outside it untouched.
    for (int column = 13; column <= 69; ++column) {
        EXPECT_EQ(during.at(18, column).attribute, 0x08) << column;
        EXPECT_EQ(during.at(18, column).character, before.at(18, column).character) << column;
    }
    for (int row = 10; row <= 18; ++row) {
        EXPECT_EQ(during.at(row, 69).attribute, 0x08) << row;
        EXPECT_EQ(during.at(row, 69).character, before.at(row, 69).character) << row;
    }
    EXPECT_EQ(during.at(18, 12), before.at(18, 12));
    EXPECT_EQ(during.at(9, 69), before.at(9, 69));

    closeScreen(dialog);
    EXPECT_EQ(videoFrame(), before);

    // A second close restores nothing: what the backdrop draws meanwhile stays.
    ScreenDefinition marker;
    // A one-row window at row 12, columns 30-34 lies inside the area the dialog had covered. If
    // the second close wrote its saved cells back, the marker would vanish.
    marker.rows = 1;
    marker.columns = 5;
    marker.placement = Placement::Explicit;
    marker.top = 12;
    marker.left = 30;
    marker.windowColour = 0x1E;
    ScreenHandle over = instantiateScreen(marker);
    openScreen(over);
    const platform::Frame withMarker = videoFrame();
    closeScreen(dialog);
    EXPECT_EQ(videoFrame(), withMarker);
    releaseScreen(dialog);
    EXPECT_EQ(videoFrame(), withMarker);
}

TEST_F(WindowOnScreen, ReleasingAnOpenScreenClosesItFirst) {
    ScreenHandle backdrop = instantiateScreen(patternedBackdrop());
    openScreen(backdrop);
    const platform::Frame before = videoFrame();
    {
        ScreenHandle dialog = instantiateScreen(shadowedDialog());
        openScreen(dialog);
        // Without this check the test would also pass if the dialog had never been drawn.
        EXPECT_NE(videoFrame(), before);
    }  // the handle's owner left without closing
    EXPECT_EQ(videoFrame(), before);
}

TEST_F(WindowOnScreen, ShadowIsClippedAtTheScreenEdge) {
    ScreenDefinition corner;
    corner.rows = 3;
    corner.columns = 4;
    corner.placement = Placement::Explicit;
    // Three rows from 23 and four columns from 77 end exactly at row 25, column 80. The shadow
    // would fall on row 26 and column 81, so no cell outside the window may change.
    corner.top = 23;
    corner.left = 77;
    corner.shadow = true;
    const platform::Frame before = videoFrame();
    ScreenHandle screen = instantiateScreen(corner);
    openScreen(screen);
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) {
            bool window = row >= 23 && column >= 77;
            platform::Cell expected = window ? platform::Cell{' ', 0x70} : before.at(row, column);
            EXPECT_EQ(videoFrame().at(row, column), expected) << row << "," << column;
        }
    }
    closeScreen(screen);
    EXPECT_EQ(videoFrame(), before);
}

}  // namespace
}  // namespace calward
