// calward's own options as they are cut out of argv: both value forms, and every misuse
// refused before the run starts, so a rehearsal never runs on the real clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/program_arguments.hpp"

namespace calward::platform {
namespace {

// Feeds lists of words to the option reader as if they came from a command line, and checks what
// it returns. Each test is a table of rows: the words, the values expected from them and a part of
// the expected message. A row passes through one helper that builds argv, then its options, its
// command tail and its errors are compared. Without the boot option a fault ends up in the usage
// error; with it, faults become notes and the values already read are kept.
ProgramArguments read(const std::vector<std::string>& words) {
    // The program's name takes the first place, as in a real argv. The pointers borrow from the
    // caller's strings, which must live until the call returns.
    std::vector<const char*> argv{"calward"};
    for (const std::string& word : words) argv.push_back(word.c_str());
    return readProgramArguments(static_cast<int>(argv.size()), argv.data());
}

TEST(ProgramArgumentsReading, SimulatedDateInEitherFormOrAUsageError) {
    struct Case {
        std::vector<std::string> argv;
        int simulatedYear;  // 0: no simulated clock
        std::string tail;
        // Only a part of the message, so a row can pin the wording that matters and leave the rest
        // free.
        std::string errorPart;  // empty: accepted
    };
    // In the two-word form the next word is taken as the value whatever it looks like: '/D' is
    // refused as a bad date, not reported as a missing value. Giving the option twice is refused
    // even when both dates are the same.
    const Case cases[] = {
        {{"--simulate-date=1980-01-01"}, 1980, "", ""},
        {{"--simulate-date", "1980-01-01"}, 1980, "", ""},
        {{"/D", "--simulate-date", "1981-02-03T04:05", "/L:2000"}, 1981, "/D /L:2000", ""},
        {{"/P"}, 0, "/P", ""},
        {{"--simulate-date"}, 0, "", "needs a value"},
        {{"/D", "--simulate-date="}, 0, "/D", "needs a value"},
        {{"--simulate-date", "/D"}, 0, "", "invalid --simulate-date value '/D'"},
        {{"--simulate-date", "1980-13-01"}, 0, "", "invalid --simulate-date value"},
        {{"--simulate-date=1980-01-01", "--simulate-date=1999-01-01"}, 0, "", "more than once"},
        {{"--simulate-date", "1980-01-01", "--simulate-date", "1980-01-01"}, 0, "", "more than once"},
        // Misspelt, it would otherwise be an ignored argument and the run would use the real clock.
        {{"--simulate-dat=1980-01-01"}, 0, "", "unknown option '--simulate-dat'"},
        {{"--simulate_date", "1980-01-01"}, 0, "", "unknown option"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.argv));
        ProgramArguments arguments = read(c.argv);
        if (c.errorPart.empty()) {
            EXPECT_EQ(arguments.usageError, "");
            // The tail keeps the words that are not calward's own options, in order and joined by
            // single spaces: '/D', the date option with its value, then '/L:2000' gives '/D
            // /L:2000'.
            EXPECT_EQ(arguments.commandTail, c.tail);
        } else {
            EXPECT_NE(arguments.usageError.find(c.errorPart), std::string::npos) << arguments.usageError;
            EXPECT_EQ(arguments.usageError.rfind("calward: ", 0), 0U) << arguments.usageError;
            // The first newline must also be the last character, so the message is exactly one
            // finished line.
            EXPECT_EQ(arguments.usageError.find('\n'), arguments.usageError.size() - 1) << arguments.usageError;
        }
        // Refused rows come here too: a first valid date must not survive a second one that makes
        // the command line an error.
        if (c.simulatedYear == 0) {
            EXPECT_FALSE(arguments.simulated.has_value());
        } else {
            // An assertion that stops the test, because the next line reads through the optional.
            ASSERT_TRUE(arguments.simulated.has_value());
            EXPECT_EQ(arguments.simulated->date.year, c.simulatedYear);
        }
    }
}

TEST(ProgramArgumentsReading, AlarmTimeoutIsWholeSecondsInEitherForm) {
    struct Case {
        std::vector<std::string> argv;
        // Optional, because 0 is a valid timeout and must stay distinct from none given.
        std::optional<int> seconds;
        std::string errorPart;  // empty: accepted
    };
    // Digits only, read as decimal, so 007 is 7; a sign, a fraction or a unit is refused. 999999
    // is the largest accepted value and 1000000 the first one past it.
    const Case cases[] = {
        {{"--alarm-timeout=30"}, 30, ""},
        {{"/D", "--alarm-timeout", "0"}, 0, ""},
        {{"--alarm-timeout=999999"}, 999999, ""},
        {{"--alarm-timeout=007"}, 7, ""},
        {{"/P"}, std::nullopt, ""},
        {{"--alarm-timeout"}, std::nullopt, "needs a value"},
        {{"--alarm-timeout="}, std::nullopt, "needs a value"},
        {{"--alarm-timeout=-1"}, std::nullopt, "invalid --alarm-timeout value '-1'"},
        {{"--alarm-timeout", "1.5"}, std::nullopt, "invalid --alarm-timeout value '1.5'"},
        {{"--alarm-timeout=30s"}, std::nullopt, "invalid"},
        {{"--alarm-timeout=+30"}, std::nullopt, "invalid"},
        {{"--alarm-timeout=1000000"}, std::nullopt, "0 to 999999"},
        {{"--alarm-timeout=30", "--alarm-timeout=60"}, std::nullopt, "more than once"},
        {{"--alarm-timeout=30", "--simulate-date=1980-01-01"}, 30, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.argv));
        ProgramArguments arguments = read(c.argv);
        // Compared for refused rows as well: 30 followed by 60 leaves no timeout at all, not the
        // first or the last.
        EXPECT_EQ(arguments.alarmTimeoutSeconds, c.seconds);
        if (c.errorPart.empty()) {
            EXPECT_EQ(arguments.usageError, "");
        } else {
            EXPECT_NE(arguments.usageError.find(c.errorPart), std::string::npos) << arguments.usageError;
        }
    }
}

