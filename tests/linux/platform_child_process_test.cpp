// Another program run within a bound: its output read back, its exit code, and one that hangs
// or is missing never holding the run up.
#include <gtest/gtest.h>

#include <chrono>

#include "platform/linux/child_process.hpp"

namespace calward::platform {
namespace {

using namespace std::chrono_literals;

TEST(ChildProcess, GivesTheOutputAndExitCodeOfAProgramThatEnds) {
    const ChildResult shown = runChild("/bin/sh", {"-c", "echo yes; echo hidden >&2; exit 3"}, 10s);
    EXPECT_EQ(shown.exitCode, 3);
    EXPECT_EQ(shown.output, "yes\n");
    // Standard input is /dev/null: a tool that reads it sees its end at once.
    EXPECT_EQ(runChild("/bin/sh", {"-c", "read line; echo \"[$line]\""}, 10s).output, "[]\n");
}

TEST(ChildProcess, OneThatHangsIsKilledAtTheBoundAndOneMissingNeverStarts) {
    const auto started = std::chrono::steady_clock::now();
    // Its output stays open: the bound holds for the read and for the wait alike.
    const ChildResult hung = runChild("/bin/sleep", {"30"}, 200ms);
    EXPECT_EQ(hung.exitCode, -1);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 20s) << "waited for the child instead of its bound";
    EXPECT_EQ(runChild("/nonexistent/plymouth", {"--ping"}, 10s).exitCode, -1);
}

}  // namespace
}  // namespace calward::platform
