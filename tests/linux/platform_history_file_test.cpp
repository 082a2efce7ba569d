// The history file on the real file system, in a temporary folder: read without waiting,
// whatever sits at its place; replaced whole by a rename; never written by a rehearsal; and the
// program on it, told of a bad file once and going on.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "flow/startup.hpp"
#include "platform/linux/history_file.hpp"
#include "platform/linux/history_temporary.hpp"
#include "support/temporary_folder.hpp"
#include "support/simulated_platform.hpp"

namespace calward::platform {
namespace {

using testing::TemporaryFolder;

using State = HistoryReading::State;

// The stream is a temporary that closes at the end of the statement, so the bytes are in the file
// before the caller's next step opens it. Existing content is truncated, and binary mode writes
// the bytes unchanged, zeros included.
void writeFile(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

// Gives back the raw bytes for comparison. A file that cannot be opened gives the empty string,
// just as an empty file does, so a check for absence has to look at the folder's names or at stat
// instead.
std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// Each path is read through a fresh HistoryFile, and the text is compared along with the state:
// the content when it was read, the reason when it was unreadable, nothing when it was missing. A
// read that blocked on the FIFO would hang here rather than fail.
TEST(HistoryFileOnDisk, ReadsAFileAndTellsWhatElseSitsAtItsPlaceWithoutWaiting) {
    TemporaryFolder folder;
    ASSERT_FALSE(folder.path().empty());
    writeFile(folder.file("good"), "2026-03-01\n");
    // 1 << 20 is 1048576 bytes. The table expects only the first HistoryReadLimit of them, so a
    // large file is cut at the limit and still counts as read.
    writeFile(folder.file("large"), std::string(1 << 20, 'x'));
    ASSERT_EQ(::mkfifo(folder.file("fifo").c_str(), 0644), 0);  // no writer: a blocking open would wait forever
    ASSERT_EQ(::mkdir(folder.file("folder").c_str(), 0755), 0);
    // A regular file that the table uses as if it were a folder: opening "file/below" fails with
    // ENOTDIR, which must come out as unreadable and not as missing.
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
    // Root passes over the permission bits, so the open would succeed and the expected state could
    // not occur.
    if (::geteuid() == 0) GTEST_SKIP() << "root reads it anyway";
    TemporaryFolder folder;
    writeFile(folder.file("closed"), "2026-03-01\n");
    ASSERT_EQ(::chmod(folder.file("closed").c_str(), 0), 0);
    const HistoryReading reading = HistoryFile(folder.file("closed"), HistoryFile::Writes::Kept).read();
    EXPECT_EQ(reading.state, State::Unreadable);
    EXPECT_EQ(reading.text, "cannot be opened (Permission denied)");
}

// The first replace makes the file and the second one swaps it, while a descriptor opened in
// between still points at the first.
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
    // The buffer has 16 bytes for a line of 11, so a longer content would show up. The string is
    // then cut to the count that read returned, or the zero padding would spoil the comparison.
    std::string seen(16, '\0');
    seen.resize(static_cast<std::size_t>(::read(old, seen.data(), seen.size())));
    ::close(old);
    EXPECT_EQ(seen, "2026-03-01\n");
    EXPECT_EQ(contentOf(path), "2026-03-02\n");

    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    // There was no earlier file whose mode could be kept, so 0644 is the mode a new history file
    // gets, and the second replace carries it on.
    EXPECT_EQ(status.st_mode & 0777, 0644u);
    // The whole listing is compared: a temporary file left by either replace would be a second
    // name.
    EXPECT_EQ(folder.names(), std::vector<std::string>{"last-good-date"});
}

TEST(HistoryFileOnDisk, AWriteKeepsTheModeAndTheOwnerThatTheFileHad) {
    TemporaryFolder folder;
    const std::string path = folder.file("last-good-date");
    // 0444 shows that the file's own write permission does not matter, as a rename needs write
    // permission on the folder only. 0644 comes last because the part for root further down
    // expects that mode.
    for (mode_t mode : {0600u, 0640u, 0444u, 0644u}) {
        SCOPED_TRACE(mode);
        writeFile(path, "2026-03-01\n");
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        EXPECT_EQ(HistoryFile(path, HistoryFile::Writes::Kept).replace("2026-03-02\n"), "");
        struct stat status {};
        ASSERT_EQ(::stat(path.c_str(), &status), 0);
        // The mask 07777 also covers the set-id and sticky bits, so one that was added by mistake
        // fails the comparison.
        EXPECT_EQ(status.st_mode & 07777, mode);
        EXPECT_EQ(contentOf(path), "2026-03-02\n");
    }
    // Everything below needs chown to another user, which an ordinary user may not do. The skip
    // comes after the loop, so the modes are checked for every user.
    if (::geteuid() != 0) GTEST_SKIP() << "only root gives a file to another owner";
    constexpr uid_t Nobody = 65534;
    constexpr gid_t NoGroup = 65534;
    ASSERT_EQ(::chown(path.c_str(), Nobody, NoGroup), 0);
    EXPECT_EQ(HistoryFile(path, HistoryFile::Writes::Kept).replace("2026-03-03\n"), "");
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, Nobody);
    EXPECT_EQ(status.st_gid, NoGroup);
    EXPECT_EQ(status.st_mode & 07777, 0644u);
}

// A run killed while it wrote leaves its temporary file: the next write removes it, and only
// what is surely such a file and surely left.
TEST(HistoryFileOnDisk, AWriteRemovesTheTemporaryFilesOfKilledRunsAndNothingElse) {
    TemporaryFolder folder;
    const std::string path = folder.file("last-good-date");
    writeFile(path, "2026-03-01\n");
    // Three children, one after the other, each make a temporary file and die with it in place.
    // The parent waits for each before it starts the next, so a child finds its predecessor
    // already dead.
    for (int run = 0; run < 3; ++run) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            HistoryTemporary temporary;
            // SIGKILL cannot be caught, so no cleanup code runs in the child. The child calls
            // nothing but this function, so the removal of the previous child's file, counted
            // below, happens within it.
            if (createHistoryTemporary(folder.path(), "last-good-date", temporary) == 0) ::raise(SIGKILL);
            ::_exit(1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // Tells the killed child from one that reached _exit(1) because the creation failed.
        // Without a file made, the count below would say nothing.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child made no temporary file";
    }
    // Each run cleaned what the one before it left: the last one's file alone is there.
    EXPECT_EQ(folder.names().size(), 2u);
    writeFile(folder.file(".last-good-date.Ab12Cd"), "2026-02-");  // one with a part written

    // The names expected to survive the write. These three are made by path elsewhere in the test;
    // the others are added by keep as they are made.
    std::vector<std::string> kept = {"last-good-date", "elsewhere", "linked"};
    // Notes the name as one that must survive and returns its path, so that making a file and
    // expecting it cannot drift apart.
    auto keep = [&](const std::string& name) {
        kept.push_back(name);
        return folder.file(name);
    };
    writeFile(folder.file("elsewhere"), "not the history's\n");
    // Near misses of the temporary name, which is a dot, the history's name, a dot and six letters
    // or digits: no leading dot, five characters, seven, a hyphen among the six, and another base
    // name.
    for (const char* name : {"last-good-date.Ab12Cd", ".last-good-date.Ab12C", ".last-good-date.Ab12Cd7",
                             ".last-good-date.Ab-2Cd", ".other.Ab12Cd"}) {
        writeFile(keep(name), "2026-02-");
    }
    // The next three have a matching name but are not regular files. The link's target is checked
    // at the end too, as cleaning must neither remove nor change it.
    ASSERT_EQ(::symlink(folder.file("elsewhere").c_str(), keep(".last-good-date.Link12").c_str()), 0);
    ASSERT_EQ(::mkdir(keep(".last-good-date.Dir123").c_str(), 0700), 0);
    ASSERT_EQ(::mkfifo(keep(".last-good-date.Fifo12").c_str(), 0600), 0);
    writeFile(folder.file("linked"), "2026-02-");
    // The name matches and the file is regular, but it has a second name, "linked", so its link
    // count is two and it is left alone.
    ASSERT_EQ(::link(folder.file("linked").c_str(), keep(".last-good-date.Hard12").c_str()), 0);
    // One that a writer alive now holds.
    writeFile(keep(".last-good-date.Live12"), "2026-02-");
    const int live = ::open(folder.file(".last-good-date.Live12").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(live, 0);
    // A flock lock belongs to the open file description, so the cleaning meets it even within this
    // same process when it opens the file anew. It holds until the descriptor is closed, which
    // must come after the replace.
    ASSERT_EQ(::flock(live, LOCK_EX), 0);
    // Only root can give a file away, so the case of another owner's file is added to the expected
    // names only then.
    if (::geteuid() == 0) {
        writeFile(keep(".last-good-date.Other1"), "2026-02-");
        ASSERT_EQ(::chown(folder.file(".last-good-date.Other1").c_str(), 65534, 65534), 0);
    }

    EXPECT_EQ(HistoryFile(path, HistoryFile::Writes::Kept).replace("2026-03-02\n"), "");
    ::close(live);
    std::vector<std::string> names = folder.names();
    std::sort(names.begin(), names.end());
    std::sort(kept.begin(), kept.end());
    // Equality checks both directions: a missing name means that too much was removed, an extra
    // one that the last killed run's file or ".last-good-date.Ab12Cd" was left.
    EXPECT_EQ(names, kept);
    EXPECT_EQ(contentOf(path), "2026-03-02\n");
    EXPECT_EQ(contentOf(folder.file("elsewhere")), "not the history's\n");
}

// Two runs that write at once (a boot's and a person's): each one's cleaning leaves the
// other's temporary file alone, and both writes are whole.
TEST(HistoryFileOnDisk, WritersAtTheSameTimeNeverRemoveEachOthersTemporaryFile) {
    TemporaryFolder folder;
    const std::string path = folder.file("last-good-date");
    constexpr int Writers = 4;
    constexpr int Writes = 300;
    std::vector<pid_t> children;
    for (int w = 0; w < Writers; ++w) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            HistoryFile history(path, HistoryFile::Writes::Kept);
            int failed = 0;
            // Writer 0 writes 2026-03-01, writer 3 writes 2026-03-04. An exit status carries only
            // eight bits, so the failures are reduced to 0 or 1 below: a count of 256 would
            // otherwise look like success.
            for (int i = 0; i < Writes; ++i) failed += history.replace("2026-03-0" + std::to_string(w + 1) + "\n") != "";
            ::_exit(failed == 0 ? 0 : 1);
        }
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer's replace failed";
    }
    EXPECT_EQ(folder.names(), std::vector<std::string>{"last-good-date"});
    // Which writer came last is not known, so only the length is checked: ten characters of date
    // and the newline make 11, whichever it was.
    EXPECT_EQ(contentOf(path).size(), 11u);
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
    // The message alone would not show that the FIFO is still there, since a rename over it would
    // have put a regular file in its place.
    struct stat status {};
    ASSERT_EQ(::stat(folder.file("fifo").c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));