// At boot a slip in /etc/default/calward must not leave the machine unguarded: each fault is
// told, what could be read holds, and the run goes on.
TEST(ProgramArgumentsReading, AtBootEveryFaultIsToldAndTheRestHolds) {
    struct Case {
        std::vector<std::string> argv;
        std::optional<int> seconds;
        std::string tail;
        std::vector<std::string> notes;  // a part of each line, in order
    };
    // In the longest row the timeout of 60 is read first and holds. The misspelt option gives one
    // note, and the second timeout gives two, being both a repeat and invalid. The boot option
    // counts although it comes after the first fault.
    const Case cases[] = {
        {{"--boot"}, std::nullopt, "", {}},
        {{"--boot", "/L:2026", "--alarm-timeout=60"}, 60, "/L:2026", {}},
        {{"--boot", "--alarm-timout=60", "/U:2040"}, std::nullopt, "/U:2040", {"unknown option '--alarm-timout'"}},
        {{"--alarm-timeout=60", "--simulate-dat=x", "--boot", "--alarm-timeout=x"},
         60,
         "",
         {"unknown option '--simulate-dat'", "'--alarm-timeout' given more than once",
          "invalid --alarm-timeout value 'x'"}},
        {{"--boot=yes"}, std::nullopt, "", {"'--boot' takes no value"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.argv));
        ProgramArguments arguments = read(c.argv);
        // Holds for '--boot=yes' too: the unwanted value is noted, but the run is still treated as
        // one at boot.
        EXPECT_TRUE(arguments.boot);
        EXPECT_EQ(arguments.usageError, "") << "never the end of a run at boot";
        EXPECT_EQ(arguments.alarmTimeoutSeconds, c.seconds);
        EXPECT_EQ(arguments.commandTail, c.tail);
        std::size_t from = 0;
        for (const std::string& part : c.notes) {
            const std::size_t at = arguments.bootNotes.find(part, from);
            ASSERT_NE(at, std::string::npos) << arguments.bootNotes;
            // The next search starts behind this match, so the notes must appear in the order of
            // the table.
            from = at + part.size();
        }
        // One newline for each expected note, so an extra line fails the row, and a row without
        // faults must have no notes.
        EXPECT_EQ(static_cast<std::size_t>(std::count(arguments.bootNotes.begin(), arguments.bootNotes.end(), '\n')),
                  c.notes.size())
            << arguments.bootNotes;
    }
    // Without --boot the same slip is a usage error, as before.
    EXPECT_NE(read({"--alarm-timout=60"}).usageError, "");
}

TEST(ProgramArgumentsReading, HistoryTakesAPathInEitherFormAndKeepsItOutOfTheCommandTail) {
    struct Case {
        std::vector<std::string> argv;
        std::optional<std::string> path;
        std::string tail;
        std::string errorPart;  // empty: accepted
    };
    // A path with spaces arrives as one word and is kept whole.
    const Case cases[] = {
        {{"--history=/var/lib/calward/last-good-date"}, "/var/lib/calward/last-good-date", "", ""},
        {{"/L:2000", "--history", "state/last good date"}, "state/last good date", "/L:2000", ""},
        {{"/D"}, std::nullopt, "/D", ""},
        {{"--history"}, std::nullopt, "", "needs a value"},
        {{"--history="}, std::nullopt, "", "needs a value"},
        {{"--history=a", "--history=b"}, std::nullopt, "", "more than once"},
        // A fault elsewhere leaves no history to read or write.
        {{"--history=a", "--alarm-timeout=x"}, std::nullopt, "", "invalid --alarm-timeout"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.argv));
        ProgramArguments arguments = read(c.argv);
        EXPECT_EQ(arguments.historyPath, c.path);
        // Checked in refused rows too; neither the option nor its path may show up among the words
        // of the tail.
        EXPECT_EQ(arguments.commandTail, c.tail);
        if (c.errorPart.empty()) {
            EXPECT_EQ(arguments.usageError, "");
        } else {
            EXPECT_NE(arguments.usageError.find(c.errorPart), std::string::npos) << arguments.usageError;
        }
    }
}

}  // namespace
}  // namespace calward::platform
