// The notices of the year-limit overrides: their texts, titles, pauses and sounds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/program_settings.hpp"
#include "flow/override_notices.hpp"
#include "flow/startup.hpp"
#include "support/case_names.hpp"
#include "support/correction_run.hpp"
#include "support/simulated_platform.hpp"
#include "ui/screen_layer.hpp"

namespace calward {
namespace {

using calward::testing::ByName;
using calward::testing::SimulatedPlatform;
using calward::testing::Tone;
using Case = OverrideCase;

// The outcome recorded by the year-limit rules, as the notices find it.
struct Recorded {
    // Four blanks mean that no override was typed. Shorter values are filled up to the same width,
    // as in "AB  ".
    std::string lowerText = "    ";
    // The limit in force, kept as text. A refused override leaves the default here, and that is
    // the year the error messages name after "Using default".
    std::string lowerLimit = "1999";
    // With None the notice functions return nothing, whatever the text and limit fields hold.
    Case lowerCase = Case::None;
    std::string upperText = "    ";
    std::string upperLimit = "2030";
    Case upperCase = Case::None;
    // Seconds an in-effect notice stays up, as text: "3" gives a pause of 3, while a blank gives 0
    // and the notice waits for Ok.
    std::string noticePause = "3";
    // Matters to the current-year warning, whose day count runs from this date to the new year.
    platform::CalendarDate today{1999, 10, 5};
};

class OverrideNotices : public ::testing::Test {
protected:
    // The recorded outcome is global, so without this reset one test's override would still be in
    // place for the next.
    void SetUp() override { calward::testing::resetProgramState(machine); }
    // Writes the outcome straight into the globals, past the command line and the year-limit
    // rules. Nothing checks that the values fit together, so a case has to give text, limit and
    // outcome that agree, such as "2000", "2000" and InEffect.
    void record(const Recorded& r) {
        LowerOverrideText = r.lowerText;
        ProgramSettings.LowerYearLimit = r.lowerLimit;
        ProgramSettings.LowerOverrideCase = r.lowerCase;
        UpperOverrideText = r.upperText;
        ProgramSettings.UpperYearLimit = r.upperLimit;
        ProgramSettings.UpperOverrideCase = r.upperCase;
        ProgramSettings.NoticePause = r.noticePause;
        // Sets the simulated clock, from which the day count is taken.
        machine.setNow(r.today.year, r.today.month, r.today.day);
    }
    SimulatedPlatform machine;
};

// One recorded outcome and the notice expected from it. The name becomes part of the test's name,
// so it must be unique and made of letters, digits and underscores.
struct NoticeCase {
    const char* name;
    Recorded recorded;
    // Chooses the function under test: true asks for the upper limit's notice, false for the lower
    // one's.
    bool upper;
    std::string message;
    std::string title;
    // Zero means no time limit: the dialog stays until Ok is pressed.
    int pauseSeconds;
    // Whether a low tone sounds before the dialog appears.
    bool lowTone;
};

class NoticeTexts : public OverrideNotices, public ::testing::WithParamInterface<NoticeCase> {};

// Compares the notice as data, without showing it. How it looks and how long it stays is left to
// the tests further down that go through the dialog.
TEST_P(NoticeTexts, AreTheRecordedCasesOwn) {
    const NoticeCase& c = GetParam();
    record(c.recorded);
    std::optional<OverrideNotice> notice = c.upper ? upperOverrideNotice() : lowerOverrideNotice();
    // Stops here when there is no notice, because the lines below reach into it.
    ASSERT_TRUE(notice.has_value());
    EXPECT_EQ(notice->message, c.message);
    EXPECT_EQ(notice->title, c.title);
    EXPECT_EQ(notice->pauseSeconds, c.pauseSeconds);
    EXPECT_EQ(notice->lowToneFirst, c.lowTone);
}

// Refused overrides share one title per limit, whatever the reason. An override in effect has its
// own title that names the year.
const std::string LowerError = "CALWARD Message: Lower Year Limit Error";
const std::string UpperError = "CALWARD Message: Upper Year Limit Error";

// A ';' in a message forces a new row in the dialog. Refused values wait for Ok, values in effect
// close after the recorded pause, and a current-year limit stays for 30 seconds. The low tone
// belongs to two outcomes: an upper value below a lower override in effect, and the current-year
// warning. The day count includes today: December 31 gives 1, and January 1 of the leap year 2000
// gives 366. Typed values are shown with their filling blanks, so "20" appears as "20  ".
INSTANTIATE_TEST_SUITE_P(
    Cases, NoticeTexts,
    ::testing::Values(
        NoticeCase{"LowerNotGreaterThanCompileYear",
                   {.lowerText = "1999", .lowerCase = Case::TooLow},
                   false,
                   "CALWARD Error: The Lower Year Limit override value \"1999\" (specified by command line: CALWARD "
                   "/L:1999) is not greater than 1999, the year this program was compiled.  Using default Lower Year "
                   "Limit of 1999.",
                   LowerError,
                   0,
                   false},
        NoticeCase{"LowerTooHigh",
                   {.lowerText = "2079", .lowerCase = Case::TooHigh},
                   false,
                   "CALWARD Error: The Lower Year Limit override value \"2079\" (specified by command line: CALWARD "
                   "/L:2079) is too high (beyond 2079).  Using default Lower Year Limit of 1999.",
                   LowerError,
                   0,
                   false},
        NoticeCase{"LowerInEffect",
                   {.lowerText = "2000", .lowerLimit = "2000", .lowerCase = Case::InEffect},
                   false,
                   "CALWARD Program: Lower Year Limit override value \"2000\" is in effect,;specified by command line: "
                   "CALWARD /L:2000 ;See Program Information for details. (CALWARD /?) ",
                   "CALWARD Message: Lower Year Limit Override = 2000",
                   3,
                   false},
        NoticeCase{"LowerInEffectOnTheCorrectionPathWaitsForOk",
                   {.lowerText = "2000", .lowerLimit = "2000", .lowerCase = Case::InEffect, .noticePause = " "},
                   false,
                   "CALWARD Program: Lower Year Limit override value \"2000\" is in effect,;specified by command line: "
                   "CALWARD /L:2000 ;See Program Information for details. (CALWARD /?) ",
                   "CALWARD Message: Lower Year Limit Override = 2000",
                   0,
                   false},
        NoticeCase{"LowerNonNumericKeepsItsBlanks",
                   {.lowerText = "AB  ", .lowerCase = Case::Unusable},
                   false,
                   "CALWARD Error: The Lower Year Limit override value \"AB  \" (specified by command line: CALWARD "
                   "/L:AB  ) is unusable since it is non-numeric.;  Using default Lower Year Limit of 1999.",
                   LowerError,
                   0,
                   false},
        NoticeCase{"UpperBelowTheCompileYear",
                   {.upperText = "1998", .upperCase = Case::TooLow},
                   true,
                   "CALWARD Error: The Upper Year Limit Override value \"1998\" (specified by command line: CALWARD "
                   "/U:1998) is not greater than 1999, the year this program was compiled.  Using default Upper Year "
                   "Limit of 2030.",
                   UpperError,
                   0,
                   false},
        NoticeCase{"UpperBelowTheLowerOverrideSoundsFirst",
                   {.lowerText = "2000",
                    .lowerLimit = "2000",
                    .lowerCase = Case::InEffect,
                    .upperText = "1999",
                    .upperCase = Case::TooLow},
                   true,
                   "CALWARD Error: The Upper Year Limit Override value \"1999\" (specified by command line: CALWARD "
                   "/U:1999) is not greater than the Lower Year Limit Override value specified by /L:2000.  Using "
                   "default Upper Year: 2030.",
                   UpperError,
                   0,
                   true},
        NoticeCase{"UpperTooHigh",
                   {.upperText = "2079", .upperCase = Case::TooHigh},
                   true,
                   "CALWARD Error: The Upper Year Limit Override value \"2079\" (specified by command line: CALWARD "
                   "/U:2079) is too high (beyond 2079).  Using default Upper Year Limit of 2030.",
                   UpperError,
                   0,
                   false},
        NoticeCase{"UpperInEffect",
                   {.upperText = "2040", .upperLimit = "2040", .upperCase = Case::InEffect},
                   true,
                   "CALWARD Program: Upper Year Limit Override value (2040) is in effect,;specified by command line: "
                   "CALWARD /U:2040 ;See Program Information for details. (CALWARD /?) ",
                   "CALWARD Message: Upper Year Limit Override = 2040",
                   3,
                   false},
        NoticeCase{"UpperInEffectShowsTwoCharactersWithTheirBlanks",
                   {.upperText = "20  ", .upperLimit = "20  ", .upperCase = Case::InEffect},
                   true,
                   "CALWARD Program: Upper Year Limit Override value (20  ) is in effect,;specified by command line: "
                   "CALWARD /U:20   ;See Program Information for details. (CALWARD /?) ",
                   "CALWARD Message: Upper Year Limit Override = 20  ",
                   3,
                   false},
        NoticeCase{"UpperNonNumeric",
                   {.upperText = "20X0", .upperCase = Case::Unusable},
                   true,
                   "CALWARD Error: The Upper Year Limit Override value \"20X0\" (specified by command line: CALWARD "
                   "/U:20X0) is unusable since it is non-numeric.;  Using default Upper Year Limit of 2030.",
                   UpperError,
                   0,
                   false},
        NoticeCase{
            "UpperIsTheCurrentYearOnItsLastDay",
            {.upperText = "1999", .upperLimit = "1999", .upperCase = Case::InEffectThisYear, .today = {1999, 12, 31}},
            true,
            "CALWARD Program: Upper Year Limit Override value (1999), specified by command line: CALWARD "
            "/U:1999, will cause a date error in 1 days when the new year arrives. See Program Information for "
            "details. (CALWARD /?) ",
            "CALWARD Message: Upper Year Limit = Current Year",
            30,
            true},
        NoticeCase{
            "UpperIsTheCurrentLeapYearOnItsFirstDay",
            {.upperText = "2000", .upperLimit = "2000", .upperCase = Case::InEffectThisYear, .today = {2000, 1, 1}},
            true,
            "CALWARD Program: Upper Year Limit Override value (2000), specified by command line: CALWARD "
            "/U:2000, will cause a date error in 366 days when the new year arrives. See Program Information "
            "for details. (CALWARD /?) ",
            "CALWARD Message: Upper Year Limit = Current Year",
            30,
            true}),
    ByName{});

TEST_F(OverrideNotices, NoOverrideShowsNothing) {
    // All defaults: blank texts, default limits and no outcome for either side.
    record({});
    EXPECT_FALSE(lowerOverrideNotice().has_value());
    EXPECT_FALSE(upperOverrideNotice().has_value());
    // The show functions must cope with having no notice and return at once, without a frame, a
    // tone or a wait for a key.
    ShowLowerOverrideNotice();
    ShowUpperOverrideNotice();
    EXPECT_EQ(machine.framesPresented, 0);
    EXPECT_TRUE(machine.tones.empty());
    EXPECT_EQ(machine.readsWhenScriptEmpty, 0);
}

// Through the dialog: what the user sees.

TEST_F(OverrideNotices, InEffectNoticeShowsItsTextAndClosesByItselfAfterThreeSeconds) {
    record({.lowerText = "2000", .lowerLimit = "2000", .lowerCase = Case::InEffect});
    std::string title, row1, row2, row3, caption;
    // The screen is read from inside the wait, while the dialog is up. After the call returns it
    // would be too late.
    machine.then([&] {
        title = machine.textAt(9, 10, 60);
        row1 = machine.textAt(11, 5, 72);
        row2 = machine.textAt(12, 5, 72);
        row3 = machine.textAt(13, 5, 72);
        caption = machine.textAt(15, 34, 14);
    });
    // The clock is simulated and moves with the waits, so the three seconds can be compared
    // exactly. No key is scripted, so it is the time limit that closes the dialog.
    const std::int64_t start = machine.monotonicMilliseconds();
    ShowLowerOverrideNotice();
    EXPECT_EQ(machine.monotonicMilliseconds() - start, 3000);
    // The title has 49 characters in a field of 60. Of the 11 spare blanks 6 go to the left and 5
    // to the right, and the message rows, 72 wide, are centred the same way: 49 characters leave
    // 12 and 11.
    EXPECT_EQ(title, std::string(6, ' ') + "CALWARD Message: Lower Year Limit Override = 2000" + std::string(5, ' '));
    EXPECT_EQ(row1, "  CALWARD Program: Lower Year Limit override value \"2000\" is in effect, ");
    EXPECT_EQ(row2, std::string(15, ' ') + "specified by command line: CALWARD /L:2000" + std::string(15, ' '));
    EXPECT_EQ(row3, std::string(12, ' ') + "See Program Information for details. (CALWARD /?)" + std::string(11, ' '));
    // The caption carries the pause length, so the user can tell that the dialog will close
    // without a key.
    EXPECT_EQ(caption, " 3 sec. pause ");
    EXPECT_TRUE(machine.tones.empty());
}

TEST_F(OverrideNotices, ErrorNoticeWaitsForOk) {
    record({.upperText = "2079", .upperCase = Case::TooHigh});
    std::string title;
    // A long silence comes before the look at the screen. An error notice with a time limit would
    // be gone by then, and the title would not be found.
    machine.pause(120000);
    machine.then([&] { title = machine.textAt(9, 10, 60); });
    machine.key(Key::Enter);
    ShowUpperOverrideNotice();
    EXPECT_EQ(title, std::string(11, ' ') + "CALWARD Message: Upper Year Limit Error" + std::string(10, ' '));
    // If the dialog had closed by itself, the callback and the Enter key would still be queued.
    EXPECT_EQ(machine.pendingSteps(), 0U);
    EXPECT_TRUE(machine.tones.empty());
}

TEST_F(OverrideNotices, DayCountWarningSoundsThenPausesThirtySeconds) {
    record({.upperText = "1999", .upperLimit = "1999", .upperCase = Case::InEffectThisYear, .today = {1999, 12, 31}});
    // Filled in during the wait, to tell a tone sounded before the dialog from one that came after
    // it.
    std::size_t tonesWhenShown = 0;
    std::string row2;
    machine.then([&] {
        tonesWhenShown = machine.tones.size();
        row2 = machine.textAt(12, 5, 72);
    });
    const std::int64_t start = machine.monotonicMilliseconds();
    ShowUpperOverrideNotice();
    // One low tone in the whole run, the same one that goes with an upper limit below the lower
    // override.
    EXPECT_EQ(machine.tones, (std::vector<Tone>{{150, 16}}));
    EXPECT_EQ(tonesWhenShown, 1U);
    // This message has no ';' before its end, so it is wrapped at blanks. The row holds 69
    // characters between its margins, and " the" would bring it to 73, more than the 72 columns.
    EXPECT_EQ(row2, "  command line: CALWARD /U:1999, will cause a date error in 1 days when ");
    EXPECT_EQ(machine.monotonicMilliseconds() - start, 30000);  // the tone plays during the pause
}

TEST_F(OverrideNotices, UpperBelowLowerOverrideSoundsBeforeItsDialog) {
    // The lower override must be recorded as in effect. With the same upper value and no lower
    // override the message is about the compile year and there is no tone.
    record({.lowerText = "2000",
            .lowerLimit = "2000",
            .lowerCase = Case::InEffect,
            .upperText = "1999",
            .upperCase = Case::TooLow});
    std::size_t tonesWhenShown = 0;
    machine.then([&] { tonesWhenShown = machine.tones.size(); });
    // This is an error notice with no time limit, so a key has to end it.
    machine.key(Key::Enter);
    ShowUpperOverrideNotice();
    EXPECT_EQ(machine.tones, (std::vector<Tone>{{150, 16}}));
    EXPECT_EQ(tonesWhenShown, 1U);
}

// At boot nobody may be there to press Ok: each notice is one line, on the console (standard
// error) and in the log, naming the value, what became of it and the limits that hold with
// where they came from. Nothing is shown, sounded or waited for.
TEST(OverrideNoticesAtBoot, EachIsOneLineNamingTheValueItsFateAndTheLimitsInEffect) {
    using platform::LogPriority;
    using LogLine = SimulatedPlatform::LogLine;
    // A boot run and what it must tell. Here the outcomes come from the real command line, date
    // and history, not from values written into the settings as in the tests above.
    struct BootCase {
        const char* name;
        const char* tail;
        platform::CalendarDate today;
        std::optional<std::string> history;  // the history file's content
        // Expected lines in order, the lower limit's before the upper's, without the line the run
        // adds for itself.
        std::vector<LogLine> told;
    };
    // An accepted override is a Notice. A refused one is a Warning, and so is an upper limit that
    // names this year. The limits at the end of a line are the final ones: /L:2026 with a history
    // of 2027-01-04 gives 2027-2042. Where both limits have one source it is named once, otherwise
    // each has its own. Unlike the dialogs, these lines drop the filling blanks, so the two typed
    // characters appear as "?[", and they write "1 day" in the singular. The dates all lie within
    // the final limits, so the alarm stays out of the picture.
    const BootCase cases[] = {
        {"lower non-numeric",
         "/L:20x6",
         {2030, 6, 15},
         std::nullopt,
         {{LogPriority::Warning,
           "the Lower Year Limit override /L:20x6 is unusable since it is non-numeric: ignored; limits in effect "
           "1999-2030 (limits from the defaults)"}}},
        {"lower in effect",
         "/L:2026",
         {2026, 6, 15},
         std::nullopt,
         {{LogPriority::Notice,
           "the Lower Year Limit override /L:2026 is in effect; limits in effect 2026-2030 (lower limit from the "
           "command line, upper from the defaults)"}}},
        // The limit that holds is the history's, and the line says so.
        {"lower in effect, raised by the history",
         "/L:2026",
         {2027, 1, 5},
         "2027-01-04\n",
         {{LogPriority::Notice,
           "the Lower Year Limit override /L:2026 is accepted, and the history of 2027-01-04 raises the limit to "
           "2027; limits in effect 2027-2042 (limits from the history of 2027-01-04)"}}},
        {"lower not above the compile year",
         "/L:1999",
         {2026, 6, 15},
         std::nullopt,
         {{LogPriority::Warning,
           "the Lower Year Limit override /L:1999 is not greater than 1999, the year this program was compiled: "
           "ignored; limits in effect 1999-2030 (limits from the defaults)"}}},
        {"lower too high, history kept",
         "/L:2079",
         {2027, 1, 5},
         "2027-01-04\n",
         {{LogPriority::Warning,
           "the Lower Year Limit override /L:2079 is too high (beyond 2079): ignored; limits in effect 2027-2042 "
           "(limits from the history of 2027-01-04)"}}},
        {"upper below the lower override",
         "/L:2000 /U:1999",
         {2000, 6, 15},
         std::nullopt,
         {{LogPriority::Notice,
           "the Lower Year Limit override /L:2000 is in effect; limits in effect 2000-2030 (lower limit from the "
           "command line, upper from the defaults)"},
          {LogPriority::Warning,
           "the Upper Year Limit override /U:1999 is below the Lower Year Limit override /L:2000: ignored; limits in "
           "effect 2000-2030 (lower limit from the command line, upper from the defaults)"}}},
        {"upper below the compile year",
         "/U:1998",
         {2026, 6, 15},
         std::nullopt,
         {{LogPriority::Warning,
           "the Upper Year Limit override /U:1998 is below 1999, the year this program was compiled: ignored; "
           "limits in effect 1999-2030 (limits from the defaults)"}}},
        {"upper non-numeric",
         "/U:20X0",
         {2026, 6, 15},
         std::nullopt,
         {{LogPriority::Warning,
           "the Upper Year Limit override /U:20X0 is unusable since it is non-numeric: ignored; limits in effect "
           "1999-2030 (limits from the defaults)"}}},
        {"upper in effect",
         "/U:2040",
         {2026, 6, 15},
         std::nullopt,
         {{LogPriority::Notice,
           "the Upper Year Limit override /U:2040 is in effect; limits in effect 1999-2040 (lower limit from the "
           "defaults, upper from the command line)"}}},
        {"upper this year, on its last day",
         "/U:2030",
         {2030, 12, 31},
         std::nullopt,
         {{LogPriority::Warning,
           "the Upper Year Limit override /U:2030 is in effect and names this year: a date error in 1 day, when the "
           "new year arrives; limits in effect 1999-2030 (lower limit from the defaults, upper from the command "
           "line)"}}},
        {"a control byte typed",
         "/L:\x1b[",
         {2026, 6, 15},
         std::nullopt,
         {{LogPriority::Warning,
           "the Lower Year Limit override /L:?[ is unusable since it is non-numeric: ignored; limits in effect "
           "1999-2030 (limits from the defaults)"}}},
    };
    for (const BootCase& c : cases) {
        // Names the case in the message of a failing check, since all of them share the lines
        // below.
        SCOPED_TRACE(c.name);
        SimulatedPlatform machine;
        testing::start(machine, c.tail, c.today.year, c.today.month, c.today.day);
        // Boot mode is set after start and before the run, as is the history below. It is what
        // turns the dialogs into lines.
        machine.boot = true;
        // History is switched on only for cases that bring a file content; the others run as if
        // none were kept.
        machine.historyKept = c.history.has_value();
        machine.historyFile = c.history;
        // Taken just before the run. The simulated clock must show the same value afterwards, as
        // any timed notice would have moved it.
        const std::int64_t started = machine.monotonicMilliseconds();
        runProgram();

        EXPECT_EQ(machine.framesPresented, 0) << "no dialog";
        EXPECT_TRUE(machine.tones.empty());
        EXPECT_EQ(machine.monotonicMilliseconds(), started) << "no pause";
        EXPECT_EQ(machine.readsWhenScriptEmpty, 0) << "nothing waited for a key";
        // A refused override is told but does not fail the boot: the date is judged by the limits
        // that remain.
        EXPECT_EQ(machine.exitCode, std::optional<int>(0));
        std::string console;
        // On the console a line has the program's name in front; in the log the text stands alone.
        // Both are checked against the same list, so they cannot drift apart.
        for (const LogLine& line : c.told) console += "calward: " + line.text + "\n";
        EXPECT_EQ(machine.err, console);
        // Must hold before the next check, which steps back one from the end and would be invalid
        // on an empty log.
        ASSERT_EQ(machine.log.size(), c.told.size() + 1) << "and the run's own line";
        // Leaves out the last entry, the run's own line. This also shows that the override lines
        // are logged before it.
        EXPECT_EQ(std::vector<LogLine>(machine.log.begin(), machine.log.end() - 1), c.told);
    }
}

}  // namespace
}  // namespace calward
