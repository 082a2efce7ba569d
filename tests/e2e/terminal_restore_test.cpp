// Whatever road ends calward while a screen is up, the terminal is left as it was found.
#include <gtest/gtest.h>

#include <signal.h>

#include "e2e/calward_roads.hpp"
#include "e2e/vterm_harness.hpp"

namespace calward::e2e {
namespace {

// The demonstration road up to the first note on the main screen, where the alternate screen,
// the hidden cursor and mouse reporting are all in use.
void openMainScreen(Session& s) {
    // Past the alarm's keyboard flush, so the key is not thrown away.
    ASSERT_TRUE(alarmWaiting(s));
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

// Every signal that ends the program (Ctrl+C and Ctrl+\ do not on the screens: they lead to
// the Exit road) ends it by that signal, the terminal as found.
TEST(TerminalRestore, SignalsWhileAScreenIsUpLeaveTheTerminalAsFound) {
    struct Case {
        const char* name;
        int signal;
    };
    const Case cases[] = {
        {"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP},     {"SIGUSR1", SIGUSR1},   {"SIGUSR2", SIGUSR2},
        {"SIGALRM", SIGALRM}, {"SIGPWR", SIGPWR},     {"SIGXCPU", SIGXCPU},   {"SIGVTALRM", SIGVTALRM},
        {"SIGPROF", SIGPROF}, {"SIGRTMIN", SIGRTMIN}, {"SIGRTMAX", SIGRTMAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session s({"--simulate-date=2000-01-01T12:00", "/D"});
        openMainScreen(s);
        ASSERT_TRUE(s.sendSignal(c.signal));
        EXPECT_EQ(s.waitForExit(), 128 + c.signal) << s.screenDump();
        expectTerminalAsFound(s);
    }
}

TEST(TerminalRestore, EscapeAtTheAlarmLeavesTheTerminalAsFound) {
    Session s({"--simulate-date=1980-01-01T12:00"});
    ASSERT_TRUE(s.waitForText("Press any key"));
    s.press(Key::Escape);
    EXPECT_EQ(s.waitForExit(), 1);
    expectTerminalAsFound(s);
}

}  // namespace
}  // namespace calward::e2e
