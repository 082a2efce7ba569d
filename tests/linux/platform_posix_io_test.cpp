// The write-all loop every writer of the Linux layer uses, and the monotonic moments it waits on.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <string>

#include "platform/linux/posix_io.hpp"
#include "platform/linux/posix_time.hpp"

namespace calward::platform {
namespace {

// Tests the loop that writes a whole text to a descriptor, using real kernel pipes, and the
// conversion from a wait in milliseconds to an absolute monotonic moment. A helper owns both pipe
// ends and closes them. Each pipe test writes into one end, then compares the returned errno and
// what can be read back with the text that went in.
class PipeForTest {
public:
    explicit PipeForTest(int flags) { EXPECT_EQ(::pipe2(ends_.data(), O_CLOEXEC | flags), 0); }
    ~PipeForTest() {
        for (int fd : ends_) ::close(fd);
    }
    PipeForTest(const PipeForTest&) = delete;
    PipeForTest& operator=(const PipeForTest&) = delete;
    int reading() const { return ends_[0]; }
    int writing() const { return ends_[1]; }
    // Needs O_NONBLOCK: the writing end is still open, so a blocking read of the emptied pipe
    // would wait forever instead of failing with EAGAIN and ending the loop.
    std::string drain() const {
        std::string all;
        std::array<char, 4096> buffer{};
        ssize_t n = 0;
        while ((n = ::read(reading(), buffer.data(), buffer.size())) > 0) all.append(buffer.data(), static_cast<std::size_t>(n));
        return all;
    }

private:
    std::array<int, 2> ends_{-1, -1};
};

TEST(WriteAll, WritesEveryByteInOrderWhereThereIsRoom) {
    PipeForTest pipe(O_NONBLOCK);
    const std::string text = "twelve bytes";
    EXPECT_EQ(writeAll(pipe.writing(), text), 0);
    EXPECT_EQ(pipe.drain(), text);
}

TEST(WriteAll, StopsAtAFullDescriptorWithItsErrnoAndLeavesTheRestUnwritten) {
    PipeForTest pipe(O_NONBLOCK);
    const int capacity = ::fcntl(pipe.writing(), F_GETPIPE_SZ);
    ASSERT_GT(capacity, 0);
    // Twice the pipe's capacity cannot fit while nobody reads, so the write must stop partway.
    std::string text(static_cast<std::size_t>(capacity) * 2, ' ');
    for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + i % 26);
    std::string_view rest = text;
    // The view is moved past what was written, so the written and remaining parts must add up to
    // the whole text.
    EXPECT_EQ(writeRest(pipe.writing(), rest), EAGAIN);
    const std::string written = pipe.drain();
    EXPECT_EQ(written.size() + rest.size(), text.size());
    EXPECT_EQ(written, text.substr(0, written.size())) << "what went, went from the front";
    EXPECT_EQ(rest, std::string_view(text).substr(written.size()));
}

TEST(WriteAll, SaysWhyAWriteFailed) {
    EXPECT_EQ(writeAll(-1, "x"), EBADF);
    PipeForTest pipe(0);
    EXPECT_EQ(writeAll(pipe.reading(), "x"), EBADF) << "the reading end takes no writes";
}

TEST(MonotonicAfter, CarriesWholeSecondsOutOfTheNanoseconds) {
    for (const std::int64_t milliseconds : {0LL, 1LL, 999LL, 1000LL, 1999LL, 123456LL}) {
        const std::int64_t before = monotonicMilliseconds();
        const timespec until = monotonicAfter(milliseconds);
        const std::int64_t after = monotonicMilliseconds();
        EXPECT_GE(until.tv_nsec, 0);
        EXPECT_LT(until.tv_nsec, NanosecondsPerSecond);
        // Back to milliseconds for comparison: 7 s and 599,000,000 ns give 7599. The clock
        // readings on either side bound the one taken inside the call.
        const std::int64_t at = until.tv_sec * MillisecondsPerSecond + until.tv_nsec / NanosecondsPerMillisecond;
        EXPECT_GE(at, before + milliseconds) << milliseconds;
        EXPECT_LE(at, after + milliseconds) << milliseconds;
    }
}

}  // namespace
}  // namespace calward::platform
