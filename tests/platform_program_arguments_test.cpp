// calward's own options as they are cut out of argv: both value forms, and every misuse
// refused before the run starts, so a rehearsal never runs on the real clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/program_arguments.hpp"

namespace calward::platform {
namespace {

ProgramArguments read(const std::vector<std::string>& words) {
    std::vector<const char*> argv{"calward"};
    for (const std::string& word : words) argv.push_back(word.c_str());
    return readProgramArguments(static_cast<int>(argv.size()), argv.data());
}

TEST(ProgramArgumentsReading, SimulatedDateInEitherFormOrAUsageError) {
    struct Case {
        std::vector<std::string> argv;
        int simulatedYear;      // 0: no simulated clock
        std::string tail;
        std::string errorPart;  // empty: accepted
    };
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
            EXPECT_EQ(arguments.commandTail, c.tail);
        } else {
            EXPECT_NE(arguments.usageError.find(c.errorPart), std::string::npos) << arguments.usageError;
            EXPECT_EQ(arguments.usageError.rfind("calward: ", 0), 0U) << arguments.usageError;
            EXPECT_EQ(arguments.usageError.find('\n'), arguments.usageError.size() - 1) << arguments.usageError;
        }
        if (c.simulatedYear == 0) {
            EXPECT_FALSE(arguments.simulated.has_value());
        } else {
            ASSERT_TRUE(arguments.simulated.has_value());
            EXPECT_EQ(arguments.simulated->date.year, c.simulatedYear);
        }
    }
}

}  // namespace
}  // namespace calward::platform
