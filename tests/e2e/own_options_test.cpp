// calward's own options on the real binary: the separate-value form rehearses on the simulated
// clock, and every misuse ends with exit 2 before anything is shown.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "e2e/calward_roads.hpp"
#include "e2e/vterm_harness.hpp"

namespace calward::e2e {
namespace {

TEST(OwnOptions, SimulatedDateAsTheNextArgumentRehearsesOnTheSimulatedClock) {
    Session s({"--simulate-date", "1980-01-01T12:00"});
    ASSERT_TRUE(alarmWaiting(s));
    EXPECT_TRUE(s.screenContains("acceptable parameters: January  1, 1980")) << s.screenDump();
    s.press(Key::Escape);
    EXPECT_EQ(s.waitForExit(), 1);
}

TEST(OwnOptions, AnAlarmNobodyAnswersEndsAfterItsTimeoutAsEscapeDoes) {
    SessionOptions options;
    options.captureStderr = true;
    const auto started = std::chrono::steady_clock::now();
    Session s({"--simulate-date=1980-01-01T12:00", "--alarm-timeout", "1"}, options);
    // Not "waiting": on a loaded machine the second can be over before the wait is seen.
    ASSERT_TRUE(s.waitForText(AlarmPrompt));
    EXPECT_EQ(s.waitForExit(), 1) << s.screenDump();
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::seconds(1)) << "ended before its timeout";
    EXPECT_TRUE(s.screenContains("End of CALWARD Program Information")) << s.screenDump();
    EXPECT_EQ(s.standardError(),
              "calward: no key answered the date alarm within 1 second; ending as if Escape had been pressed\n");
}

// At boot standard error is the console itself: the timeout's line comes below the alarm, which
// is there once, whole.
TEST(OwnOptions, TheTimeoutsLineStaysBelowTheAlarmOnTheSameTerminal) {
    Session s({"--simulate-date=1980-01-01T12:00", "--alarm-timeout", "1"});
    ASSERT_TRUE(s.waitForText(AlarmPrompt));
    EXPECT_EQ(s.waitForExit(), 1) << s.screenDump();
    const std::string warning = "  --[ WARNING: BIOS date NOT within acceptable parameters: January  1, 1980";
    int warnings = 0;
    for (int row = 1; row <= s.rows(); ++row) warnings += s.rowText(row).rfind(warning, 0) == 0 ? 1 : 0;
    EXPECT_EQ(warnings, 1) << s.screenDump();
    const std::optional<ScreenPosition> prompt = s.find(AlarmPrompt);
    const std::optional<ScreenPosition> timeout = s.find("calward: no key answered the date alarm within 1 second");
    const std::optional<ScreenPosition> box = s.find("End of CALWARD Program Information");
    ASSERT_TRUE(prompt && timeout && box) << s.screenDump();
    EXPECT_GT(timeout->row, prompt->row) << s.screenDump();
    EXPECT_GT(box->row, timeout->row) << s.screenDump();
}

// At boot (the units run calward --boot, with /etc/default/calward's options) a slip in an
// override never holds a good boot at its dialog: the banner at once, and below it, where the
// banner cannot scroll it away, one line saying what became of the value and which limits hold.
TEST(OwnOptions, AtBootAnOverrideNoticeIsOneLineBelowTheBannerAndNothingWaits) {
    Session s({"--boot", "--simulate-date=2030-06-15T12:00", "/L:20x6"});
    EXPECT_EQ(s.waitForExit(), 0) << "held at the notice\n" << s.screenDump();
    EXPECT_FALSE(s.screenContains("Lower Year Limit Error")) << s.screenDump();
    const std::optional<ScreenPosition> banner = s.find("BIOS date within acceptable parameters: June 15, 2030");
    const std::optional<ScreenPosition> notice = s.find("calward: the Lower Year Limit override /L:20x6");
    ASSERT_TRUE(banner && notice) << s.screenDump();
    EXPECT_GT(notice->row, banner->row) << s.screenDump();
    EXPECT_EQ(notice->col, 1);
    // One line, over two rows of the 80 columns.
    const std::string told = s.rowText(notice->row) + s.rowText(notice->row + 1);
    EXPECT_EQ(told.rfind("calward: the Lower Year Limit override /L:20x6 is unusable since it is non-numeric: ignored; "
                         "limits in effect 1999-2030 (limits from the defaults)",
                         0),
              0u)
        << s.screenDump();
}

// On a bad date the line comes after the alarm and its closing box, last, where nothing scrolls
// it away; the alarm itself is bounded as ever, and no dialog follows it.
TEST(OwnOptions, AtBootAnOverrideNoticeComesAfterTheAlarm) {
    Session s({"--boot", "--simulate-date=1980-01-01T12:00", "--alarm-timeout=0", "/U:2079"});
    EXPECT_EQ(s.waitForExit(), 1) << s.screenDump();
    EXPECT_FALSE(s.screenContains("Upper Year Limit Error")) << s.screenDump();
    const std::optional<ScreenPosition> prompt = s.find(AlarmPrompt);
    const std::optional<ScreenPosition> box = s.find("End of CALWARD Program Information");
    const std::optional<ScreenPosition> notice =
        s.find("calward: the Upper Year Limit override /U:2079 is too high (beyond 2079)");
    ASSERT_TRUE(prompt && box && notice) << s.screenDump();
    EXPECT_GT(box->row, prompt->row) << s.screenDump();
    EXPECT_GT(notice->row, box->row) << s.screenDump();
}

TEST(OwnOptions, MisuseEndsWithTwoAndOneLineBeforeAnythingIsShown) {
    const std::vector<std::vector<std::string>> cases = {
        {"--simulate-date"},
        {"--simulate-date=1980-01-01T12:00", "--simulate-date", "1980-01-02"},
        {"--simulate-date", "/D"},
        {"--simulate-date=1980-01-01T12:00", "--simulate-dat=1980-01-01"},
        {"--simulate-date=1980-01-01T12:00", "--alarm-timeout=-5"},
    };
    for (const auto& argv : cases) {
        SCOPED_TRACE(::testing::PrintToString(argv));
        SessionOptions options;
        options.captureStderr = true;
        Session s(argv, options);
        EXPECT_EQ(s.waitForExit(), 2);
        const std::string message = s.standardError();
        ASSERT_FALSE(message.empty());
        EXPECT_EQ(message.find('\n'), message.size() - 1) << message;
        EXPECT_FALSE(s.screenContains("WARNING")) << s.screenDump();
        EXPECT_FALSE(s.screenContains("CALWARD")) << s.screenDump();
    }
}

}  // namespace
}  // namespace calward::e2e
