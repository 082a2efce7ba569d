/*
 * Starts a program with its standard output on a pipe, collects the start of that output and then
 * the exit status. One deadline, set after the spawn, covers both the reading and the wait for the
 * exit, so time spent on the first is gone for the second. Failures to set up or start leave the
 * result at its defaults.
 */
#include "platform/linux/child_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>

extern char** environ;

namespace calward::platform {
namespace {

constexpr std::size_t OutputKept = 4096;  // a property's value or a version: a line or two

class Pipe {
public:
    Pipe() {
        if (::pipe2(ends_.data(), O_CLOEXEC) != 0) ends_ = {-1, -1};
    }
    ~Pipe() {
        for (int fd : ends_)
            if (fd >= 0) ::close(fd);
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    bool open() const { return ends_[0] >= 0; }
    int reading() const { return ends_[0]; }
    int writing() const { return ends_[1]; }
    // The -1 keeps the destructor from closing the same number again, which could by then be
    // another descriptor.
    void closeWriting() {
        ::close(ends_[1]);
        ends_[1] = -1;
    }

private:
    std::array<int, 2> ends_{-1, -1};
};

// Never negative, since poll takes a negative timeout as no timeout at all. Less than a
// millisecond left counts as zero.
std::chrono::milliseconds left(std::chrono::steady_clock::time_point deadline) {
    return std::max(std::chrono::milliseconds(0),
                    std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()));
}

// Reads until the child closes its output or the deadline; false at the deadline.
bool readOutput(int fd, std::string& output, std::chrono::steady_clock::time_point deadline) {
    std::array<char, 512> buffer{};
    for (;;) {
        pollfd watched{fd, POLLIN, 0};
        const int ready = ::poll(&watched, 1, static_cast<int>(left(deadline).count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        // End of output shows up here as 0, once every copy of the writing end is closed; a read
        // error ends the loop the same way.
        if (n <= 0) return true;
        // Output beyond the limit is still read but thrown away, so a talkative child doesn't
        // block on a full pipe. With 4000 bytes held and 512 read, room is 96.
        const std::size_t room = OutputKept - std::min(OutputKept, output.size());
        output.append(buffer.data(), std::min(room, static_cast<std::size_t>(n)));
    }
}

// The child's status once it has ended, killing it at the deadline.
int reap(pid_t child, std::chrono::steady_clock::time_point deadline) {
    constexpr auto Look = std::chrono::milliseconds(5);  // a tool's exit after its output closed
    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child) break;
        if (done < 0 && errno != EINTR) return -1;
        if (left(deadline).count() == 0) {
            ::kill(child, SIGKILL);
            // SIGKILL can't be caught, so this blocking wait is short; it collects the child,
            // which would otherwise stay a zombie.
            while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
            return -1;
        }
        ::usleep(static_cast<useconds_t>(std::chrono::microseconds(Look).count()));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

SpawnAttributes::SpawnAttributes(short flags) {
    posix_spawnattr_init(&attributes_);
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    // Ignored signals and the blocked mask would otherwise pass through exec to the new program.
    posix_spawnattr_setsigdefault(&attributes_, &all);
    posix_spawnattr_setsigmask(&attributes_, &none);
    posix_spawnattr_setflags(&attributes_, static_cast<short>(POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | flags));
}

ChildResult runChild(const std::string& program, const std::vector<std::string>& arguments,
                     std::chrono::milliseconds bound) {
    ChildResult result;
    Pipe output;
    if (!output.open()) return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // The copy on standard output loses the close-on-exec flag, while the pipe's own descriptors
    // close at the exec.
    posix_spawn_file_actions_adddup2(&actions, output.writing(), STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const SpawnAttributes attributes;

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = -1;
    const int failed = ::posix_spawn(&child, program.c_str(), &actions, attributes.get(), argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) return result;

    // Our copy must go before reading: while it is open the pipe never reports its end, and every
    // run would last until the deadline.
    output.closeWriting();
    const auto deadline = std::chrono::steady_clock::now() + bound;
    // The result isn't needed: after a timeout the deadline has passed, and reap kills a child
    // that still runs.
    readOutput(output.reading(), result.output, deadline);
    result.exitCode = reap(child, deadline);
    return result;
}

}  // namespace calward::platform
