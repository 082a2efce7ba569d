/*
 * Checks the byte strings that renderFrame returns for turning one 25 by 80 text frame into
 * another on terminals of differing ability. A null previous frame asks for a whole draw, while a
 * previous frame asks for the difference only, which makes sense only on a terminal that already
 * shows that frame. Tests with small changes compare the bytes exactly, because their cost is part
 * of what is checked. Tests with whole draws or random frames feed the bytes to a VtScreen and
 * compare the cells, pen and cursor that result.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>

#include "platform/cp437.hpp"
#include "platform/renderer.hpp"
#include "platform_vt_screen.hpp"

namespace calward::platform {
namespace {

using testing::VtScreen;

constexpr TerminalProfile Truecolor{ColourModel::Truecolor, true};
constexpr TerminalProfile Sixteen{ColourModel::Ansi16, true};
constexpr TerminalProfile Console{ColourModel::LinuxConsole, true};
// Against Vt220 below, this profile cannot drop one attribute alone: going from 0x4F to 0x1F costs
// a full "0;1" here, but only "24" there.
constexpr TerminalProfile Vt100{ColourModel::Vt100, true, true, false};
// Without UTF-8, glyphs go out as ASCII characters or through a switch to the DEC graphics set and
// back.
constexpr TerminalProfile Vt100Narrow{ColourModel::Vt100, false, true, false};
constexpr TerminalProfile Vt220{ColourModel::Vt100, true};
constexpr TerminalProfile Vt220LineDrawing{.colours = ColourModel::Vt100, .lineDrawingInUtf8 = true};
// Tests that loop over this list must branch on utf8 and on the colour model, since it mixes UTF-8
// with narrow terminals and colour with monochrome ones. Plain Vt220 is not in it; the line
// drawing variant is.
constexpr TerminalProfile AllProfiles[] = {Truecolor,   Sixteen, Console, Vt100, Vt220LineDrawing,
                                           Vt100Narrow, {ColourModel::Ansi16, false}};

// The cursor is hidden so that two frames made from this differ only in their cells, and the
// expected strings need no cursor bytes at the end.
Frame blankFrame(std::uint8_t attribute = 0x07) {
    Frame frame;
    for (Cell& cell : frame.cells) cell = {' ', attribute};
    frame.cursorVisible = false;
    return frame;
}

// Row and column count from 1. The column moves on by one for each byte and nothing here wraps, so
// the text must fit in the rest of the row. Each byte is a code page 437 character, not a piece of
// UTF-8.
void write(Frame& frame, int row, int column, std::string_view text, std::uint8_t attribute) {
    for (char c : text) frame.at(row, column++) = {static_cast<std::uint8_t>(c), attribute};
}

// Every draw advances the caller's generator, so adding, removing or reordering draws here changes
// all the frames that follow from the same seed.
Frame randomFrame(std::mt19937& random) {
    Frame frame = blankFrame();
    // Few attributes and characters, so that runs of equal cells and gaps occur.
    constexpr std::uint8_t Attributes[] = {0x07, 0x70, 0x1F, 0xC7, 0x4E, 0x08, 0x8F};
    // Control bytes such as 0x1B and 0x00 are in the list because a cell may hold them and they
    // must come out as glyphs. 0xC4 and 0xDB make narrow terminals switch character sets in the
    // middle of a row.
    constexpr std::uint8_t Characters[] = {' ', 'A', 0xC4, 0xDB, 0x1B, 0x00, 'z', 0x82, 0xFF};
    std::uniform_int_distribution<int> pick(0, 99);
    for (Cell& cell : frame.cells) {
        // Values 0 to 69 leave the cell blank, so about 30 cells in 100 get new content, scattered
        // enough to leave both gaps and neighbours.
        if (pick(random) < 70) continue;
        cell.character = Characters[static_cast<std::size_t>(pick(random)) % std::size(Characters)];
        cell.attribute = Attributes[static_cast<std::size_t>(pick(random)) % std::size(Attributes)];
    }
    frame.blink = pick(random) < 50;
    frame.cursorVisible = pick(random) < 50;
    // The added 1 turns the remainder into a position that counts from 1. A pick of 99 gives row 1
    // + 99 % 25 = 25 and column 1 + 99 % 80 = 20; columns 1 to 20 come up twice as often as the
    // others, but every column can occur.
    frame.cursorRow = 1 + pick(random) % ScreenRows;
    frame.cursorColumn = 1 + pick(random) % ScreenColumns;
    return frame;
}

TEST(Renderer, UnchangedFrameSendsNothing) {
    Frame frame = blankFrame(0x70);
    write(frame, 3, 5, "Hello", 0x1F);
    frame.cursorVisible = true;
    frame.cursorRow = 3;
    frame.cursorColumn = 7;
    for (const TerminalProfile& profile : AllProfiles) {
        EXPECT_EQ(renderFrame(&frame, frame, profile, {25, 80}), "");
        // This terminal is too small for the frame and carries the size note, which must not be
        // sent again either when nothing has changed.
        EXPECT_EQ(renderFrame(&frame, frame, profile, {24, 70}), "");
    }
}

TEST(Renderer, ChangedCellCostsOnlyItsOwnBytes) {
    struct Case {
        TerminalProfile profile;
        std::string expected;
    };
    const Case cases[] = {
        {Truecolor, "\x1b[10;20H\x1b[0;38;2;255;255;85;48;2;0;0;170mA"},
        {Sixteen, "\x1b[10;20H\x1b[0;93;44mA"},
        {Console, "\x1b[10;20H\x1b[0;33;44;1mA"},
        {Vt100, "\x1b[10;20H\x1b[0;1mA"},
    };
    const Frame before = blankFrame();
    Frame after = before;
    // In 0x1E the low digit E is bright yellow, 93, and the high digit 1 is blue, 44. The Linux
    // console gets the bright half as bold, "33;44;1", and the VT100 keeps the bold alone.
    after.at(10, 20) = {'A', 0x1E};
    for (const Case& c : cases) {
        EXPECT_EQ(renderFrame(&before, after, c.profile, {25, 80}), c.expected);
    }
}

TEST(Renderer, NeighbouringChangesShareTheirColourAndMoves) {
    struct Case {
        std::string_view description;
        std::vector<std::pair<int, int>> changed;  // row, column of cells set to 'x' in 0x1F
        std::string expected;
    };
    // Writing a cell leaves the cursor one column further right, and moves count from there: after
    // column 5 it stands at 6, so column 20 is 14 forward. After column 15 it stands at 16, so
    // going down a row needs a backspace to return to 15. The literals are split after \x1b
    // because D and E are hex digits and would otherwise join the escape.
    const Case cases[] = {
        {"a run: one move, one SGR", {{2, 5}, {2, 6}, {2, 7}}, "\x1b[2;5H\x1b[0;97;44mxxx"},
        {"a long gap: cursor forward", {{2, 5}, {2, 20}}, "\x1b[2;5H\x1b[0;97;44mx\x1b[14Cx"},
        // IND and NEL: two bytes a row, where output processing makes CR LF three.
        {"next row, same column", {{2, 15}, {3, 15}}, "\x1b[2;15H\x1b[0;97;44mx\x1b" "D\bx"},
        {"back to the first column", {{11, 5}, {12, 1}}, "\x1b[11;5H\x1b[0;97;44mx\x1b" "Ex"},
        {"two rows down to a row's start", {{11, 5}, {13, 1}}, "\x1b[11;5H\x1b[0;97;44mx\x1b" "E\x1b" "Ex"},
        {"far away: absolute", {{2, 5}, {20, 60}}, "\x1b[2;5H\x1b[0;97;44mx\x1b[20;60Hx"},
        {"home", {{1, 1}}, "\x1b[H\x1b[0;97;44mx"},
    };
    const Frame before = blankFrame();
    for (const Case& c : cases) {
        Frame after = before;
        for (auto [row, column] : c.changed) after.at(row, column) = {'x', 0x1F};
        EXPECT_EQ(renderFrame(&before, after, Sixteen, {25, 80}), c.expected) << c.description;
    }
}

TEST(Renderer, ShortGapOfSameColourIsWrittenAgainInsteadOfMoved) {
    Frame before = blankFrame(0x1F);
    Frame after = before;
    // The two blanks in columns 11 and 12 already have the pen's colours, so writing them again
    // costs two bytes where the move \x1b[2C costs four.
    after.at(4, 10) = {'a', 0x1F};
    after.at(4, 13) = {'b', 0x1F};
    EXPECT_EQ(renderFrame(&before, after, Sixteen, {25, 80}), "\x1b[4;10H\x1b[0;97;44ma  b");
}

TEST(Renderer, ColoursPerProfile) {
    struct Case {
        std::uint8_t attribute;
        bool blink;
        TerminalProfile profile;
        std::string sgr;  // what the changed cell is drawn with
    };
    // The low digit of an attribute is the foreground, with 8 added for bright, and the high digit
    // is the background. 0x30 is black on PC colour 3, cyan, which ANSI numbers 6, hence "30;46";
    // 0x0C is 8 + 4, bright red, hence 91.
    const Case cases[] = {
        // Red and blue swap places between PC and ANSI numbering.
        {0x01, false, Sixteen, "0;34;40"},
        {0x04, false, Sixteen, "0;31;40"},
        {0x06, false, Sixteen, "0;33;40"},
        {0x0C, false, Sixteen, "0;91;40"},
        {0x09, false, Sixteen, "0;94;40"},
        {0x47, false, Sixteen, "0;37;41"},
        {0x30, false, Sixteen, "0;30;46"},
        {0x06, false, Truecolor, "0;38;2;170;85;0;48;2;0;0;0"},
        {0x78, false, Truecolor, "0;38;2;85;85;85;48;2;170;170;170"},
        {0x0C, false, Console, "0;31;40;1"},
        {0x08, false, Console, "0;30;40;1"},
        {0x71, false, Console, "0;34;47"},
        {0x70, false, Vt100, "0;7"},
        {0x07, false, Vt100, "0"},
        {0x0F, false, Vt100, "0;1"},
        {0x17, false, Vt100, "0"},
        // No colour: a dark background other than black or blue (a focused button, a banner)
        // is underlined; a bright foreground (a hot letter) is bold.
        {0x47, false, Vt100, "0;4"},
        {0x4F, false, Vt100, "0;1;4"},
        {0x1F, false, Vt100, "0;1"},
        {0x8C, false, Vt100, "0;1"},
        {0x7F, false, Vt100, "0;1"},
        // Bit 7: blink while blinking is on, bright background otherwise.
        {0xC7, true, Sixteen, "0;37;41;5"},
        {0xC7, false, Sixteen, "0;37;101"},
        {0xCF, true, Truecolor, "0;38;2;255;255;255;48;2;170;0;0;5"},
        {0xCF, false, Truecolor, "0;38;2;255;255;255;48;2;255;85;85"},
        {0xC7, true, Console, "0;37;41;5"},
        {0xC7, false, Console, "0;37;41;5"},
        {0xC7, true, Vt100, "0;4;5"},
        {0xC7, false, Vt100, "0;4"},
        {0x8C, true, Vt100, "0;1;5"},
        {0xF0, false, Vt100, "0;7"},
    };
    for (const Case& c : cases) {
        Frame before = blankFrame();
        // Blinking is set in both frames, so the one changed cell is the only difference and the
        // switch itself causes no output.
        before.blink = c.blink;
        Frame after = before;
        after.at(1, 1) = {'#', c.attribute};
        EXPECT_EQ(renderFrame(&before, after, c.profile, {25, 80}), "\x1b[H\x1b[" + c.sgr + "m#")
            << "attribute " << int{c.attribute} << " blink " << c.blink;
    }
}

TEST(Renderer, OnlyTheChangedSgrFieldsAreSent) {
    struct Case {
        std::uint8_t first, second;
        TerminalProfile profile;
        std::string between;  // SGR between the two cells
    };
    const Case cases[] = {
        {0x1F, 0x1E, Sixteen, "\x1b[93m"}, {0x1F, 0x4F, Sixteen, "\x1b[41m"},
        {0x1F, 0x1F, Sixteen, ""},         {0x9F, 0x1F, Sixteen, "\x1b[25m"},
        {0x1F, 0x17, Console, "\x1b[22m"}, {0x17, 0x1F, Console, "\x1b[1m"},
        {0x07, 0x0F, Vt100, "\x1b[1m"},    {0x0F, 0x07, Vt100, "\x1b[0m"},  // a VT100 cannot switch bold off alone
        {0x0F, 0x70, Vt100, "\x1b[0;7m"},  {0x47, 0x4F, Vt100, "\x1b[1m"},
        {0x4F, 0x1F, Vt100, "\x1b[0;1m"},                                     // nor underline
        {0x4F, 0x1F, Vt220, "\x1b[24m"},   {0x0F, 0x70, Vt220, "\x1b[0;7m"},  // the shorter of the two
    };
    for (const Case& c : cases) {
        Frame before = blankFrame(0x00);
        // With blinking on, bit 7 of 0x9F means blink, so the step to 0x1F is the single field 25.
        // With it off, the same bit would select a bright background.
        before.blink = true;
        Frame after = before;
        after.at(5, 5) = {'a', c.first};
        after.at(5, 6) = {'b', c.second};
        std::string out = renderFrame(&before, after, c.profile, {25, 80});
        // The first cell starts from an unknown pen and gets a full SGR, which is not compared
        // here. No sequence before it contains an 'a', so the first match is the cell itself, and
        // what follows is the change of pen and the 'b'.
        std::size_t a = out.find('a');
        ASSERT_NE(a, std::string::npos);
        EXPECT_EQ(out.substr(a + 1), c.between + "b") << int{c.first} << " -> " << int{c.second};
    }
}

TEST(Renderer, AChangeStartsFromThePenTheRenderBeforeLeft) {
    Frame before = blankFrame(0x00);
    Frame first = before;
    first.at(5, 5) = {'1', 0x0F};
    Frame second = first;
    second.at(5, 6) = {'2', 0x0F};
    // An empty pen means the terminal's colours are unknown, so the first render has to start with
    // a reset. Each render that is given the pen leaves in it what the terminal was last set to.
    PenState pen;
    EXPECT_EQ(renderFrame(&before, first, Console, {25, 80}, &pen), "\x1b[5;5H\x1b[0;37;40;1m1");
    EXPECT_TRUE(pen.has_value());
    // Only the colours carry over, not the position: the move to row 5, column 6 is sent although
    // the cell before was the last one written. The next call passes no pen and pays for the whole
    // SGR again.
    EXPECT_EQ(renderFrame(&first, second, Console, {25, 80}, &pen), "\x1b[5;6H2");
    EXPECT_EQ(renderFrame(&first, second, Console, {25, 80}), "\x1b[5;6H\x1b[0;37;40;1m2");
    // A whole draw starts from a reset, whatever the pen was.
    EXPECT_EQ(renderFrame(nullptr, second, Console, {25, 80}, &pen).find("\x1b[?7l\x1b[?25l\x1b[0;"), 0u);
}

TEST(Renderer, SwitchingBlinkRedrawsOnlyTheCellsWithBitSeven) {
    Frame before = blankFrame(0x70);
    write(before, 7, 10, "OK", 0xC7);
    Frame after = before;
    // The cells stay equal byte for byte and only their look changes, so comparing cells alone
    // would miss this. The blanks in 0x70 have bit 7 clear and look the same in both modes.
    after.blink = true;
    EXPECT_EQ(renderFrame(&before, after, Sixteen, {25, 80}), "\x1b[7;10H\x1b[0;37;41;5mOK");
    // The Linux console shows both the same way: nothing to send.
    EXPECT_EQ(renderFrame(&before, after, Console, {25, 80}), "");
}

TEST(Renderer, EveryByteIsDrawnAsItsGlyph) {
    struct Case {
        std::uint8_t byte;
        std::string utf8;
        std::string narrow;  // non-UTF-8 terminal
    };
    const Case cases[] = {
        {0x1B, "\u2190", "<"},
        {0x00, " ", " "},
        {0x07, "\u2022", "\x1b(0~\x1b(B"},
        {0x0A, "\u25D9", "#"},
        {0x0D, "\u266A", "*"},
        {0x9B, "\u00A2", "c"},
        {0xC4, "\u2500", "\x1b(0q\x1b(B"},
        {0xDB, "\u2588", "\x1b(0a\x1b(B"},
        {0x7F, "\u2302", "^"},
        {'~', "~", "~"},
    };
    for (const Case& c : cases) {
        Frame before = blankFrame();
        Frame after = before;
        // Cells are compared by their byte, not by their glyph: 0x00 is drawn as a space, yet
        // replacing a space with it still sends one.
        after.at(1, 1) = {c.byte, 0x07};
        EXPECT_EQ(renderFrame(&before, after, Vt100, {25, 80}), "\x1b[H\x1b[0m" + c.utf8) << int{c.byte};
        EXPECT_EQ(renderFrame(&before, after, Vt100Narrow, {25, 80}), "\x1b[H\x1b[0m" + c.narrow) << int{c.byte};
    }
}

TEST(Renderer, NoByteOfACellReachesTheTerminalRaw) {
    Frame frame = blankFrame();
    for (int i = 0; i < 256; ++i) frame.cells[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(i), 0x1F};
    for (const TerminalProfile& profile : AllProfiles) {
        VtScreen screen(25, 80);
        screen.expectColours = profile.colours != ColourModel::Vt100;
        screen.feed(renderFrame(nullptr, frame, profile, {25, 80}));
        // The message after << is evaluated only when the check fails, so front() is not called on
        // an empty list.
        EXPECT_TRUE(screen.faults.empty()) << screen.faults.front();
        // The 256 bytes fill rows 1 to 3 and the first 16 columns of row 4; byte 255 is at row 1 +
        // 3, column 1 + 15.
        for (int i = 0; i < 256; ++i) {
            const auto& cell = screen.at(1 + i / 80, 1 + i % 80);
            if (profile.utf8) {
                EXPECT_EQ(cell.character, cp437ToUnicode(static_cast<std::uint8_t>(i))) << i;
            } else {
                // A narrow glyph from the DEC set is sent as a plain letter, so it has to be
                // translated to what the terminal shows before it can be compared with the screen.
                NarrowGlyph glyph = narrowGlyph(static_cast<std::uint8_t>(i));
                char32_t shown = static_cast<unsigned char>(glyph.character);
                if (glyph.decGraphics) shown = testing::decGraphicsShown(shown);
                EXPECT_EQ(cell.character, shown) << i;
                EXPECT_GE(glyph.character, ' ') << i;
            }
        }
        EXPECT_FALSE(screen.decGraphics) << "the character set is given back";
    }
}

TEST(Renderer, NarrowTerminalDrawsBoxesWithTheLineDrawingSet) {
    Frame before = blankFrame();
    Frame after = before;
    const std::uint8_t box[] = {0xDA, 0xC4, 'A', 'b', 0xC4, 0xBF};
    for (int i = 0; i < 6; ++i) after.at(2, 2 + i) = {box[i], 0x07};
    // Only the set's own pieces are written in it: a letter, capital or small, needs ASCII back.
    EXPECT_EQ(renderFrame(&before, after, Vt100Narrow, {25, 80}), "\x1b[2;2H\x1b[0m\x1b(0lq\x1b(BAb\x1b(0qk\x1b(B");
}

// A UTF-8 terminal with the DEC set takes a box's single lines from it, a byte each instead of
// three, where enough of them come to pay for the switches; a lone corner and the double lines
// (which the set lacks) stay UTF-8.
TEST(Renderer, Utf8TerminalWithTheLineDrawingSetTakesSingleLinesFromIt) {
    const Frame before = blankFrame();
    Frame after = before;
    // The first five pieces cost 3 + 5 + 3 = 11 bytes through the set against 15 in UTF-8. The
    // single 0xC0 or 0xD9 would cost 7 against 3.
    const std::uint8_t box[] = {0xDA, 0xC4, 0xC4, 0xC2, 0xBF, 'b', 0xCD, 0xC0, 'A', 0xD9};
    for (int i = 0; i < 10; ++i) after.at(2, 2 + i) = {box[i], 0x07};
    EXPECT_EQ(renderFrame(&before, after, Vt220LineDrawing, {25, 80}),
              "\x1b[2;2H\x1b[0m\x1b(0lqqwk\x1b(Bb\u2550\u2514A\u2518");
    EXPECT_EQ(renderFrame(&before, after, Vt220, {25, 80}),
              "\x1b[2;2H\x1b[0m\u250C\u2500\u2500\u252C\u2510b\u2550\u2514A\u2518");
}

// A row that held something else (the screen under a dialog) is erased once in the pen of its
// blanks from its first change on, and only its text is written over that.
TEST(Renderer, RowOfOtherContentIsErasedOnceBeforeItsTextIsWritten) {
    Frame before = blankFrame();
    // All 80 cells differ afterwards, in character and in colour, which is what makes one erase
    // cheaper than writing the blanks. The pen must be set before \x1b[K, since the erase fills
    // with the current background. After the first 'a' the cursor is at column 2, so 6 forward
    // reaches column 8.
    for (int column = 1; column <= 80; ++column) before.at(5, column) = {'x', 0x07};
    Frame after = before;
    for (int column = 1; column <= 80; ++column) after.at(5, column) = {' ', 0x70};
    for (int column : {1, 8, 15, 22}) after.at(5, column) = {'a', 0x70};
    EXPECT_EQ(renderFrame(&before, after, Sixteen, {25, 80}), "\x1b[5H\x1b[0;30;47m\x1b[Ka\x1b[6Ca\x1b[6Ca\x1b[6Ca");
}

TEST(Renderer, FirstDrawClearsInExplicitColoursWithAutowrapOff) {
    Frame frame = blankFrame(0x1F);
    frame.cursorVisible = true;
    frame.cursorRow = 12;
    frame.cursorColumn = 34;
    for (const TerminalProfile& profile : AllProfiles) {
        std::string out = renderFrame(nullptr, frame, profile, {40, 120});
        // rfind with position 0 tests that the output starts with this text: autowrap goes off and
        // the cursor is hidden before anything is drawn.
        EXPECT_EQ(out.rfind("\x1b[?7l\x1b[?25l", 0), 0u);
        VtScreen screen(40, 120);
        screen.expectColours = profile.colours != ColourModel::Vt100;
        screen.feed(out);
        EXPECT_TRUE(screen.faults.empty()) << screen.faults.front();
        EXPECT_FALSE(screen.autowrap);
        EXPECT_TRUE(screen.cursorVisible);
        // The screen stands in the middle: 7 rows above it, 20 columns left of it.
        EXPECT_EQ(screen.cursorRow, 7 + 12);
        EXPECT_EQ(screen.cursorColumn, 20 + 34);
        if (profile.colours != ColourModel::Vt100) {
            // Around the screen the terminal is black, not its default background.
            for (auto [row, column] : {std::pair{1, 1}, {40, 120}, {7, 60}, {33, 60}, {20, 20}, {20, 101}}) {
                EXPECT_NE(screen.at(row, column).pen.background, -1) << row << "," << column;
                EXPECT_FALSE(screen.at(row, column).written) << row << "," << column;
            }
        }
        // The first and last cells of the frame: 7 + 1 and 20 + 1, then 7 + 25 and 20 + 80.
        EXPECT_TRUE(screen.at(8, 21).written);
        EXPECT_TRUE(screen.at(32, 100).written);
    }
}

TEST(Renderer, DifferenceGivesTheSameScreenAsAFullDraw) {
    // The seed is fixed and the generator runs on through all profiles and sizes, so a new entry
    // early in either list changes the frames of those after it.
    std::mt19937 random(1999);
    for (const TerminalProfile& profile : AllProfiles) {
        for (TerminalSize size :
             {TerminalSize{25, 80}, TerminalSize{30, 100}, TerminalSize{24, 80}, TerminalSize{20, 50}}) {
            Frame previous = randomFrame(random);
            VtScreen patched(size.rows, size.columns);
            // This terminal lives through all the rounds and receives only differences after its
            // first draw, so an error in one round stays on it and shows up later.
            patched.expectColours = profile.colours != ColourModel::Vt100;
            patched.feed(renderFrame(nullptr, previous, profile, size));
            for (int round = 0; round < 12; ++round) {
                Frame next = previous;
                // Sometimes a few cells, sometimes a lot.
                Frame fresh = randomFrame(random);
                // Rounds 0, 3, 6 and 9 pick 2000 cells, the others 15. A cell can be picked more
                // than once, so even 2000 picks leave part of the old frame in place.
                int changes = round % 3 == 0 ? 2000 : 15;
                for (int i = 0; i < changes; ++i) {
                    std::size_t k = static_cast<std::size_t>(random() % next.cells.size());
                    next.cells[k] = fresh.cells[k];
                }
                next.blink = fresh.blink;
                next.cursorVisible = fresh.cursorVisible;
                next.cursorRow = fresh.cursorRow;
                next.cursorColumn = fresh.cursorColumn;
                patched.feed(renderFrame(&previous, next, profile, size));
                VtScreen whole(size.rows, size.columns);
                whole.feed(renderFrame(nullptr, next, profile, size));
                ASSERT_TRUE(patched.faults.empty()) << patched.faults.front();
                for (int r = 1; r <= size.rows; ++r) {
                    for (int c = 1; c <= size.columns; ++c) {
                        ASSERT_EQ(patched.at(r, c).character, whole.at(r, c).character) << r << "," << c;
                        // A cell that was erased and not written since is compared by its
                        // character only.
                        if (patched.at(r, c).written) {
                            ASSERT_EQ(patched.at(r, c).pen, whole.at(r, c).pen) << r << "," << c;
                        }
                    }
                }
                EXPECT_EQ(patched.cursorVisible, whole.cursorVisible);
                // A hidden cursor may be left anywhere, so its position counts only while it is
                // shown.
                if (whole.cursorVisible) {
                    EXPECT_EQ(patched.cursorRow, whole.cursorRow);
                    EXPECT_EQ(patched.cursorColumn, whole.cursorColumn);
                }
                // The next difference must start from what the patched terminal now shows, so this
                // comes after both renders.
                previous = next;
            }
        }
    }
}

TEST(Renderer, SmallTerminalShowsWhatFitsAndTheSizeNeeded) {
    struct Case {
        TerminalSize size;
        std::u32string lastRow;  // the right end of the last visible row
    };
    // The long note is 24 characters wide and does not fit into 20 columns, so the smallest
    // terminal gets the short form of 7.
    const Case cases[] = {
        {{24, 80}, U" Terminal needs 80 x 25 "},
        {{25, 60}, U" Terminal needs 80 x 25 "},
        {{10, 20}, U" 80x25 "},
    };
    Frame frame = blankFrame(0x70);
    for (int row = 1; row <= ScreenRows; ++row) {
        for (int column = 1; column <= ScreenColumns; ++column) {
            // Neighbours in a row or a column get different letters, so a picture shifted by one
            // row or one column does not pass.
            frame.at(row, column).character = static_cast<std::uint8_t>('A' + (row + column) % 26);
        }
    }
    frame.cursorVisible = true;
    frame.cursorRow = 25;
    frame.cursorColumn = 80;
    for (const Case& c : cases) {
        std::string out = renderFrame(nullptr, frame, Sixteen, c.size);
        VtScreen screen(c.size.rows, c.size.columns);
        screen.feed(out);
        EXPECT_TRUE(screen.faults.empty());
        // Rows and columns that fit are the screen's own.
        for (int r = 1; r < c.size.rows; ++r) {
            // The last row is left out because the note covers part of it. Terminal and frame
            // positions are the same here: a terminal that is too small shows the frame from its
            // top left corner, without centring.
            for (int col = 1; col <= c.size.columns; ++col) {
                ASSERT_EQ(screen.at(r, col).character, cp437ToUnicode(frame.at(r, col).character));
            }
        }
        std::u32string last = screen.rowText(c.size.rows);
        EXPECT_EQ(last.substr(last.size() - c.lastRow.size()), c.lastRow);
        // The cursor is off the visible part (row 25) or under the note: hidden.
        EXPECT_FALSE(screen.cursorVisible);
        Viewport viewport = viewportFor(c.size);
        EXPECT_TRUE(viewport.note);
        EXPECT_FALSE(viewport.shows(c.size.rows, c.size.columns));
        EXPECT_TRUE(viewport.shows(1, 1));
        // This bears on the terminals with fewer than 25 rows, where the frame's last row must not
        // count as shown.
        EXPECT_FALSE(viewport.shows(25, 1) && c.size.rows < 25);
    }
}

TEST(Renderer, BottomRightCellIsDrawnWithoutScrolling) {
    Frame before = blankFrame();
    Frame after = before;
    after.at(25, 80) = {'Z', 0x4E};
    VtScreen screen(25, 80);
    // The whole draw has to reach the terminal first, since it turns autowrap off; with autowrap
    // on, output at the bottom right corner could scroll the screen.
    screen.feed(renderFrame(nullptr, before, Sixteen, {25, 80}));
    screen.feed(renderFrame(&before, after, Sixteen, {25, 80}));
    EXPECT_TRUE(screen.faults.empty());
    EXPECT_EQ(screen.at(25, 80).character, U'Z');
}

TEST(Renderer, CursorOnlyChangesSendOnlyTheCursor) {
    Frame before = blankFrame();
    before.cursorVisible = true;
    before.cursorRow = 5;
    before.cursorColumn = 10;
    Frame moved = before;
    moved.cursorColumn = 12;
    // The visible cursor is known to stand at column 10, so a relative move of two columns is
    // enough.
    EXPECT_EQ(renderFrame(&before, moved, Sixteen, {25, 80}), "\x1b[2C");
    Frame hidden = before;
    hidden.cursorVisible = false;
    EXPECT_EQ(renderFrame(&before, hidden, Sixteen, {25, 80}), "\x1b[?25l");
    // While the cursor is hidden its place is not relied on, even though both frames name the same
    // one. It is therefore moved absolutely, and shown only once it is there.
    EXPECT_EQ(renderFrame(&hidden, before, Sixteen, {25, 80}), "\x1b[5;10H\x1b[?25h");
}

}  // namespace
}  // namespace calward::platform
