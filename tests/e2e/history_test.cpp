// The machine's history on the real binary in rehearsals: the file is read and its limits used,
// and it is never written, whatever the rehearsal sets; a FIFO at its place cannot hang the run.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "e2e/calward_roads.hpp"
#include "e2e/vterm_harness.hpp"
#include "support/temporary_folder.hpp"

namespace calward::e2e {
namespace {

// A folder of its own with the history file in it.
class HistoryFolder : public testing::TemporaryFolder {
public:
    std::string file() const { return TemporaryFolder::file("last-good-date"); }
    void hold(const std::string& content) const { std::ofstream(file(), std::ios::binary) << content; }
    std::string content() const {
        std::ifstream in(file(), std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
    // The file's identity and last change: a rename or a write in place shows in one of them.
    std::string fingerprint() const {
        struct stat status {};
        if (::stat(file().c_str(), &status) != 0) return "none";
        return std::to_string(status.st_ino) + ":" + std::to_string(status.st_mtim.tv_sec) + "." +
               std::to_string(status.st_mtim.tv_nsec);
    }
};

TEST(History, ARehearsedResetClockRaisesTheAlarmWithTheHistorysLimits) {
    HistoryFolder folder;
    folder.hold("2026-03-01\n");
    const std::string before = folder.fingerprint();
    Session s(
        {"--simulate-date=2026-03-02T08:00", "--simulate-rtc-date=2000-01-01T08:00", "--history=" + folder.file()});
    ASSERT_TRUE(alarmWaiting(s));
    EXPECT_TRUE(s.screenContains("A date other than the years 2026-2041 was reported!")) << s.screenDump();
    s.press(Key::Escape);
    EXPECT_EQ(s.waitForExit(), 1);
    EXPECT_EQ(folder.fingerprint(), before);
}

// A machine with nothing that keeps its system clock at a floor: the clock reset to 2000 is
// years behind the history, which is trusted all the same.
TEST(History, ARehearsedClockFarBehindTheHistoryRaisesTheAlarmWithTheHistorysLimits) {
    HistoryFolder folder;
    folder.hold("2027-01-04\n");
    const std::string before = folder.fingerprint();
    SessionOptions options;
    options.captureStderr = true;
    Session s({"--simulate-date=2000-01-01T08:00", "--history=" + folder.file()}, options);
    ASSERT_TRUE(alarmWaiting(s));
    EXPECT_TRUE(s.screenContains("A date other than the years 2027-2042 was reported!")) << s.screenDump();
    s.press(Key::Escape);
    EXPECT_EQ(s.waitForExit(), 1);
    EXPECT_EQ(s.standardError(), "");
    EXPECT_EQ(folder.fingerprint(), before);
}

TEST(History, ARehearsedCorrectionBeforeTheHistorysYearIsTakenAndTheFileStaysAsItWas) {
    HistoryFolder folder;
    folder.hold("2026-03-01\n");
    const std::string before = folder.fingerprint();
    Session s({"--simulate-date=2026-03-02T08:00", "--simulate-rtc-date=2000-01-01T08:00", "--history", folder.file()});
    ASSERT_TRUE(toCorrectionScreen(s));
    EXPECT_TRUE(s.screenContains("the year is not between 2026-2041.")) << s.screenDump();
    // No warning of an invalid date at Exit: the date just set is the run's history.
    ASSERT_TRUE(correctedAndLeft(s, "06/01/2020"));
    EXPECT_EQ(folder.fingerprint(), before);
    EXPECT_EQ(folder.content(), "2026-03-01\n");
}

TEST(History, ARehearsedGoodDatePastTwentyThirtyIsGoodAndWritesNothing) {
    HistoryFolder folder;
    folder.hold("2030-12-31\n");
    const std::string before = folder.fingerprint();
    SessionOptions options;
    options.captureStderr = true;
    Session s({"--simulate-date=2031-06-01T08:00", "--history=" + folder.file()}, options);
    EXPECT_EQ(s.waitForExit(), 0);
    EXPECT_TRUE(s.screenContains("Year is in the range 2030 to 2045")) << s.screenDump();
    EXPECT_EQ(s.standardError(), "");
    EXPECT_EQ(folder.fingerprint(), before);

    // A missing file is not started by a rehearsal either.
    Session missing({"--simulate-date=2026-03-02T08:00", "--history=" + folder.file() + ".new"}, options);
    EXPECT_EQ(missing.waitForExit(), 0);
    EXPECT_NE(::access((folder.file() + ".new").c_str(), F_OK), 0);
}

TEST(History, AFifoAtItsPlaceIsToldInOneLineAndTheRunGoesOn) {
    HistoryFolder folder;
    ASSERT_EQ(::mkfifo(folder.file().c_str(), 0644), 0);
    SessionOptions options;
    options.captureStderr = true;
    Session s({"--simulate-date=2026-03-02T08:00", "--history=" + folder.file()}, options);
    EXPECT_EQ(s.waitForExit(), 0) << s.screenDump();
    EXPECT_EQ(s.standardError(),
              "calward: the history " + folder.file() + " is not a regular file; going on without it\n");
}

}  // namespace
}  // namespace calward::e2e
