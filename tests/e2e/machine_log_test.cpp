// The run's record from a process on the real platform, its log pointed at sockets of the
// test's own: the journal's native entry where the journal listens; where it is missing or
// full, the syslog line; and the run never waits for either.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "e2e/calward_roads.hpp"
#include "e2e/vterm_harness.hpp"
#include "support/log_receiver.hpp"

#ifndef CALWARD_E2E_PROGRAM_DIR
#error "CALWARD_E2E_PROGRAM_DIR must name the directory of the end-to-end programs"
#endif

namespace calward::e2e {
namespace {

using testing::journalField;
using testing::journalFields;
using testing::LogReceiver;

// The MESSAGE_ID values expected in the journal entry, one for a bad date left uncorrected and one
// for a good date. They are written out here, so a change to an id in the program must be made
// here as well.
constexpr const char* LeftUncorrectedId = "5655a6fe003e4068a8adaaa7eaf7d087";
constexpr const char* GoodDateId = "328c155516364cf8b10c5ee7376e8e96";

// Runs logged_rehearsal instead of the harness's default program. Its first two arguments are
// positional, the journal's path and then the syslog path, so they go in front of the caller's
// options; swapped, each log would be looked for at the other's socket.
Session rehearsal(const std::string& journal, const std::string& systemLog, std::vector<std::string> args) {
    args.insert(args.begin(), {journal, systemLog});
    SessionOptions options;
    options.program = std::string(CALWARD_E2E_PROGRAM_DIR) + "/logged_rehearsal";
    return Session(std::move(args), std::move(options));
}

// A bad date, Escape at the alarm: the run ends as it always does.
::testing::AssertionResult leftWithEscape(Session& s) {
    // Escape is pressed only once the alarm is seen waiting; if it never is, that failure goes
    // back to the caller unchanged.
    if (auto waiting = alarmWaiting(s); !waiting) return waiting;
    s.press(Key::Escape);
    const int code = s.waitForExit();
    // An alarm left with Escape exits with 1, where an accepted date exits with 0.
    if (code != 1) return ::testing::AssertionFailure() << "exit code " << code << "\n" << s.screenDump();
    return ::testing::AssertionSuccess();
}

TEST(MachineLogEndToEnd, WhereTheJournalListensItGetsTheNativeEntryAndSyslogNothing) {
    LogReceiver journal("socket"), systemLog("log");
    ASSERT_TRUE(journal.ready() && systemLog.ready());
    Session s = rehearsal(journal.path(), systemLog.path(), {"--simulate-date=1980-01-01T08:00"});
    ASSERT_TRUE(leftWithEscape(s));
    // The run has already exited here, so an entry still missing was never sent.
    const auto fields = journalFields(journal.next());
    EXPECT_EQ(journalField(fields, "MESSAGE_ID"), LeftUncorrectedId);
    EXPECT_EQ(journalField(fields, "MESSAGE"),
              "system clock 1980-01-01 outside 1999-2030: left with Escape at the alarm; limits from the defaults");
    // Syslog's severity scale: 3 is an error, and the good date below gets 6, informational.
    EXPECT_EQ(journalField(fields, "PRIORITY"), "3");
    EXPECT_EQ(journalField(fields, "SYSLOG_IDENTIFIER"), "calward");
    EXPECT_EQ(journalField(fields, "CALWARD_CLOCK"), "system");
    EXPECT_EQ(journalField(fields, "CALWARD_DATE"), "1980-01-01");
    EXPECT_EQ(journalField(fields, "CALWARD_END"), "escape");
    EXPECT_EQ(journal.next(), "(none)") << "one entry a run";
    EXPECT_EQ(systemLog.next(), "(none)");
}

TEST(MachineLogEndToEnd, AMissingOrFullJournalGivesTheSyslogLineAndTheRunGoesOnAsEver) {
    for (const bool full : {false, true}) {
        SCOPED_TRACE(full ? "the journal full" : "no journal");
        LogReceiver journal("socket"), systemLog("log");
        ASSERT_TRUE(journal.ready() && systemLog.ready());
        // Filled before the program starts, so that its very first entry already meets a full
        // journal.
        if (full) journal.fill();
        // With "-absent" added, the path names a socket nobody listens on, while the receiver
        // itself stays unused.
        const std::string journalPath = full ? journal.path() : journal.path() + "-absent";
        Session s = rehearsal(journalPath, systemLog.path(), {"--simulate-date=1980-01-01T08:00"});
        ASSERT_TRUE(leftWithEscape(s));
        const std::string line = systemLog.next();
        // Stamped with the machine's time as syslog(3) stamps, whatever the rehearsal's clock says.
        EXPECT_EQ(testing::syslogText(line, 11),
                  "system clock 1980-01-01 outside 1999-2030: left with Escape at the alarm; limits from the defaults")
            << line;
        EXPECT_EQ(systemLog.next(), "(none)");
    }
}

TEST(MachineLogEndToEnd, NoLogAtAllLeavesTheRunAsItIs) {
    // Neither path exists, so both the entry and its fallback fail; the good date must still show
    // its banner and exit with 0.
    Session s = rehearsal("/nonexistent/calward/journal", "/nonexistent/calward/log", {"--simulate-date=2026-12-24"});
    EXPECT_TRUE(s.waitForText("BIOS date within acceptable parameters"));
    EXPECT_EQ(s.waitForExit(), 0);
}

TEST(MachineLogEndToEnd, AGoodDateLeavesItsEntryToo) {
    LogReceiver journal("socket"), systemLog("log");
    ASSERT_TRUE(journal.ready() && systemLog.ready());
    // The override moves the lower limit from the default 1999 to 2000, so the entry must carry
    // the new value and its source; 2026 is still within 2000-2030, hence exit 0.
    Session s = rehearsal(journal.path(), systemLog.path(), {"--simulate-date=2026-12-24", "/L:2000"});
    EXPECT_EQ(s.waitForExit(), 0);
    const auto fields = journalFields(journal.next());
    EXPECT_EQ(journalField(fields, "MESSAGE_ID"), GoodDateId);
    EXPECT_EQ(journalField(fields, "PRIORITY"), "6");
    EXPECT_EQ(journalField(fields, "CALWARD_LOWER_LIMIT"), "2000");
    EXPECT_EQ(journalField(fields, "CALWARD_LOWER_LIMIT_SOURCE"), "command-line");
}

}  // namespace
}  // namespace calward::e2e
