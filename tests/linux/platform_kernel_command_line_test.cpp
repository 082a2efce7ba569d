// Whether systemd's status lines come back after calward, by the kernel command line read as
// systemd reads it: a quiet console stays quiet, an explicit on or off is the user's word.
#include <gtest/gtest.h>

#include "platform/linux/kernel_command_line.hpp"

namespace calward::platform {
namespace {

TEST(KernelCommandLine, StatusOutputIsWantedUnlessTheConsoleIsAskedToBeQuiet) {
    struct Case {
        const char* commandLine;
        bool wanted;
    };
    const Case cases[] = {
        {"", true},
        {"root=/dev/sda1 ro", true},
        {"root=/dev/sda1 ro quiet", false},
        {"quiet splash", false},
        {"splash", true},
        // Every boolean systemd takes, in any case; the modes as they are spelt.
        {"quiet systemd.show_status=on", true},
        {"quiet systemd.show_status=1", true},
        {"quiet systemd.show_status=YES", true},
        {"quiet systemd.show_status=y", true},
        {"quiet systemd.show_status=True", true},
        {"quiet systemd.show_status=t", true},
        {"quiet systemd.show_status", true},
        {"splash systemd.show_status=off", false},
        {"systemd.show_status=0", false},
        {"systemd.show_status=No", false},
        {"systemd.show_status=n", false},
        {"systemd.show_status=FALSE", false},
        {"systemd.show_status=f", false},
        {"systemd.show_status=error", false},
        {"systemd.show_status=auto", false},
        {"systemd.show_status=temporary", false},
        // The last valid word wins, over quiet too; one systemd cannot parse is ignored.
        {"systemd.show_status=1 quiet", true},
        {"systemd.show_status=0 systemd.show_status=1", true},
        {"systemd.show_status=1 systemd.show_status=0", false},
        {"quiet systemd.show_status=maybe", false},
        {"systemd.show_status=ERROR", true},
        // Dashes and underscores are one in a key; quotes are taken off.
        {"quiet systemd.show-status=1", true},
        {"\"systemd.show_status=0\"", false},
        {"systemd.show_status=\"off\"", false},
        // Words that only look alike.
        {"quiet=1", true},
        {"rd.systemd.show_status=0", true},
        {"systemd.show_status_extra=0", true},
        {"x\tquiet\n", false},
    };
    for (const Case& c : cases) EXPECT_EQ(statusOutputWanted(c.commandLine), c.wanted) << c.commandLine;
}

}  // namespace
}  // namespace calward::platform
