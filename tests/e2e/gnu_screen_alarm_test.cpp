// The alarm inside GNU screen, which erases in its default colours: its rows hold their colours
// to column 80 as on a terminal that erases in the pen's.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/calward_roads.hpp"
#include "e2e/multiplexer_server.hpp"
#include "e2e/vterm_harness.hpp"

namespace calward::e2e {
namespace {

constexpr const char* ScreenSession = "calward-e2e-alarm";

TEST(GnuScreen, TheAlarmRowsKeepTheirColoursToColumn80) {
    ASSERT_EQ(::access("/usr/bin/screen", X_OK), 0) << "GNU screen is missing: scripts/install-dependencies";
    TemporaryDirectory directory;  // GNU screen's sockets, with mode 0700 as it wants
    ASSERT_FALSE(directory.path.empty());
    const std::string configuration = directory.path + "/screenrc";
    // Its own defaults otherwise: background-colour erase off among them.
    std::ofstream(configuration) << "startup_message off\nterm screen-256color\ndefutf8 on\n";
    const std::string pidFile = directory.path + "/calward.pid";
    const std::string command =
        "echo $$ > " + pidFile + "; exec " + calwardBinary() + " --simulate-date=1980-01-01T12:00";
    SessionOptions options;
    options.program = "/usr/bin/screen";
    options.env = {{"SCREENDIR", directory.path}};
    // Ended after the client, and before the folder that holds its socket goes.
    MultiplexerServer server("/usr/bin/screen", {"-S", ScreenSession, "-X", "quit"},
                             {"SCREENDIR=" + directory.path, "PATH=/usr/bin:/bin"});
    Session s({"-c", configuration, "-S", ScreenSession, "sh", "-c", command}, options);
    const pid_t calward = calwardInWindow(s, pidFile, server);
    ASSERT_GT(calward, 0);
    ASSERT_TRUE(s.waitUntil(
        [&] {
            s.readFor(std::chrono::milliseconds(20));
            return s.screenContains(AlarmPrompt);
        },
        "the alarm through GNU screen"));
    s.readFor(std::chrono::milliseconds(300));
    // Rows 20 to 24: light red on black (the first blinking), every cell to column 80.
    for (int row = 20; row <= 24; ++row) {
        for (int column = 1; column <= 80; ++column) {
            const int attribute = s.cell(row, column).pcAttribute();  // -1: a default colour
            ASSERT_TRUE(attribute >= 0 && (attribute & 0x7F) == 0x0C)
                << ScreenPosition{row, column} << " has " << attribute << "\n"
                << s.attributeDump(row) << "\n"
                << s.screenDump();
        }
    }
    s.press(Key::Escape);
}

}  // namespace
}  // namespace calward::e2e
