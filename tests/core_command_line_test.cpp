/*
 * Runs the reading of the command line from its raw tail to the two year limits. The tail is split
 * into arguments, the arguments are searched for mode switches and for year values, and those
 * values settle the limits. Apart from the splitting, which takes its text directly, the functions
 * read the tail from the simulated machine and work on shared state such as ProgramSettings, so
 * each case resets that state before it sets a tail. The lower limit is read before the upper one,
 * which is judged against it.
 */
#include <gtest/gtest.h>

#include "core/command_line.hpp"
#include "core/main_locals.hpp"
#include "core/program_settings.hpp"
#include "core/year_limits.hpp"
#include "support/simulated_platform.hpp"

namespace calward {
namespace {

using testing::SimulatedPlatform;

// Runs of blanks and commas make no empty arguments, but a quoted empty text does make one. Quotes
// are dropped and join what touches them, so ab"c d"e is the one argument abc de, and a quote left
// open reaches to the end of the tail.
TEST(CommandTail, SplitsAtBlanksAndCommasWithQuotesGrouping) {
    struct Case {
        const char* tail;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"", {}},
        {"   ,, ", {}},
        {"/P /D", {"/P", "/D"}},
        {"/l:2000,/U:2030", {"/l:2000", "/U:2030"}},
        {"a,,b  ,c", {"a", "b", "c"}},
        {"\"/L:2000, x\" y", {"/L:2000, x", "y"}},
        {"ab\"c d\"e", {"abc de"}},
        {"\"\"", {""}},
        {"\"unterminated, quote", {"unterminated, quote"}},
        {"/L:2000\t/D", {"/L:2000\t/D"}},  // only blanks and commas separate
    };
    for (const Case& c : cases) EXPECT_EQ(splitCommandTail(c.tail), c.expected) << c.tail;
}

struct ModeCase {
    const char* tail;
    int print, info, demo;
};

// The switch may stand anywhere in argument one and in either case, as x/p shows. Its place does
// not decide between two of them: /D/? and /?/P both give the information mode. A switch in
// argument two is ignored.
TEST(ModeSwitch, OnlyArgumentOneCountsAndTheFirstMatchWins) {
    const ModeCase cases[] = {
        {"", 0, 0, 0},           {"/P /D", 1, 0, 0}, {"/D/?", 0, 1, 0}, {"x/p", 1, 0, 0}, {"/d", 0, 0, 1},
        {"/L:2000 /D", 0, 0, 0}, {"/?/P", 0, 1, 0},  {"-?", 0, 0, 0},   {"/pd", 1, 0, 0},
    };
    for (const ModeCase& c : cases) {
        SimulatedPlatform machine;
        // The mode lands in the global ProgramSettings, so a fresh state per tail keeps one case's
        // mode from showing up in the next.
        testing::resetProgramState(machine);
        machine.tail = c.tail;
        ReadModeSwitch();
        EXPECT_EQ(ProgramSettings.PrintMode, c.print) << c.tail;
        EXPECT_EQ(ProgramSettings.InfoMode, c.info) << c.tail;
        EXPECT_EQ(ProgramSettings.DemoMode, c.demo) << c.tail;
    }
}

// Position 0 with four blanks means that the marker was not found. Otherwise positions count from
// 1, and a value shorter than four characters is filled up with blanks.
struct OverrideFound {
    const char* tail;
    int lowerPosition;
    const char* lowerText;
    int upperPosition;
    const char* upperText;
};

// The upper-case marker goes before the lower-case one within an argument: /l:1999/L:2000 gives
// 2000. The first occurrence counts, and its four characters are taken unjudged, so x/L:1/L:2
// gives "1/L:". An argument in fifth place is not searched.
TEST(OverrideValues, AreTheFourCharactersAfterTheMarkerInArgumentsOneToFour) {
    const OverrideFound cases[] = {
        {"/L:2000 /D", 1, "2000", 0, "    "},
        {"a b c d /L:2000", 0, "    ", 0, "    "},
        {"a b c /L:2000", 4, "2000", 0, "    "},
        {"/l:2000,/U:2030", 1, "2000", 2, "2030"},
        {"/U:2030 /u:2079", 0, "    ", 1, "2030"},
        {"/l:1999/L:2000", 1, "2000", 0, "    "},
        {"/L:2000/U:2030", 1, "2000", 1, "2030"},
        {"/L:20", 1, "20  ", 0, "    "},
        {"/L:", 1, "    ", 0, "    "},
        {"/L:200012", 1, "2000", 0, "    "},
        {"/L:2000/U:20300", 1, "2000", 1, "2030"},
        {"/P/L:2001", 1, "2001", 0, "    "},
        {"x/L:1/L:2", 1, "1/L:", 0, "    "},
    };
    for (const OverrideFound& c : cases) {
        SimulatedPlatform machine;
        testing::resetProgramState(machine);
        machine.tail = c.tail;
        OverrideValue lower = findOverrideValue("/L:", "/l:");
        OverrideValue upper = findOverrideValue("/U:", "/u:");
        EXPECT_EQ(lower.argPosition, c.lowerPosition) << c.tail;
        EXPECT_EQ(lower.value.view(), c.lowerText) << c.tail;
        EXPECT_EQ(upper.argPosition, c.upperPosition) << c.tail;
        EXPECT_EQ(upper.value.view(), c.upperText) << c.tail;
    }
}

TEST(OverrideValues, AVeryLongArgumentDoesNotWrapThePosition) {
    SimulatedPlatform machine;
    testing::resetProgramState(machine);
    machine.tail = std::string(300, 'x') + "/L:2001";
    OverrideValue lower = findOverrideValue("/L:", "/l:");
    // Counted from 1, the marker fills characters 301 to 303 and the value starts at 304. A
    // position held in eight bits would come out as 48.
    EXPECT_EQ(lower.valueStart, 304);
    EXPECT_EQ(lower.value.view(), "2001");
}

struct LimitCase {
    const char* tail;
    OverrideCase lowerCase;
    const char* lowerLimit;
    OverrideCase upperCase;
    const char* upperLimit;
};

// A lower value holds from 2000 to 2078, as 1999 itself is already TooLow. An upper value holds
// from the settled lower limit to 2078, so /U:1999 is good alone but TooLow after /L:2000. Blank,
// zero and negative values count as None, and a refused value leaves the default of 1999 or 2030
// in place.
TEST(YearLimits, SettleLowerFirstAndJudgeUpperAgainstIt) {
    using enum OverrideCase;
    const LimitCase cases[] = {
        {"", None, "1999", None, "2030"},
        {"/L:2000", InEffect, "2000", None, "2030"},
        {"/L:1999", TooLow, "1999", None, "2030"},
        {"/L:1998", TooLow, "1999", None, "2030"},
        {"/L:2079", TooHigh, "1999", None, "2030"},
        {"/L:2078", InEffect, "2078", None, "2030"},
        {"/L:0000", None, "1999", None, "2030"},
        {"/L:-5", None, "1999", None, "2030"},
        {"/L:", None, "1999", None, "2030"},
        {"/L:ABCD", Unusable, "1999", None, "2030"},
        {"/U:ABCD", None, "1999", None, "2030"},
        {"/U:20X0", None, "1999", Unusable, "2030"},
        {"/L:2000 /U:1999", InEffect, "2000", TooLow, "2030"},
        {"/L:2000 /U:2000", InEffect, "2000", InEffect, "2000"},
        {"/U:1999", None, "1999", InEffect, "1999"},
        {"/U:2079", None, "1999", TooHigh, "2030"},
        {"/U:2078", None, "1999", InEffect, "2078"},
        {"/U:-200", None, "1999", None, "2030"},
        {"/U:0000", None, "1999", None, "2030"},
        {"/U:2026", None, "1999", InEffectThisYear, "2026"},
        {"/U:1998", None, "1999", TooLow, "2030"},
        // A shorter value is refused with the notice its number calls for.
        {"/L:201", TooLow, "1999", None, "2030"},
        {"/L:20", TooLow, "1999", None, "2030"},
        {"/L:20.5", TooLow, "1999", None, "2030"},
        {"/L:+201", TooLow, "1999", None, "2030"},
        // A longer one is its first four characters, judged as any four.
        {"/L:20001", InEffect, "2000", None, "2030"},
        {"/L:200012", InEffect, "2000", None, "2030"},
        {"/L:19995", TooLow, "1999", None, "2030"},
        {"/L:20795", TooHigh, "1999", None, "2030"},
        {"/L:2000/U:2030", InEffect, "2000", InEffect, "2030"},
        {"/L:2000x", InEffect, "2000", None, "2030"},
        {"/U:203", None, "1999", TooLow, "2030"},
        {"/U:20.5", None, "1999", TooLow, "2030"},
        {"/U:20300", None, "1999", InEffect, "2030"},
        {"/U:20261", None, "1999", InEffectThisYear, "2026"},
        {"/U:20799", None, "1999", TooHigh, "2030"},
        {"/U:19980", None, "1999", TooLow, "2030"},
        {"/U:00005", None, "1999", None, "2030"},
        {"/U:20X05", None, "1999", Unusable, "2030"},
        {"/L:2000 /U:203", InEffect, "2000", TooLow, "2030"},
    };
    for (const LimitCase& c : cases) {
        SimulatedPlatform machine;
        testing::resetProgramState(machine);
        // The clock has to stand in 2026 for /U:2026 and /U:20261 to come out as InEffectThisYear.
        machine.setNow(2026, 6, 1);
        machine.tail = c.tail;
        MainLocals locals;
        // The lower limit must be settled first, because ReadUpperOverride compares its value with
        // it.
        ReadLowerOverride(locals);
        ReadUpperOverride(locals);
        EXPECT_EQ(ProgramSettings.LowerOverrideCase, c.lowerCase) << c.tail;
        EXPECT_EQ(ProgramSettings.LowerYearLimit.view(), c.lowerLimit) << c.tail;
        EXPECT_EQ(ProgramSettings.UpperOverrideCase, c.upperCase) << c.tail;
        EXPECT_EQ(ProgramSettings.UpperYearLimit.view(), c.upperLimit) << c.tail;
    }
}

TEST(YearLimits, KeepTheOverrideTextsAsTyped) {
    SimulatedPlatform machine;
    testing::resetProgramState(machine);
    machine.tail = "/L:ab /U:20X0";
    MainLocals locals;
    ReadLowerOverride(locals);
    ReadUpperOverride(locals);
    // A refused value keeps its typed text, filled up to four characters, and its argument
    // position, although neither override is in effect.
    EXPECT_EQ(LowerOverrideText.view(), "ab  ");
    EXPECT_EQ(UpperOverrideText.view(), "20X0");
    EXPECT_EQ(locals.LowerArgPosition, 1);
    EXPECT_EQ(locals.UpperArgPosition, 2);
    EXPECT_FALSE(lowerOverrideInEffect());
    EXPECT_FALSE(upperOverrideInEffect());
}

}  // namespace
}  // namespace calward
