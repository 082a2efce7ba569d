// The real binary against a console that does what a hostile or broken one does: two runs on
// one terminal, output stopped by XOFF, interrupts still on their way at the end.
#include <signal.h>
#include <termios.h>

#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/calward_roads.hpp"
#include "e2e/vterm_harness.hpp"

namespace calward::e2e {
namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* BadDate = "--simulate-date=1980-01-01T10:00";
constexpr char StopOutput = 0x13;   // XOFF, ^S
constexpr char StartOutput = 0x11;  // XON, ^Q

// `script` under /bin/sh with the calward binary as "$0".
Session underShell(const std::string& script, SessionOptions options = {}) {
    options.program = "/bin/sh";
    return Session({"-c", script, calwardBinary()}, std::move(options));
}

// An init script that starts calward twice on one console: whichever ends last, the terminal
// ends as it was before either began.
TEST(HostileConsole, TwoRunsOnOneTerminalLeaveItAsFound) {
    struct Case {
        const char* name;
        int firstTimeout, secondTimeout;
    };
    const Case cases[] = {{"the first ends first", 2, 4}, {"the second ends first", 4, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string run = std::string("\"$0\" ") + BadDate + " --alarm-timeout=";
        // Exit codes: the first's in the tens, the second's in the ones.
        Session s =
            underShell(run + std::to_string(c.firstTimeout) + " & first=$!; sleep 1; " + run +
                       std::to_string(c.secondTimeout) + "; second=$?; wait $first; exit $(($? * 10 + second))");
        ASSERT_TRUE(s.started());
        EXPECT_EQ(s.waitForExit(10s), 11);
        EXPECT_TRUE(s.terminalSettingsRestored());
    }
}

// Output stopped by ^S before the run (a serial console with flow control and nothing on it
// does the same): the timeout still ends it at its time, the terminal left as found; the good
// date's banner cannot hold a bounded run either.
TEST(HostileConsole, AStoppedConsoleCannotHoldABoundedRunPastItsTimeout) {
    struct Case {
        const char* date;
        int exitCode;
        const char* said;
    };
    const Case cases[] = {
        {BadDate, 1,
         "calward: no key answered the date alarm within 2 seconds; ending as if Escape had been pressed\n"},
        {"--simulate-date=2030-06-01T10:00", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        SessionOptions options;
        options.captureStderr = true;
        Session s = underShell(std::string("sleep 0.5; exec \"$0\" ") + c.date + " --alarm-timeout=2", options);
        ASSERT_TRUE(s.started());
        ASSERT_NE(s.termiosAtStart().c_iflag & IXON, 0u);
        const Clock::time_point started = Clock::now();
        s.sendKeys(std::string(1, StopOutput));
        const int code = s.waitForExit(8s);
        const auto took = std::chrono::duration_cast<Milliseconds>(Clock::now() - started);
        s.sendKeys(std::string(1, StartOutput));
        EXPECT_EQ(code, c.exitCode);
        EXPECT_LT(took, 4500ms) << "the run outlasted its timeout";
        EXPECT_EQ(s.standardError(), c.said);
        EXPECT_TRUE(s.terminalSettingsRestored());
    }
}

// Ctrl+C after Ctrl+C typed on while the run ends (Escape at the alarm, then a flood): none
// of them takes the exit code, whenever it comes.
TEST(HostileConsole, InterruptsStillOnTheirWayAtTheEndNeverTakeTheExitCode) {
    constexpr int Runs = 6;
    for (int run = 0; run < Runs; ++run) {
        SCOPED_TRACE(run);
        Session s({BadDate});
        ASSERT_TRUE(alarmWaiting(s));
        s.press(Key::Escape);
        int code = -1;
        const Clock::time_point until = Clock::now() + 3s;
        while (code == -1 && Clock::now() < until) {
            s.sendKeys(std::string(64, '\x03'));
            code = s.waitForExit(1ms);
        }
        if (code == -1) code = s.waitForExit();
        EXPECT_EQ(code, 1) << "128 + a signal: an interrupt ended the run after its handlers had gone";
    }
}

}  // namespace
}  // namespace calward::e2e
