// The seven information pages against the simulated machine: their order and numbering, the
// rows that carry values, the frame, what ends a page, and the screen they leave behind.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/program_settings.hpp"
#include "support/case_names.hpp"
#include "support/simulated_platform.hpp"
#include "ui/information_page_screens.hpp"
#include "ui/information_pages.hpp"
#include "ui/screen_layer.hpp"

namespace calward {
namespace {

using calward::testing::ByName;
using calward::testing::SimulatedPlatform;

// Sizes the tables below and bounds the loops over the pages. The "7" in footerOf and in the
// expected InfoPageCount is written out separately and has to change along with it.
constexpr int PageCount = 7;
constexpr char Block = '\xDB';
constexpr char HalfBlock = '\xDC';

// The pages are centred: page row r is screen row r + 1, columns are the screen's.
constexpr int screenRow(int pageRow) { return pageRow + 1; }

// Row and column count from 1. The text is cut at the right edge of the screen, so a width that
// runs past it gives a shorter string, not a read outside the frame.
std::string rowOf(const platform::Frame& frame, int row, int column = 1, int width = 80) {
    std::string text;
    for (int c = column; c < column + width && c <= platform::ScreenColumns; ++c) {
        text.push_back(static_cast<char>(frame.at(row, c).character));
    }
    return text;
}

std::string trimmed(const std::string& text) {
    std::size_t first = text.find_first_not_of(' ');
    // A blank text has to leave here: first would be npos, and substr throws when it starts beyond
    // the end of the string.
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A framed body row: blocks in columns 1 and 80, the pieces at their columns, blanks elsewhere.
struct Piece {
    // Counts from 1 as on the screen; framedRow takes off 1 to get the string index, so a piece at
    // column 3 starts at index 2.
    int column;
    std::string text;
};
// Builds the full 80 characters, so comparing with rowOf also checks the frame and the blanks
// around the text. Pieces are written over the blanks and do not push anything along. One that
// runs past column 80 would replace the right-hand block and lengthen the row, and the comparison
// would fail.
std::string framedRow(std::vector<Piece> pieces) {
    std::string row(80, ' ');
    row.front() = Block;
    row.back() = Block;
    for (const Piece& piece : pieces)
        row.replace(static_cast<std::size_t>(piece.column - 1), piece.text.size(), piece.text);
    return row;
}

// Indexed by page number less 1 and compared with firstLine, which trims its result, so the
// entries have no blanks at either end. The warning line is 32 + 11 + 33 = 76 characters long and
// fills columns 3 to 78.
const std::array<std::string, PageCount> Headings{
    "--[ Released \"as-is\" to all ZOR personnel, for systems at work or home. ]--",
    "Note: If the date does not come up correctly the next time this system",
    std::string(32, '-') + "[ WARNING ]" + std::string(33, '-'),
    "Command Line Options:",
    "Use of Year Limit Overrides: /L:YYYY and /U:YYYY where YYYY=Year desired",
    "--[ Version History ]--",
    "--[ Authoring Information, Release and Disclaimer Notice ]--",
};

// Continue is numbered right after the display-only values of its page, so an entry is the number
// of values plus 1: three values on page 1 give 4. The table has to agree with the parameters of
// InformationPageFields below.
const std::array<int, PageCount> ContinueField{4, 1, 3, 5, 4, 1, 1};

// Holds a copy of the frame, since the terminal goes on to show the next page while the earlier
// ones are still to be compared.
struct PageShown {
    platform::Frame frame;
    int selected = 0;
};

class InformationPages : public ::testing::Test {
protected:
    // Some tests write to the global ProgramSettings and the fixture has no TearDown, so the state
    // has to be reset here, before the next test starts.
    void SetUp() override { calward::testing::resetProgramState(machine); }

    // Keeps what the page on the terminal shows when it waits for its next key.
    void look(std::vector<PageShown>& shown) {
        // The step keeps a reference to shown and runs later, when a page waits for input. The
        // vector therefore has to live until showInformationPages has returned.
        machine.then([this, &shown] { shown.push_back({machine.frame(), selectedField()}); });
    }

    // Shows the pages, answering each one with Enter.
    std::vector<PageShown> walk() {
        // The whole script is queued first, because showInformationPages does not return until the
        // last page has been answered. Within a round the look comes before the Enter, so the page
        // is recorded before that key turns it.
        std::vector<PageShown> shown;
        for (int page = 1; page <= PageCount; ++page) {
            look(shown);
            machine.key(Key::Enter);
        }
        showInformationPages();
        // The two counters catch opposite errors: steps left over mean that the pages ended too
        // early, and a read from an empty script means that a page wanted another key. Neither
        // check stops the test, so callers assert the size of the result before they index it.
        EXPECT_EQ(machine.pendingSteps(), 0u) << "every Enter turns one page, no more and no less";
        EXPECT_EQ(machine.readsWhenScriptEmpty, 0) << "a page waited for a key nobody sent";
        return shown;
    }

    // The 25 characters of "Information Screen 1 of 7" fill columns 53 to 77 of page row 22.
    static std::string footer(const platform::Frame& frame) { return rowOf(frame, screenRow(22), 53, 25); }

    SimulatedPlatform machine;
};

std::string footerOf(int page) { return "Information Screen " + std::to_string(page) + " of 7"; }

// The first text below the top of the frame.
std::string firstLine(const platform::Frame& frame) {
    // Goes through page rows 2 to 21, between the top of the frame and the footer row, and reads
    // columns 2 to 79 so that the blocks at the sides do not count as text. A page with nothing
    // there gives an empty string.
    for (int row = screenRow(2); row <= screenRow(21); ++row) {
        std::string text = trimmed(rowOf(frame, row, 2, 78));
        if (!text.empty()) return text;
    }
    return "";
}

TEST_F(InformationPages, EnterWalksTheSevenPagesInOrder) {
    std::vector<PageShown> shown = walk();
    ASSERT_EQ(shown.size(), static_cast<std::size_t>(PageCount));
    for (int page = 1; page <= PageCount; ++page) {
        const platform::Frame& frame = shown[static_cast<std::size_t>(page - 1)].frame;
        EXPECT_EQ(footer(frame), footerOf(page));
        EXPECT_EQ(firstLine(frame), Headings[static_cast<std::size_t>(page - 1)]) << "page " << page;
    }
    // The settings keep the number of the last page after the pages have closed; the test of a
    // second call depends on a new call starting from 1 in spite of that.
    EXPECT_EQ(ProgramSettings.InfoPage.view(), "7");
    EXPECT_EQ(ProgramSettings.InfoPageCount.view(), "7");
}

// Reads the selected field while the page waits for its key, so it is the focus the user meets and
// not the one left after Enter.
TEST_F(InformationPages, ContinueIsTheOnlyFieldAndHasItsNumberOnEveryPage) {
    std::vector<PageShown> shown = walk();
    ASSERT_EQ(shown.size(), static_cast<std::size_t>(PageCount));
    for (std::size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i].selected, ContinueField[i]) << "page " << i + 1;
}

// The screens themselves: the fields in front of Continue are display-only values, and Enter,
// Escape and Tab all leave Continue as the field that ends the step.
struct PageFields {
    const char* name;
    // Points to the definition and does not copy it. The parameters are set up before the tests
    // run, so the screen functions have to return a reference to something that lives on until
    // then.
    const ScreenDefinition* screen;
    // The number of display-only values in front of Continue. The test below has room for four,
    // which page 4 uses up.
    int values;
    int continueField;
};

class InformationPageFields : public InformationPages, public ::testing::WithParamInterface<PageFields> {};

// Opens one page's definition directly, without showInformationPages, so the test has to supply
// the bindings itself: first the page's own values, then the page number, then the page count.
TEST_P(InformationPageFields, ContinueIsTheFieldAfterTheValuesAndCompletesTheStep) {
    const PageFields& page = GetParam();
    // These variables stay in place until the screen has been released, because the bindings refer
    // to them and do not hold the text themselves.
    std::array<FixedText<4>, 4> values{};
    std::vector<Binding> bindings;
    for (int i = 0; i < page.values; ++i) bindings.emplace_back(TextRef(values[static_cast<std::size_t>(i)]));
    // A number that need not match the page under test: seeing "3" in the footer shows that the
    // digit comes from the binding and not from fixed text.
    FixedText<1> number{"3"};
    FixedText<1> count{"7"};
    bindings.emplace_back(TextRef(number));
    bindings.emplace_back(TextRef(count));
    ScreenHandle screen = instantiateScreen(*page.screen);
    bindVariables(screen, bindings);
    openScreen(screen);
    // "Information Screen " is 19 characters long and starts at column 53, which puts the page
    // number at column 72 and the count at 77.
    EXPECT_EQ(videoFrame().at(screenRow(22), 72).character, '3') << "InfoPage is bound after the values";
    EXPECT_EQ(videoFrame().at(screenRow(22), 77).character, '7');

    // The same open screen goes through both rounds, so the second also shows that a completed
    // step leaves Continue ready to be used again.
    for (KeyCode key : {Key::Enter, Key::Escape}) {
        machine.key(Key::Tab);  // there is nowhere else for the focus to go
        machine.key(key);
        displayFields(0, 0);
        accept();
        EXPECT_EQ(selectedField(), page.continueField);
        EXPECT_EQ(completedField(), page.continueField) << "key " << key;
        EXPECT_EQ(lastKeyCode(), key);
    }
    closeScreen(screen);
    releaseScreen(screen);
}

// The last two numbers are the count of values and the field number of Continue, which is one
// higher. A value added to a page changes both, and its entry in ContinueField as well.
INSTANTIATE_TEST_SUITE_P(EveryPage, InformationPageFields,
                         ::testing::Values(PageFields{"Page1", &InformationPage1Screen(), 3, 4},
                                           PageFields{"Page2", &InformationPage2Screen(), 0, 1},
                                           PageFields{"Page3", &InformationPage3Screen(), 2, 3},
                                           PageFields{"Page4", &InformationPage4Screen(), 4, 5},
                                           PageFields{"Page5", &InformationPage5Screen(), 3, 4},
                                           PageFields{"Page6", &InformationPage6Screen(), 0, 1},
                                           PageFields{"Page7", &InformationPage7Screen(), 0, 1}),
                         ByName{});

// Rows that carry values or are quoted, as the screen shows them with /L:2000 /U:2010 in
// force: the pages keep the built-in years.
struct RowCase {
    int page;
    int row;  // page row
    // The texts inside the frame; what they leave uncovered has to be blank.
    std::vector<Piece> pieces;
};

// The limits are set before the pages are shown, so a page that took its years from the settings
// would show 2000 or 2010 where 1999 and 2030 are expected.
TEST_F(InformationPages, RowsShowTheBuiltInYearsWhateverTheLimitsInForce) {
    ProgramSettings.LowerYearLimit = "2000";
    ProgramSettings.UpperYearLimit = "2010";
    // Row 21 of page 1 needs two pieces: the prompt takes up columns 18 to 33, column 34 stays
    // blank, and the caption of the button starts at 35.
    const std::vector<RowCase> cases{
        {1, 7, {{3, "to see if the year has a value of 1999-2030.  In cases where the"}}},
        {1, 10, {{3, "01-01-1999, a good reason to use this program even after January 1, 2000."}}},
        {1, 21, {{18, "Press [ENTER] to"}, {35, "  Continue  "}}},
        {2, 8, {{3, "*Most* '586 or higher systems are not subject to this problem."}}},
        {2, 19, {{3, "Failures in leap year progression cannot be \"fixed\" by CALWARD."}}},
        {3, 19, {{3, "Since this program was compiled in 1999, any year less than 1999 is"}}},
        {3, 20, {{3, "logically considered to be invalid."}}},
        {4, 4, {{7, "To run the program from AUTOEXEC.BAT (normal)...: CALWARD"}}},
        {4, 5, {{7, "To view the previous information screens only...: CALWARD /?"}}},
        {4, 6, {{7, "To demonstrate program alert operation..........: CALWARD /D"}}},
        {4, 7, {{7, "For a printout of this additional information...: CALWARD /P > LPT1"}}},
        {4, 8, {{10, "-or LPT2 as appropriate."}}},
        {4, 9, {{7, "To \"print\" the information out to a text file...: CALWARD /P > filename"}}},
        {4, 10, {{10, "-where \"filename\" might be CALWARD.TXT"}}},
        {4, 11, {{7, "Override Lower Year Limit from *1999 to YYYY....: CALWARD /L:YYYY"}}},
        {4, 12, {{7, "Override Upper Year Limit from *2030 to YYYY....: CALWARD /U:YYYY"}}},
        {4, 18, {{3, "* Default Lower and Upper Year Limits are 1999 to 2030.  The Lower"}}},
        {4, 19, {{5, "Limit is the year this program was compiled.  The Absolute Upper Limit"}}},
        {4, 20, {{5, "is 2079, today's computers will be ancient artifacts by then anyway."}}},
        {5, 5, {{3, "The Lower Year Limit may be overriden by /L:YYYY on the command line."}}},
        {5, 11, {{3, "Since this program was compiled in 1999, it is the default Lower Limit."}}},
        {5, 13, {{3, "The Default Upper Year Limit is 2030.  There is probably little chance"}}},
        {5, 16, {{3, "Year Limit of 2079.  Many of today's computer BIOSs resolve the century"}}},
    };
    std::vector<PageShown> shown = walk();
    ASSERT_EQ(shown.size(), static_cast<std::size_t>(PageCount));
    for (const RowCase& c : cases) {
        const platform::Frame& frame = shown[static_cast<std::size_t>(c.page - 1)].frame;
        // Page row 7 is looked up on screen row 8, since the page starts one row below the top of
        // the screen.
        EXPECT_EQ(rowOf(frame, screenRow(c.row)), framedRow(c.pieces)) << "page " << c.page << " row " << c.row;
    }
    EXPECT_EQ(ProgramSettings.LowerYearLimit.view(), "2000") << "the pages change no setting";
}

// The first walk leaves InfoPage at "7". The second call has to start its own count instead of
// going on from there.
TEST_F(InformationPages, ASecondCallStartsAgainAtPageOne) {
    for (int call = 1; call <= 2; ++call) {
        std::vector<PageShown> shown = walk();
        ASSERT_EQ(shown.size(), static_cast<std::size_t>(PageCount)) << "call " << call;
        for (int page = 1; page <= PageCount; ++page) {
            EXPECT_EQ(footer(shown[static_cast<std::size_t>(page - 1)].frame), footerOf(page)) << "call " << call;
        }
    }
}

// --- the frame and what lies inside it ---

TEST_F(InformationPages, FrameInBlueAndNothingOverIt) {
    std::vector<PageShown> shown = walk();
    ASSERT_EQ(shown.size(), static_cast<std::size_t>(PageCount));
    for (int page = 1; page <= PageCount; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        const platform::Frame& frame = shown[static_cast<std::size_t>(page - 1)].frame;
        // The cast is needed because Block and HalfBlock are plain char: where char is signed,
        // '\xDB' is negative and would not equal the 0xDB in the frame.
        auto frameCell = [&](int row, int column, char character) {
            EXPECT_EQ(frame.at(row, column).character, static_cast<std::uint8_t>(character)) << row << "," << column;
            EXPECT_EQ(frame.at(row, column).attribute, 0x71) << row << "," << column;
        };
        for (int column = 1; column <= 80; ++column) frameCell(screenRow(1), column, Block);
        for (int row = screenRow(2); row <= screenRow(22); ++row) {
            frameCell(row, 1, Block);
            frameCell(row, 80, Block);
        }
        // The bottom row differs from the top one: full blocks in the two corners, half blocks in
        // the 78 columns between them.
        frameCell(screenRow(23), 1, Block);
        for (int column = 2; column <= 79; ++column) frameCell(screenRow(23), column, HalfBlock);
        frameCell(screenRow(23), 80, Block);
        // Text keeps clear of the frame: columns 2 and 79 stay blank in the window colour.
        for (int row = screenRow(2); row <= screenRow(22); ++row) {
            for (int column : {2, 79}) {
                EXPECT_EQ(frame.at(row, column).character, ' ') << row << "," << column;
                EXPECT_EQ(frame.at(row, column).attribute, 0x70) << row << "," << column;
            }
        }
        EXPECT_EQ(footer(frame), footerOf(page));
        // Covers the page number and the count as well as the words around them, so the bound
        // values may not stand out in another colour.
        for (int column = 53; column <= 77; ++column) EXPECT_EQ(frame.at(screenRow(22), column).attribute, 0x70);
    }
}

TEST_F(InformationPages, BodyTextAndValuesInBlackOnGreyAndTheButtonInItsColours) {
    std::vector<PageShown> shown = walk();
    ASSERT_EQ(shown.size(), static_cast<std::size_t>(PageCount));
    const platform::Frame& first = shown[0].frame;
    // The text of this row is 64 characters long and starts at column 3, so it ends at 66. The two
    // years lie inside it, at columns 37 to 40 and 42 to 45, and have to look like the words
    // around them.
    for (int column = 3; column <= 66; ++column) {
        EXPECT_EQ(first.at(screenRow(7), column).attribute, 0x70) << "row 7 with its two years, column " << column;
    }
    // The Continue button has the focus: its caption in 0x47, the hot "o" in 0x4F, two rows high.
    struct ButtonCase {
        int page;
        int row;
        int column;
        int width;
        std::string caption;
    };
    // The captions include the blanks that fill the button up to its width. Page 7 has the wide
    // one, 33 columns from column 25, so it ends at 57.
    const std::vector<ButtonCase> buttons{{1, 21, 35, 14, "  Continue    "},
                                          {6, 21, 35, 14, "  Continue    "},
                                          {7, 20, 25, 33, "  Continue, return to program    "}};
    for (const ButtonCase& b : buttons) {
        const platform::Frame& frame = shown[static_cast<std::size_t>(b.page - 1)].frame;
        EXPECT_EQ(rowOf(frame, screenRow(b.row), b.column, b.width), b.caption);
        // The caption starts with two blanks and a "C", which puts the "o" 3 columns in: column 38
        // for a button at 35, column 28 for the one at 25.
        int hot = b.column + 3;
        for (int row = screenRow(b.row); row <= screenRow(b.row + 1); ++row) {
            for (int column = b.column; column < b.column + b.width; ++column) {
                // The hot colour belongs to a single cell of the first row; the second row has no
                // caption, so its cell in the same column keeps the plain focused colour.
                std::uint8_t expected = row == screenRow(b.row) && column == hot ? 0x4F : 0x47;
                EXPECT_EQ(frame.at(row, column).attribute, expected)
                    << "page " << b.page << " " << row << "," << column;
            }
        }
        EXPECT_EQ(frame.at(screenRow(b.row), hot).character, 'o');
        // The second row holds no text but belongs to the button, as its colour shows and as the
        // clicks on it in a later test confirm.
        EXPECT_EQ(rowOf(frame, screenRow(b.row + 1), b.column, b.width),
                  std::string(static_cast<std::size_t>(b.width), ' '));
        EXPECT_EQ(frame.at(screenRow(b.row), b.column - 1).attribute, 0x70) << "the button is no wider than its width";
        EXPECT_EQ(frame.at(screenRow(b.row), b.column + b.width).attribute, 0x70);
    }
}

TEST_F(InformationPages, TheLastPageCarriesTheNoticeAndAFramedEmblemBesideTheButton) {
    std::vector<PageShown> shown = walk();
    ASSERT_EQ(shown.size(), static_cast<std::size_t>(PageCount));
    const platform::Frame& last = shown[6].frame;
    std::string body;
    // The rows are joined with line ends between them, so a phrase is found only if it stands on
    // one row. Changing where the notice breaks its lines can make the searches below fail
    // although the words are still there.
    for (int row = screenRow(2); row <= screenRow(21); ++row) body += rowOf(last, row, 3, 76) + "\n";
    EXPECT_NE(body.find("the CALWARD developers"), std::string::npos);
    EXPECT_NE(body.find("without warranty"), std::string::npos);
    EXPECT_NE(body.find("liable"), std::string::npos);
    EXPECT_NE(body.find("free of charge"), std::string::npos);

    // The emblem: a double-line box in columns 61 to 76 of rows 16 to 21, clear of the text,
    // the button and the frame.
    EXPECT_EQ(last.at(screenRow(16), 61).character, 0xC9);
    EXPECT_EQ(last.at(screenRow(16), 76).character, 0xBB);
    EXPECT_EQ(last.at(screenRow(21), 61).character, 0xC8);
    EXPECT_EQ(last.at(screenRow(21), 76).character, 0xBC);
    // Rows 17 to 20 are the sides of the box between its corner rows 16 and 21.
    for (int row = screenRow(17); row <= screenRow(20); ++row) {
        EXPECT_EQ(last.at(row, 61).character, 0xBA);
        EXPECT_EQ(last.at(row, 76).character, 0xBA);
    }
    for (int row = screenRow(16); row <= screenRow(21); ++row) {
        // The wide button ends at column 57, so columns 58 to 60 are what separates it from the
        // box.
        EXPECT_EQ(rowOf(last, row, 58, 3), "   ") << "a gap between the text or the button and the emblem, row " << row;
        // Columns 77 to 79 have to be blank, and the block of the page frame follows at column 80.
        EXPECT_EQ(rowOf(last, row, 77, 4), "   " + std::string(1, Block));
    }
}

// --- what ends a page ---

TEST_F(InformationPages, OnlyContinueTurnsAPageWhicheverWayItIsPressed) {
    mouseOn(1, 1);
    std::vector<std::string> footers;
    // Queues a look at the footer behind the key or click before it. The step runs when the pages
    // wait for input again, so it records the page that the key led to.
    auto note = [&] { machine.then([&] { footers.push_back(footer(machine.frame())); }); };
    // Page 1: keys that press nothing, then Alt+O.
    for (KeyCode idle : {Key::Tab, Key::F1, static_cast<KeyCode>('x'), Key::Left}) {
        machine.key(idle);
        note();
    }
    machine.click(screenRow(5), 20);  // on the text, not the button
    note();
    machine.key(Key::alt('O'));
    note();
    // Page row 22 is the second row of the button that starts on row 21, and column 40 lies within
    // its columns 35 to 48.
    machine.click(screenRow(22), 40);  // page 2: the button's second row
    note();
    machine.key(Key::Escape);  // page 3: Escape ends the step on Continue
    note();
    machine.key(static_cast<KeyCode>('o'));  // page 4: the hot letter alone
    note();
    machine.key(static_cast<KeyCode>(' '));  // page 5
    note();
    machine.key(Key::Enter);  // page 6
    note();
    // No note follows, because this click ends the pages and no later wait would run the step; it
    // would then be counted as pending.
    machine.click(screenRow(21), 30);  // page 7: the second row of the wide button
    showInformationPages();

    // Eleven entries: page 1 five times, for the four idle keys and the click on the text, and
    // then one for each of the six presses that lead to pages 2 to 7.
    EXPECT_EQ(footers,
              (std::vector<std::string>{footerOf(1), footerOf(1), footerOf(1), footerOf(1), footerOf(1), footerOf(2),
                                        footerOf(3), footerOf(4), footerOf(5), footerOf(6), footerOf(7)}));
    EXPECT_EQ(machine.pendingSteps(), 0u);
    EXPECT_EQ(machine.readsWhenScriptEmpty, 0);
}

// With the input closed, the pages still run through to the last one, as InfoPage shows, and the
// call returns instead of waiting for a key that cannot come.
TEST_F(InformationPages, NoTerminalLetsThePagesPassInsteadOfWaiting) {
    showInformationPages();  // nothing scripted: the input is closed at the first wait
    EXPECT_TRUE(inputClosed());
    EXPECT_EQ(ProgramSettings.InfoPage.view(), "7");
}

// --- what lies underneath ---

ScreenDefinition backgroundScreen() {
    ScreenDefinition background;
    background.windowColour = 0x1E;
    for (int row = 1; row <= 25; ++row) {
        std::string text;
        // The remainder is 0 to 89, so the characters run from '!' to 'z' and are printable and
        // not blank. A step of 11 from row to row keeps rows from repeating the one above. In the
        // colour, row % 15 + 1 is 1 to 15 and so stays within the low four bits: row 14 gives 0x60
        // + 15 = 0x6F.
        for (int column = 1; column <= 80; ++column) text.push_back(static_cast<char>('!' + (row * 11 + column) % 90));
        background.elements.push_back(Text{row, 1, text, 0x10 * (row % 8) + (row % 15) + 1});
    }
    return background;
}

TEST_F(InformationPages, TheScreenUnderneathIsBackAfterTheLastPageAndItsEdgeRowsStayMeanwhile) {
    ScreenHandle background = instantiateScreen(backgroundScreen());
    openScreen(background);
    // Has to be a copy: the pages draw over the video frame before it is compared.
    const platform::Frame before = videoFrame();
    std::vector<PageShown> shown = walk();
    ASSERT_EQ(shown.size(), static_cast<std::size_t>(PageCount));
    // A page is 23 rows high and covers screen rows 2 to 24, so rows 1 and 25 have to show the
    // background for as long as the pages are up.
    for (const PageShown& page : shown) {
        for (int column = 1; column <= 80; ++column) {
            EXPECT_EQ(page.frame.at(1, column), before.at(1, column)) << "row 1, column " << column;
            EXPECT_EQ(page.frame.at(25, column), before.at(25, column)) << "row 25, column " << column;
        }
    }
    // Compares the cells alone; the cursor and the blink state are separate members of the frame
    // and are left out.
    EXPECT_EQ(videoFrame().cells, before.cells);
    closeScreen(background);
    releaseScreen(background);
}

}  // namespace
}  // namespace calward
