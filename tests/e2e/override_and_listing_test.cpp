// The real binary's override notice over the console, and the /? listing page by page.
#include <gtest/gtest.h>

#include <string>

#include "e2e/calward_roads.hpp"
#include "e2e/vterm_harness.hpp"

namespace calward::e2e {
namespace {

// Strips blanks at both ends, not tabs or newlines. Text made of blanks alone gives an empty
// string; past that check a last non-blank must exist, so the length cannot wrap. "  ab " has its
// ends at 2 and 3, giving length 2.
std::string trimmed(const std::string& text) {
    std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The wide message window: rows 9 to 17, columns 2 to 78.
constexpr int Top = 9, Bottom = 17, Left = 2, Right = 78;

TEST(OverrideNotice, DayCountWarningShowsInItsColoursUntilAKeyThenTheBanner) {
    // 1 June 2026 to 1 January 2027 is 214 days.
    Session s({"--simulate-date=2026-06-01T12:00", "/U:2026"});
    const std::string title = "CALWARD Message: Upper Year Limit = Current Year";
    ASSERT_TRUE(waitingWith(s, title));
    EXPECT_TRUE(s.altScreenActive());
    EXPECT_GE(s.bellCount(), 1) << "the low tone before the warning, as the bell on this terminal";

    // Title centred in the 60 columns from column 10, on a yellow-on-red bar across the window.
    EXPECT_EQ(s.text(Top, 10 + (60 - static_cast<int>(title.size())) / 2, static_cast<int>(title.size())), title);
    for (int col = Left; col <= Right; ++col) {
        ASSERT_EQ(s.cell(Top, col).pcAttribute(), 0x4E) << "title bar, column " << col << "\n" << s.attributeDump(Top);
    }

    // Frame: full blocks down both sides, the separator on row 14, half blocks at the bottom.
    struct Frame {
        int row, col;
        char32_t glyph;
    };
    const Frame frame[] = {
        {10, Left, U'█'},     {10, Right, U'█'},    {13, Left, U'█'},         {13, Right, U'█'},  {14, Left, U'█'},
        {14, Left + 1, U'─'}, {14, 40, U'─'},       {14, Right - 1, U'─'},    {14, Right, U'█'},  {15, Left, U'█'},
        {16, Right, U'█'},    {Bottom, Left, U'█'}, {Bottom, Left + 1, U'▄'}, {Bottom, 40, U'▄'}, {Bottom, Right, U'█'},
    };
    for (const Frame& f : frame) {
        const ScreenPosition at{f.row, f.col};
        SCOPED_TRACE(::testing::Message() << "frame at " << at);
        EXPECT_EQ(s.cell(f.row, f.col).glyph, f.glyph);
        EXPECT_EQ(s.cell(f.row, f.col).pcAttribute(), 0x74);
    }

    // The message, broken at blanks into the three body rows, black on light grey.
    const std::string lines[] = {
        "CALWARD Program: Upper Year Limit Override value (2026), specified by",
        "command line: CALWARD /U:2026, will cause a date error in 214 days when",
        "the new year arrives. See Program Information for details. (CALWARD /?)",
    };
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(trimmed(s.text(11 + i, 5, 72)), lines[i]) << s.screenDump();
        for (int col = 5; col <= 76; ++col) {
            ASSERT_EQ(s.cell(11 + i, col).pcAttribute(), 0x70) << "body row " << 11 + i << "\n"
                                                               << s.attributeDump(11 + i);
        }
    }
    EXPECT_EQ(s.text(15, 34, 14), " 30 sec. pause");
    EXPECT_EQ(s.text(15, 50, 18), "(or press any key)");
    EXPECT_EQ(s.cell(15, 50).pcAttribute(), 0x70);

    s.sendKeys("x");
    EXPECT_EQ(s.waitForExit(), 0);
    EXPECT_FALSE(s.altScreenActive());
    EXPECT_TRUE(s.screenContains("BIOS date within acceptable parameters: June  1, 2026")) << s.screenDump();
    EXPECT_TRUE(s.screenContains("( Year is in the range 1999 to 2026, see program info for details. )"));
    EXPECT_FALSE(s.screenContains(title)) << "the dialog is gone with the alternate screen";
    EXPECT_TRUE(s.terminalSettingsRestored());
}

constexpr std::string_view Pause = " Press any key to continue...";

// The header as it appears in the raw output; the tests also build the next page's header to show
// that it has not been sent yet.
std::string pageHeader(int page) {
    return "  -------------------------------------------------------- Program Info, " + std::to_string(page) + " of 7";
}

// An override typed in the locale's characters is told back in them, not byte by byte.
TEST(OverrideNotice, AValueTypedInUtf8IsShownAsTyped) {
    Session s({"--simulate-date=2026-06-01T12:00", "/L:\u00e9\u00e9"});
    ASSERT_TRUE(s.waitForText("override value \"\u00e9\u00e9  \""));  // four places, as ever
    EXPECT_FALSE(s.screenContains("\u251c")) << "a byte of the UTF-8 form drawn as its own glyph";
}

TEST(InformationListing, PagesOneToSevenEachWaitForAKeyThenTheClosingLines) {
    Session s({"--simulate-date=2000-06-01T12:00", "/?"});
    std::size_t mark = 0;
    for (int page = 1; page <= 6; ++page) {
        SCOPED_TRACE(::testing::Message() << "page " << page);
        ASSERT_TRUE(waitingAfter(s, mark, pageHeader(page), Pause));
        EXPECT_EQ(s.output().find(pageHeader(page + 1)), std::string::npos) << "a page turned without a key";
        mark = s.outputMark();
        s.sendKeys(page % 2 == 0 ? " " : "\r");
    }
    const std::string closing = "  -------[ BIOS date within acceptable parameters: June  1, 2000 ]-------";
    ASSERT_TRUE(waitingAfter(s, mark, pageHeader(7), closing));
    ASSERT_TRUE(waitingAfter(s, mark, closing, Pause));
    EXPECT_EQ(s.output().find("End of CALWARD Program Information"), std::string::npos);
    s.sendKeys("q");
    EXPECT_EQ(s.waitForExit(), 0);

    // The headers came once each and in order; page 7 is followed by the closing lines alone.
    std::size_t previous = 0;
    for (int page = 1; page <= 7; ++page) {
        std::size_t at = s.output().find(pageHeader(page));
        ASSERT_NE(at, std::string::npos) << page;
        EXPECT_GT(at, previous) << "page " << page << " out of order";
        EXPECT_EQ(s.output().find(pageHeader(page), at + 1), std::string::npos) << "page " << page << " twice";
        previous = at;
    }
    EXPECT_EQ(s.output().find("Program Info, 8 of 7"), std::string::npos);

    // The closing box, drawn with its box glyphs, last on the screen.
    std::optional<ScreenPosition> box = s.find("End of CALWARD Program Information");
    ASSERT_TRUE(box.has_value()) << s.screenDump();
    EXPECT_EQ(s.text(box->row, 1, 79),
              " │                      End of CALWARD Program Information                    │");
    std::string top = " ┌";
    for (int i = 0; i < 76; ++i) top += "─";
    top += "┐";
    EXPECT_EQ(s.text(box->row - 1, 1, 79), top);
    EXPECT_EQ(s.text(box->row + 1, 1, 3), " └─");
    EXPECT_EQ(s.text(box->row + 1, 79, 1), "┘");
    EXPECT_TRUE(s.terminalSettingsRestored());
    EXPECT_FALSE(s.altScreenActive());
}

TEST(InformationListing, InEffectNoticeBeforePageSevenClosesByItself) {
    Session s({"--simulate-date=2000-06-01T12:00", "/?", "/L:2000"});
    std::size_t mark = 0;
    for (int page = 1; page <= 6; ++page) {
        ASSERT_TRUE(waitingAfter(s, mark, pageHeader(page), Pause)) << "page " << page;
        mark = s.outputMark();
        s.sendKeys("\r");
    }
    ASSERT_TRUE(waitingWith(s, "CALWARD Message: Lower Year Limit Override = 2000"));
    EXPECT_TRUE(s.altScreenActive());
    EXPECT_EQ(s.text(15, 34, 14), " 3 sec. pause ");
    // No key: the notice gives way to page 7 by itself.
    ASSERT_TRUE(waitingAfter(s, mark, pageHeader(7), Pause, 10s));
    EXPECT_FALSE(s.altScreenActive());
    s.sendKeys("\r");
    EXPECT_EQ(s.waitForExit(), 0);
}

}  // namespace
}  // namespace calward::e2e
