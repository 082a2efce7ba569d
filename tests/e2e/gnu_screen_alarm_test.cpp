// The alarm inside GNU screen, which erases in its default colours: its rows hold their colours
// to column 80 as on a terminal that erases in the pen's.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/calward_roads.hpp"
#include "e2e/vterm_harness.hpp"

namespace calward::e2e {
namespace {

// GNU screen's own folder for its sockets (mode 0700, as it wants), and on every ending of the
// test the servers that made them ended, then the folder removed.
class ScreenServers {
public:
    ScreenServers() {
        std::string pattern = "/tmp/calward-e2e-screen-XXXXXX";
        if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~ScreenServers() {
        if (path_.empty()) return;
        std::error_code ignored;
        // A socket is named after its server's PID: "12345.pts-3.host".
        for (const auto& entry : std::filesystem::directory_iterator(path_, ignored)) {
            const std::string name = entry.path().filename().string();
            std::size_t digits = 0;
            while (digits < name.size() && std::isdigit(static_cast<unsigned char>(name[digits]))) ++digits;
            if (digits > 0 && digits < name.size() && name[digits] == '.')
                ::kill(std::stoi(name.substr(0, digits)), SIGKILL);
        }
        std::filesystem::remove_all(path_, ignored);
    }
    ScreenServers(const ScreenServers&) = delete;
    ScreenServers& operator=(const ScreenServers&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

TEST(GnuScreen, TheAlarmRowsKeepTheirColoursToColumn80) {
    ASSERT_EQ(::access("/usr/bin/screen", X_OK), 0) << "GNU screen is missing: scripts/install-dependencies";
    ScreenServers servers;  // outlives the session: ended after it
    ASSERT_FALSE(servers.path().empty());
    const std::string configuration = servers.path() + "/screenrc";
    // Its own defaults otherwise: background-colour erase off among them.
    std::ofstream(configuration) << "startup_message off\nterm screen-256color\ndefutf8 on\n";
    SessionOptions options;
    options.program = "/usr/bin/screen";
    options.env = {{"SCREENDIR", servers.path()}};
    Session s({"-c", configuration, calwardBinary(), "--simulate-date=1980-01-01T12:00"}, options);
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
