// Whatever road ends calward while a screen is up, the terminal is left as it was found.
#include <gtest/gtest.h>

#include <signal.h>

#include "e2e/vterm_harness.hpp"

namespace calward::e2e {
namespace {

// The demonstration road up to the first note on the main screen, where the alternate screen,
// the hidden cursor and mouse reporting are all in use.
void openMainScreen(Session& s) {
    ASSERT_TRUE(s.waitForText("Press any key"));
    s.press(Key::Enter);
    ASSERT_TRUE(s.waitForText("Date Error:"));
    ASSERT_TRUE(s.altScreenActive());
}

void expectTerminalAsFound(const Session& s) {
    EXPECT_TRUE(s.terminalSettingsRestored());
    EXPECT_FALSE(s.altScreenActive()) << s.screenDump();
    EXPECT_TRUE(s.cursorVisible());
    EXPECT_FALSE(s.mouseReporting());
    EXPECT_NE(s.decMode(7), false) << "autowrap left off";
    EXPECT_NE(s.decMode(1006), true) << "SGR mouse reports left on";
}

TEST(TerminalRestore, SignalsWhileAScreenIsUpLeaveTheTerminalAsFound) {
    struct Case {
        const char* name;
        int signal;  // 0: Ctrl+C typed at the keyboard
    };
    const Case cases[] = {
        {"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}, {"SIGQUIT", SIGQUIT}, {"SIGINT", SIGINT}, {"Ctrl+C", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session s({"--simulate-date=2000-01-01", "/D"});
        openMainScreen(s);
        if (c.signal == 0) {
            s.press(Key::CtrlC);
        } else {
            ASSERT_TRUE(s.sendSignal(c.signal));
        }
        ASSERT_NE(s.waitForExit(), -1) << s.screenDump();
        expectTerminalAsFound(s);
    }
}

TEST(TerminalRestore, EscapeAtTheAlarmLeavesTheTerminalAsFound) {
    Session s({"--simulate-date=1980-01-01"});
    ASSERT_TRUE(s.waitForText("Press any key"));
    s.press(Key::Escape);
    EXPECT_EQ(s.waitForExit(), 1);
    expectTerminalAsFound(s);
}

}  // namespace
}  // namespace calward::e2e