    const std::string fault =
        HistoryFile(folder.file("no-such-folder/last-good-date"), HistoryFile::Writes::Kept).replace("2026-03-01\n");
    // rfind with position 0 tests for a prefix. What follows it depends on the folder's path, so
    // it is not compared.
    EXPECT_EQ(fault.rfind("cannot be written: no temporary file in ", 0), 0u) << fault;
    EXPECT_EQ(folder.names().size(), 2u) << "nothing left behind";
}

// With Dropped, replace returns the empty string just as a write that worked does, so the caller
// goes the same way as in a real run. Only the file and the folder's listing show that nothing was
// written.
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
        // make puts the bad thing in place, and told is the middle part of the one line that the
        // program is expected to print.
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
        // Clears what the case before left, be it a FIFO, a folder or a file, since mkfifo and
        // mkdir fail on a path that exists.
        std::system(("rm -rf '" + file + "'").c_str());
        c.make();
        calward::testing::SimulatedPlatform machine;
        calward::testing::resetProgramState(machine);
        // The simulated date is 2 March 2026, which is the line that the garbage case expects in
        // the file after the run.
        machine.setNow(2026, 3, 2, 8, 0);
        HistoryFile history(file, HistoryFile::Writes::Kept);
        // The simulated machine stands in for four parts of the platform, and the fifth is the
        // real history on disk.
        install(Platform{&machine, &machine, &machine, &machine, &history});
        calward::runProgram();
        // The whole error output is compared, so a second report of the same file, or a raw byte
        // of the garbage, would fail here.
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
