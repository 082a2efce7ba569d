// The history file on the real file system, in a temporary folder: read without waiting,
// whatever sits at its place; replaced whole by a rename; never written by a rehearsal; and the
// program on it, told of a bad file once and going on.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "flow/startup.hpp"
#include "platform/linux/history_file.hpp"
#include "support/temporary_folder.hpp"
#include "support/simulated_platform.hpp"

namespace calward::platform {
namespace {

using testing::TemporaryFolder;

using State = HistoryReading::State;

void writeFile(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

TEST(HistoryFileOnDisk, ReadsAFileAndTellsWhatElseSitsAtItsPlaceWithoutWaiting) {
    TemporaryFolder folder;
    ASSERT_FALSE(folder.path().empty());
    writeFile(folder.file("good"), "2026-03-01\n");
    writeFile(folder.file("large"), std::string(1 << 20, 'x'));
    ASSERT_EQ(::mkfifo(folder.file("fifo").c_str(), 0644), 0);  // no writer: a blocking open would wait forever
    ASSERT_EQ(::mkdir(folder.file("folder").c_str(), 0755), 0);
    writeFile(folder.file("file"), "");
    struct Case {
        std::string path;
        State state;
        std::string text;
    };
    const Case cases[] = {
        {folder.file("good"), State::Read, "2026-03-01\n"},
        {folder.file("large"), State::Read, std::string(HistoryReadLimit, 'x')},
        {folder.file("missing"), State::Missing, ""},
        {folder.file("fifo"), State::Unreadable, "is not a regular file"},
        {folder.file("folder"), State::Unreadable, "is not a regular file"},
        {"/dev/null", State::Unreadable, "is not a regular file"},
        {folder.file("file") + "/below", State::Unreadable, "cannot be opened (Not a directory)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const HistoryReading reading = HistoryFile(c.path, HistoryFile::Writes::Kept).read();
        EXPECT_EQ(reading.state, c.state);
        EXPECT_EQ(reading.text, c.text);
    }
}

TEST(HistoryFileOnDisk, AFileWithoutReadPermissionIsUnreadable) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads it anyway";
    TemporaryFolder folder;
    writeFile(folder.file("closed"), "2026-03-01\n");
    ASSERT_EQ(::chmod(folder.file("closed").c_str(), 0), 0);
    const HistoryReading reading = HistoryFile(folder.file("closed"), HistoryFile::Writes::Kept).read();
    EXPECT_EQ(reading.state, State::Unreadable);
    EXPECT_EQ(reading.text, "cannot be opened (Permission denied)");
}

TEST(HistoryFileOnDisk, IsReplacedWholeByARenameAndLeavesNoTemporaryFileBehind) {
    TemporaryFolder folder;
    const std::string path = folder.file("last-good-date");
    HistoryFile history(path, HistoryFile::Writes::Kept);
    EXPECT_EQ(history.replace("2026-03-01\n"), "");
    EXPECT_EQ(contentOf(path), "2026-03-01\n");

    // A reader of the old file keeps the old content whole: the new one is another file.
    const int old = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(old, 0);
    EXPECT_EQ(history.replace("2026-03-02\n"), "");
    std::string seen(16, '\0');
    seen.resize(static_cast<std::size_t>(::read(old, seen.data(), seen.size())));
    ::close(old);
    EXPECT_EQ(seen, "2026-03-01\n");
    EXPECT_EQ(contentOf(path), "2026-03-02\n");

    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0644u);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"last-good-date"});
}

TEST(HistoryFileOnDisk, LeavesWhatIsNotAFileAsItIsAndSaysWhyAWriteFailed) {
    TemporaryFolder folder;
    ASSERT_EQ(::mkfifo(folder.file("fifo").c_str(), 0644), 0);
    ASSERT_EQ(::mkdir(folder.file("folder").c_str(), 0755), 0);
    for (const char* name : {"fifo", "folder"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(HistoryFile(folder.file(name), HistoryFile::Writes::Kept).replace("2026-03-01\n"),
                  "is not a regular file; it is left as it is");
    }
    struct stat status {};
    ASSERT_EQ(::stat(folder.file("fifo").c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));

    const std::string fault =
        HistoryFile(folder.file("no-such-folder/last-good-date"), HistoryFile::Writes::Kept).replace("2026-03-01\n");
    EXPECT_EQ(fault.rfind("cannot be written: no temporary file in ", 0), 0u) << fault;
    EXPECT_EQ(folder.names().size(), 2u) << "nothing left behind";
}

TEST(HistoryFileOnDisk, ARehearsalReadsItAndNeverWritesIt) {
    TemporaryFolder folder;
    const std::string path = folder.file("last-good-date");
    writeFile(path, "2026-03-01\n");
    HistoryFile history(path, HistoryFile::Writes::Dropped);
    EXPECT_EQ(history.read().text, "2026-03-01\n");
    EXPECT_EQ(history.replace("2026-03-05\n"), "");
    EXPECT_EQ(contentOf(path), "2026-03-01\n");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"last-good-date"});
}

// The program on the simulated machine, its history on disk.
TEST(HistoryFileOnDisk, TheProgramIsToldOfABadFileOnceGoesOnAndReplacesOnlyAFile) {
    TemporaryFolder folder;
    const std::string file = folder.file("file");
    struct Case {
        const char* name;
        std::function<void()> make;
        std::string told;
        std::string afterwards;  // the file's content after the run; empty: not a file
    };
    const Case cases[] = {
        {"a FIFO", [&] { ::mkfifo(file.c_str(), 0644); }, "is not a regular file", ""},
        {"a folder", [&] { ::mkdir(file.c_str(), 0755); }, "is not a regular file", ""},
        {"garbage", [&] { writeFile(file, std::string("\0\xff\x1b[2J", 6)); }, "does not hold one line YYYY-MM-DD",
         "2026-03-02\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::system(("rm -rf '" + file + "'").c_str());
        c.make();
        calward::testing::SimulatedPlatform machine;
        calward::testing::resetProgramState(machine);
        machine.setNow(2026, 3, 2, 8, 0);
        HistoryFile history(file, HistoryFile::Writes::Kept);
        install(Platform{&machine, &machine, &machine, &machine, &history});
        calward::runProgram();
        EXPECT_EQ(machine.err, "calward: the history " + file + " " + c.told + "; going on without it\n");
        EXPECT_EQ(machine.exitCode, 0);
        struct stat status {};
        ASSERT_EQ(::lstat(file.c_str(), &status), 0);
        if (c.afterwards.empty()) {
            EXPECT_FALSE(S_ISREG(status.st_mode));
        } else {
            EXPECT_EQ(contentOf(file), c.afterwards);
        }
    }
}

}  // namespace
}  // namespace calward::platform
