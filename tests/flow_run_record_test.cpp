// The one line each run that judges the date leaves in the system log, road by road.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "flow/startup.hpp"
#include "support/correction_run.hpp"
#include "support/simulated_platform.hpp"
#include "ui/key_codes.hpp"

namespace calward {
namespace {

using platform::LogPriority;
using testing::Script;
using testing::SimulatedPlatform;
using testing::start;
using LogLine = SimulatedPlatform::LogLine;

// Each case compares the whole log, so a second line fails as surely as a missing or reworded one.
// A line names the clock judged, its date and the limits, then how the run ended unless the date
// was simply good, and last where the limits came from.
TEST(RunRecord, EachRunThatJudgesTheDateLeavesOneLineSayingHowItEnded) {
    struct Case {
        const char* name;
        const char* tail;
        // The system clock's date. It is the one named in the line unless the case also gives the
        // machine a hardware clock.
        int year, month, day;
        std::function<void(SimulatedPlatform&, Script&)> run;  // set-up and keys
        // Left empty for a run that must log nothing: the printout judges no date, so even
        // 1980-01-01 leaves no line.
        std::vector<LogLine> expected;
    };
    // For roads that need neither set-up nor keys: a good date ends by itself, and so does the
    // printout.
    const auto nothing = [](SimulatedPlatform&, Script&) {};
    // The priority follows the outcome: Info for a date within the limits, demonstrations
    // included, Warning for a bad date that was corrected, Error for one that was not. The limits
    // are whole years and inclusive: 2030-12-31 is still within 1999-2030, while 1999-12-31 falls
    // one day short of a lower limit of 2000.
    const Case cases[] = {
        {"good date",
         "",
         2026,
         12,
         24,
         nothing,
         {{LogPriority::Info, "system clock 2026-12-24 within 1999-2030; limits from the defaults"}}},
        {"listing, good date",
         "/?",
         2030,
         12,
         31,
         [](SimulatedPlatform&, Script& s) { s.press(Key::Enter, 20); },
         {{LogPriority::Info, "system clock 2030-12-31 within 1999-2030; limits from the defaults"}}},
        {"printout", "/P", 1980, 1, 1, nothing, {}},
        // The hardware clock judged: its date is the one named, and a correction sets it too.
        {"hardware clock corrected",
         "",
         2026,
         12,
         24,
         [](SimulatedPlatform& m, Script& s) {
             // The system clock's 2026-12-24 lies within the limits, so the alarm that the keys
             // below answer can come only from this 1980 date.
             m.setHardwareClock(1980, 1, 1);
             // The Enters take the typed date, agree to setting it and continue past the
             // confirmation. The date is typed month first and logged year first, as 1999-10-05.
             s.toCorrectionScreen().type("10/05/1999").press(Key::Enter).press(Key::Enter).press(Key::Enter);
             s.exitWithGoodDate();
         },
         {{LogPriority::Warning,
           "hardware clock 1980-01-01 outside 1999-2030: corrected to 1999-10-05; limits from the defaults"}}},
        {"hardware clock good",
         "",
         1980,
         1,
         1,
         [](SimulatedPlatform& m, Script&) { m.setHardwareClock(2026, 12, 24); },
         {{LogPriority::Info, "hardware clock 2026-12-24 within 1999-2030; limits from the defaults"}}},
        {"Escape at the alarm",
         "/L:2000",
         1999,
         12,
         31,
         [](SimulatedPlatform&, Script& s) { s.press(Key::Escape); },
         {{LogPriority::Error,
           "system clock 1999-12-31 outside 2000-2030: left with Escape at the alarm; lower limit from the command "
           "line, upper from the defaults"}}},
        {"alarm timed out",
         "",
         1980,
         1,
         1,
         [](SimulatedPlatform& m, Script&) { m.alarmTimeout = 45; },
         {{LogPriority::Error,
           "system clock 1980-01-01 outside 1999-2030: no key at the alarm within 45 s; limits from the defaults"}}},
        {"no terminal",
         "",
         2100,
         1,
         1,
         [](SimulatedPlatform& m, Script&) { m.terminalAvailable = false; },
         {{LogPriority::Error,
           "system clock 2100-01-01 outside 1999-2030: no terminal to answer the alarm; limits from the defaults"}}},
        {"corrected",
         "",
         1980,
         1,
         1,
         [](SimulatedPlatform&, Script& s) {
             // The same keys as for the hardware clock, now with the system clock alone. 1999 is
             // the lower limit itself and counts as within, so the run leaves as with a good date.
             s.toCorrectionScreen().type("10/05/1999").press(Key::Enter).press(Key::Enter).press(Key::Enter);
             s.exitWithGoodDate();
         },
         {{LogPriority::Warning,
           "system clock 1980-01-01 outside 1999-2030: corrected to 1999-10-05; limits from the defaults"}}},
        {"left through both warnings",
         "",
         1980,
         1,
         1,
         [](SimulatedPlatform&, Script& s) { s.toCorrectionScreen().exitWithBadDate(); },
         {{LogPriority::Error,
           "system clock 1980-01-01 outside 1999-2030: left with the date outside the limits; limits from the "
           "defaults"}}},
        {"terminal gone at the correction screen",
         "",
         1980,
         1,
         1,
         [](SimulatedPlatform&, Script& s) { s.toCorrectionScreen(); },
         {{LogPriority::Error,
           "system clock 1980-01-01 outside 1999-2030: terminal gone at the correction screen, "
           "left with the date outside the limits; limits from the defaults"}}},
        {"Windows, Ok/Yes",
         "",
         1980,
         1,
         1,
         [](SimulatedPlatform& m, Script& s) {
             // Must be in the environment before the run starts, for this is what brings the
             // Windows warning. The line then names that warning as the place where the run was
             // left, not the alarm or the correction screen.
             m.env["windir"] = "C:\\WINDOWS";
             s.press(Key::Enter).press(Key::Enter, 3);
         },
         {{LogPriority::Error,
           "system clock 1980-01-01 outside 1999-2030: left at the Windows warning without a "
           "correction; limits from the defaults"}}},
        {"demonstration, Escape",
         "/D",
         2026,
         12,
         24,
         [](SimulatedPlatform&, Script& s) { s.press(Key::Escape); },
         {{LogPriority::Info,
           "system clock 2026-12-24 within 1999-2030, demonstration: left with Escape at the alarm; limits from the "
           "defaults"}}},
        {"demonstration, correction screen left",
         "/D",
         2026,
         12,
         24,
         [](SimulatedPlatform&, Script& s) { s.toCorrectionScreen(0, 1).exitWithGoodDate(); },
         {{LogPriority::Info,
           "system clock 2026-12-24 within 1999-2030, demonstration: date left unchanged; limits from the defaults"}}},
    };
    // Each case gets its own machine, so its log holds the lines of one run only and no keys are
    // carried over from the case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimulatedPlatform machine;
        start(machine, c.tail, c.year, c.month, c.day);
        Script script(machine);
        // Queues the case's keys and changes the machine after start has set it up; nothing reads
        // them until runProgram.
        c.run(machine, script);
        runProgram();
        // The first line is shown as plain text to make a failure readable. The test for an empty
        // log is needed because front() on an empty vector is undefined, and the message is built
        // on a failure in the printout case or when a line is missing.
        EXPECT_EQ(machine.log, c.expected) << (machine.log.empty() ? "" : machine.log.front().text);
    }
}

}  // namespace
}  // namespace calward
