// A monochrome terminal (a VT220 serial console, a VT100) shows which button or field has the
// focus and which letters are hot without colour and without blinking: the focused button is
// underlined, a hot letter bold, an entry field with the focus plain against the reverse of the
// others; and the whole correction road works there.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "e2e/calward_roads.hpp"
#include "e2e/vterm_harness.hpp"

namespace calward::e2e {
namespace {

SessionOptions onTerminal(const char* term) {
    SessionOptions options;
    options.env = {{"TERM", term}};
    return options;
}

// A button on the screen: the first cell of its caption text, and its hot letter.
struct ShownButton {
    ScreenPosition caption;
    ScreenPosition hot;
};

std::optional<ShownButton> button(const Session& s, std::string_view caption, int hotOffset) {
    std::optional<ScreenPosition> at = s.find(caption);
    if (!at) return std::nullopt;
    return ShownButton{*at, {at->row, at->col + hotOffset}};
}

// Shown as focused: its caption and the blanks around it underlined, with no colour and
// without needing the blink.
::testing::AssertionResult focused(const Session& s, const ShownButton& b, bool expected) {
    for (int offset : {-1, 0, 1}) {
        const Cell cell = s.cell(b.caption.row, b.caption.col + offset);
        if (!cell.fg.isDefault || !cell.bg.isDefault) return ::testing::AssertionFailure() << "a colour was sent";
        if (cell.underline != expected) {
            return ::testing::AssertionFailure() << "underline " << cell.underline << " at "
                                                 << ScreenPosition{b.caption.row, b.caption.col + offset} << "\n"
                                                 << s.screenDump();
        }
    }
    return ::testing::AssertionSuccess();
}

// The hot letter bold, the letters beside it not.
::testing::AssertionResult hotLetterStandsOut(const Session& s, const ShownButton& b) {
    if (!s.cell(b.hot.row, b.hot.col).bold) return ::testing::AssertionFailure() << "hot letter not bold at " << b.hot;
    if (s.cell(b.hot.row, b.hot.col + 1).bold) {
        return ::testing::AssertionFailure() << "the letter after the hot one is bold at " << b.hot;
    }
    return ::testing::AssertionSuccess();
}

TEST(MonochromeFocus, TheFocusedButtonIsUnderlinedAndMovesWithTab) {
    for (const char* term : {"vt220", "vt100"}) {
        SCOPED_TRACE(term);
        Session s({"--simulate-date=1980-01-01T12:00"}, onTerminal(term));
        ASSERT_TRUE(alarmWaiting(s));
        s.press(Key::Enter);
        for (const char* title : {"Date Error:", "Navigation Note:"}) ASSERT_TRUE(answer(s, title, Key::Enter));

        // A question: the left button has the focus, the right one not; Tab swaps them.
        ASSERT_TRUE(waitingWith(s, "View Program Information Now?"));
        std::optional<ShownButton> yes = button(s, "Ok/Yes", 0);
        std::optional<ShownButton> no = button(s, "Cancel/No", 0);
        ASSERT_TRUE(yes && no) << s.screenDump();
        EXPECT_TRUE(focused(s, *yes, true));
        EXPECT_TRUE(focused(s, *no, false));
        EXPECT_TRUE(hotLetterStandsOut(s, *yes));
        EXPECT_TRUE(hotLetterStandsOut(s, *no));
        s.press(Key::Tab);
        ASSERT_TRUE(
            s.waitUntil([&] { return s.cell(no->caption.row, no->caption.col).underline; }, "the focus on Cancel/No"));
        EXPECT_TRUE(focused(s, *yes, false));
        EXPECT_TRUE(focused(s, *no, true));
        EXPECT_TRUE(hotLetterStandsOut(s, *no)) << "bold inside the focused button too";
        s.press(Key::Enter);  // Cancel/No

        // The correction screen: the date field has the focus, shown plain among reverse fields.
        ASSERT_TRUE(dateFieldWaiting(s));
        std::optional<ShownButton> exit = button(s, "Exit", 1);
        std::optional<ShownButton> info = button(s, "Info [F1]", 0);
        ASSERT_TRUE(exit && info) << s.screenDump();
        EXPECT_FALSE(s.cell(17, 26).reverse);
        EXPECT_TRUE(s.cell(10, 26).reverse) << "the current BIOS date, a field without the focus";
        EXPECT_TRUE(focused(s, *exit, false));
        EXPECT_TRUE(focused(s, *info, false));
        EXPECT_TRUE(hotLetterStandsOut(s, *exit));
        EXPECT_TRUE(hotLetterStandsOut(s, *info));
        EXPECT_FALSE(s.cell(2, 36).blink) << "the banner, underlined and bold, needs no blink";
        EXPECT_TRUE(s.cell(2, 36).underline && s.cell(2, 36).bold);

        s.press(Key::Tab);
        ASSERT_TRUE(
            s.waitUntil([&] { return s.cell(exit->caption.row, exit->caption.col).underline; }, "the focus on Exit"));
        EXPECT_TRUE(focused(s, *info, false));
        EXPECT_TRUE(s.cell(17, 26).reverse) << "the date field gave the focus up";
        s.press(Key::Tab);
        ASSERT_TRUE(
            s.waitUntil([&] { return s.cell(info->caption.row, info->caption.col).underline; }, "the focus on Info"));
        EXPECT_TRUE(focused(s, *exit, false));
        EXPECT_TRUE(hotLetterStandsOut(s, *exit));
    }
}

// The whole road on the console systemd gives a serial line: alarm, notes, correction screen,
// a date typed, Set Date? answered, and out; every dialog with its focus shown.
TEST(MonochromeFocus, TheCorrectionRoadWorksOnAVt220) {
    Session s({"--simulate-date=1980-01-01T12:00"}, onTerminal("vt220"));
    ASSERT_TRUE(alarmWaiting(s));
    EXPECT_TRUE(s.cell(s.find("  --[ WARNING:")->row, 3).bold);
    s.press(Key::Enter);
    for (const char* title : {"Date Error:", "Navigation Note:"}) {
        ASSERT_TRUE(waitingWith(s, title));
        std::optional<ShownButton> ok = button(s, "Ok", 0);
        ASSERT_TRUE(ok) << s.screenDump();
        EXPECT_TRUE(focused(s, *ok, true)) << title;
        s.press(Key::Enter);
        ASSERT_TRUE(s.waitForTextGone(title));
    }
    ASSERT_TRUE(answer(s, "View Program Information Now?", Key::Escape));
    ASSERT_TRUE(dateFieldWaiting(s));
    AlongTheRoad look;
    look.setDate = [&] {
        std::optional<ShownButton> yes = button(s, "Ok/Yes", 0);
        ASSERT_TRUE(yes) << s.screenDump();
        EXPECT_TRUE(focused(s, *yes, true));
    };
    ASSERT_TRUE(correctedAndLeft(s, "10/05/1999", look));
    EXPECT_TRUE(s.terminalSettingsRestored());
}

}  // namespace
}  // namespace calward::e2e
