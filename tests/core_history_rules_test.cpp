// The rules of the machine's history: what its file may say, how its year moves the limits,
// and which dates it takes.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/history_rules.hpp"

namespace calward {
namespace {

// Both ends belong to the range: 1999-01-01 and 2078-12-31 are taken, while 1998-12-31 and
// 2079-01-01 are refused.
constexpr HistoryYears Years{1999, 2078};

// The casts are needed because braces do not accept a narrowing from int. Nothing is checked here,
// so the tests can also build days that no calendar has.
CivilDate day(int year, int month, int d) {
    return {static_cast<std::int16_t>(year), static_cast<std::uint8_t>(month), static_cast<std::uint8_t>(d)};
}

// The text is judged by its form first, then by the calendar and last by the years. That is why
// 0000-00-00 is reported as no day of the calendar and not as a year out of range. One line end
// may be missing, but a second one or a carriage return spoils the form.
TEST(HistoryFile, HoldsOneDateLineOrIsOfNoUse) {
    struct Case {
        std::string text;
        std::optional<CivilDate> date;
        std::string problemPart;  // empty: usable
    };
    // The case with a zero byte gives its length, 11, since the string would otherwise end at that
    // byte. It is then as long as a good line with its line end, so length alone cannot tell the
    // two apart.
    const Case cases[] = {
        {"2026-02-28\n", day(2026, 2, 28), ""},
        {"2026-02-28", day(2026, 2, 28), ""},  // a hand-made file without its line end
        {"2024-02-29\n", day(2024, 2, 29), ""},
        {"1999-01-01\n", day(1999, 1, 1), ""},
        {"", std::nullopt, "does not hold one line YYYY-MM-DD"},
        {"\n", std::nullopt, "does not hold one line"},
        {"2026-02-28\r\n", std::nullopt, "does not hold one line"},
        {"2026-02-28\n\n", std::nullopt, "does not hold one line"},
        {"2026-02-28\n2026-03-01\n", std::nullopt, "does not hold one line"},
        {" 2026-02-28\n", std::nullopt, "does not hold one line"},
        {"2026/02/28\n", std::nullopt, "does not hold one line"},
        {"26-02-28\n", std::nullopt, "does not hold one line"},
        {"+026-02-28\n", std::nullopt, "does not hold one line"},
        {std::string("2026-02-2\0\n", 11), std::nullopt, "does not hold one line"},
        {"\x1b[2J\x1b[H!!!\n", std::nullopt, "does not hold one line"},
        {"2026-02-30\n", std::nullopt, "holds 2026-02-30, no day of the calendar"},
        {"2025-02-29\n", std::nullopt, "no day of the calendar"},
        {"2026-13-01\n", std::nullopt, "no day of the calendar"},
        {"0000-00-00\n", std::nullopt, "no day of the calendar"},
        {"1998-12-31\n", std::nullopt, "holds 1998-12-31, outside the years 1999-2078"},
        {"1980-01-01\n", std::nullopt, "outside the years 1999-2078"},
        {"2079-01-01\n", std::nullopt, "outside the years 1999-2078"},
        // Any day of the years, however far ahead of a clock: no clock is asked.
        {"2041-03-02\n", day(2041, 3, 2), ""},
        {"2070-01-01\n", day(2070, 1, 1), ""},
        {"2078-12-31\n", day(2078, 12, 31), ""},
    };
    for (const Case& c : cases) {
        // PrintToString writes control bytes as escapes, which keeps the trace of a failed case
        // readable.
        SCOPED_TRACE(::testing::PrintToString(c.text));
        const HistoryVerdict verdict = judgeHistoryText(c.text, Years);
        EXPECT_EQ(verdict.date, c.date);
        // An empty text is found in every string, so a usable file needs its own check that no
        // problem was reported.
        if (c.problemPart.empty()) {
            EXPECT_EQ(verdict.problem, "");
        } else {
            EXPECT_NE(verdict.problem.find(c.problemPart), std::string::npos) << verdict.problem;
        }
        // Only printable ASCII may appear in a problem, so a file with escape sequences cannot
        // send them on to a terminal through the report. A well-formed but refused date may be
        // quoted, as its digits and hyphens pass.
        for (char ch : verdict.problem)
            EXPECT_TRUE(ch >= 0x20 && ch < 0x7F) << "a byte from the file reached the report";
    }
}

// Writing and reading have to agree: a text that historyText makes but judgeHistoryText refuses
// would leave the machine with a history it cannot use.
TEST(HistoryFile, WrittenAsItIsRead) {
    for (CivilDate date : {day(1999, 1, 1), day(2026, 12, 31), day(2078, 6, 15)}) {
        EXPECT_EQ(judgeHistoryText(historyText(date), Years).date, date) << historyText(date);
    }
    EXPECT_EQ(historyText(day(2026, 3, 1)), "2026-03-01\n");
}

// Every date a clock can report, padded as the history and the journal write them.
TEST(IsoDate, FourDigitsOfYearTwoOfMonthAndDay) {
    struct Case {
        CivilDate date;
        const char* expected;
    };
    // The date is formatted without being judged, so month 0 and day 0 pass. Four is the least
    // width of the year and not a limit: 10000 keeps its five digits, and the sign of -5 takes one
    // of the four places, which gives -005.
    const Case cases[] = {
        {day(1980, 1, 1), "1980-01-01"}, {day(2026, 12, 31), "2026-12-31"}, {day(2100, 1, 1), "2100-01-01"},
        {day(1, 2, 3), "0001-02-03"},    {day(9999, 9, 9), "9999-09-09"},   {day(10000, 10, 10), "10000-10-10"},
        {day(-5, 1, 1), "-005-01-01"},   {day(1999, 0, 0), "1999-00-00"},
    };
    for (const Case& c : cases) EXPECT_EQ(isoDate(c.date), c.expected) << c.expected;
}

// The history's year raises the lower limit, and the upper limit becomes that year plus 15 where
// this is later: 2015 gives 2030 and changes nothing, 2016 gives 2031. An upper limit from the
// command line is not moved, and a lower limit taken from the history stops at it.
TEST(HistoryLimits, FromEachSourceAndTheirCombinations) {
    using S = LimitSource;
    // The cap on the widened upper limit: a history of 2070 would reach 2085 and is held at 2078.
    constexpr int HighestUpper = 2078;
    // The source is compared along with the year because equal years can come from different
    // places. On a tie the earlier source stays, as with /L:2026 and a history of 2026.
    struct Case {
        const char* name;
        SettledLimits commandLine;
        std::optional<int> historyYear;
        SettledLimits expected;
    };
    const SettledLimits defaults{1999, S::Defaults, 2030, S::Defaults};
    const Case cases[] = {
        {"no history: as without one", defaults, std::nullopt, defaults},
        {"a history of the compile year moves nothing", defaults, 1999, defaults},
        {"a history of 2010 raises the lower limit only", defaults, 2010, {2010, S::History, 2030, S::Defaults}},
        {"2015: the upper limit reached, not passed", defaults, 2015, {2015, S::History, 2030, S::Defaults}},
        {"2016 widens the upper limit by a year", defaults, 2016, {2016, S::History, 2031, S::History}},
        {"a history of 2026 moves both", defaults, 2026, {2026, S::History, 2041, S::History}},
        {"in 2030 the guard reaches past 2031", defaults, 2030, {2030, S::History, 2045, S::History}},
        {"the upper limit stops at 2078", defaults, 2070, {2070, S::History, 2078, S::History}},
        {"/L: later than the history holds",
         {2030, S::CommandLine, 2030, S::Defaults},
         2026,
         {2030, S::CommandLine, 2041, S::History}},
        {"the history later than /L: holds",
         {2020, S::CommandLine, 2030, S::Defaults},
         2026,
         {2026, S::History, 2041, S::History}},
        {"/L: equal to the history: the command line",
         {2026, S::CommandLine, 2030, S::Defaults},
         2026,
         {2026, S::CommandLine, 2041, S::History}},
        {"/U: holds over the history",
         {1999, S::Defaults, 2035, S::CommandLine},
         2026,
         {2026, S::History, 2035, S::CommandLine}},
        {"/U: below the history's year: the history's lower limit stops at it",
         {1999, S::Defaults, 2025, S::CommandLine},
         2026,
         {2025, S::History, 2025, S::CommandLine}},
        {"/L: above the default upper limit stays as the command line set it",
         {2050, S::CommandLine, 2030, S::Defaults},
         2026,
         {2050, S::CommandLine, 2041, S::History}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SettledLimits settled = limitsWithHistory(c.commandLine, c.historyYear, HighestUpper);
        EXPECT_EQ(settled.lower, c.expected.lower);
        EXPECT_EQ(settled.lowerSource, c.expected.lowerSource);
        EXPECT_EQ(settled.upper, c.expected.upper);
        EXPECT_EQ(settled.upperSource, c.expected.upperSource);
    }
}

// A judgement is stored when its date is later than the stored one, a person's correction whenever
// it differs. With nothing stored, both are taken.
TEST(HistoryWrites, AJudgementOnlyMovesItForwardAPersonEitherWay) {
    using E = HistoryEvent;
    struct Case {
        const char* name;
        std::optional<CivilDate> stored;
        CivilDate date;
        E event;
        bool taken;
    };
    // Whole dates are compared, not their parts: 2027-01-01 is later than 2026-12-31 although its
    // month and day are smaller.
    const Case cases[] = {
        {"a missing file starts the history", std::nullopt, day(2026, 3, 1), E::GoodJudgement, true},
        {"a later day", day(2026, 3, 1), day(2026, 3, 2), E::GoodJudgement, true},
        {"a later year", day(2026, 12, 31), day(2027, 1, 1), E::GoodJudgement, true},
        {"the same day: once a day at most", day(2026, 3, 1), day(2026, 3, 1), E::GoodJudgement, false},
        {"an earlier day: never backwards", day(2026, 3, 2), day(2026, 3, 1), E::GoodJudgement, false},
        {"an earlier year within the limits", day(2026, 3, 1), day(2025, 3, 1), E::GoodJudgement, false},
        {"a person's earlier date", day(2026, 3, 1), day(2020, 6, 1), E::PersonsCorrection, true},
        {"a person's later date", day(2026, 3, 1), day(2026, 3, 5), E::PersonsCorrection, true},
        {"a person's same date: nothing to write", day(2026, 3, 1), day(2026, 3, 1), E::PersonsCorrection, false},
        {"a person starts the history", std::nullopt, day(2020, 6, 1), E::PersonsCorrection, true},
        {"a good date behind a far-future history leaves it", day(2070, 1, 1), day(2026, 3, 1), E::GoodJudgement,
         false},
        {"a person's date mends a far-future history", day(2070, 1, 1), day(2026, 3, 1), E::PersonsCorrection, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(historyTakes(c.stored, c.date, c.event), c.taken);
    }
}

}  // namespace
}  // namespace calward
