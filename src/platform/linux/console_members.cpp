/*
 * Starts a program on each console the kernel lists, apart from the caller's own, and sees these
 * children to their end. start() reads the console names from sysfs and hands them to startOn(),
 * which has startMember() spawn one process per console and keep its pid in members_. awaitAll()
 * polls those pids until all have exited or the round is over, then presses the rest to end in
 * timed steps. A console that fails is logged and skipped, so the others still get their process.
 */
#include "platform/linux/console_members.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/linux/child_process.hpp"
#include "platform/linux/terminal_device.hpp"

extern char** environ;

namespace calward::platform {
namespace {

using namespace std::chrono_literals;

constexpr auto Look = 100ms;           // how often the members are looked at while the round goes on
constexpr auto LastLinesBound = 5s;    // a member's closing lines, once the round has ended
constexpr auto TerminationBound = 2s;  // its terminal given back after SIGTERM

std::string smallSysFile(const char* path) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return {};
    std::array<char, 256> bytes{};
    const ssize_t n = ::read(fd, bytes.data(), bytes.size());
    ::close(fd);
    return n > 0 ? std::string(bytes.data(), static_cast<std::size_t>(n)) : std::string();
}

std::string trimmed(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
    return std::string(text);
}

// The program itself, as it was started.
std::string ownProgram() {
    std::array<char, 4096> path{};
    // readlink() writes no terminating null, so the string is built from the returned length.
    const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
    return n > 0 ? std::string(path.data(), static_cast<std::size_t>(n)) : std::string();
}

// Ours, with TERM as systemd would give that console.
std::vector<std::string> environmentFor(std::string_view console) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        // The "=" is part of the match, so TERMINFO= and the like are passed on.
        if (std::strncmp(*entry, "TERM=", 5) != 0) environment.emplace_back(*entry);
    }
    environment.push_back("TERM=" + std::string(terminalTypeOf(console)));
    return environment;
}

// The pointers lead into the strings' own buffers: `strings` must stay alive and unchanged until
// the spawn is done. The closing null ends the list for argv and envp.
std::vector<char*> pointersTo(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& text : strings) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Reaps members that have exited and drops their pids. waitpid() gives 0 for one still running,
// which stays; ECHILD means there is no such child left to wait for. Since a reaped pid leaves the
// list at once, a later kill() cannot hit a process that was given the same number.
bool anyRunning(std::vector<pid_t>& members) {
    std::erase_if(members, [](pid_t member) {
        int status = 0;
        const pid_t done = ::waitpid(member, &status, WNOHANG);
        return done == member || (done < 0 && errno == ECHILD);
    });
    return !members.empty();
}

void awaitFor(std::vector<pid_t>& members, std::chrono::steady_clock::duration bound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (anyRunning(members) && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(Look);
}

}  // namespace

std::vector<std::string> activeConsoles(std::string_view active, std::string_view foreground) {
    std::vector<std::string> consoles;
    while (!active.empty()) {
        const std::size_t end = std::min(active.find_first_of(" \n"), active.size());
        std::string name(active.substr(0, end));
        active.remove_prefix(std::min(active.size(), end + 1));
        // With active "tty0 ttyS0 tty1\n" and foreground "tty1\n", tty0 becomes tty1, ttyS0
        // follows, and the last tty1 is dropped as a duplicate. An empty foreground leaves tty0
        // out.
        if (name == "tty0") name = trimmed(foreground);
        if (!name.empty() && std::find(consoles.begin(), consoles.end(), name) == consoles.end()) {
            consoles.push_back(std::move(name));
        }
    }
    return consoles;
}

std::string_view terminalTypeOf(std::string_view console) {
    // "tty1" passes, "ttyS0" fails on the S. The size check keeps out a bare "tty", for which
    // all_of() over no characters would be true.
    const bool virtualConsole =
        console.size() > 3 && console.starts_with("tty") &&
        std::all_of(console.begin() + 3, console.end(), [](char c) { return c >= '0' && c <= '9'; });
    return virtualConsole ? "linux" : "vt220";
}

std::string ownConsoleName() {
    for (int stream : {STDOUT_FILENO, STDERR_FILENO, STDIN_FILENO}) {
        std::array<char, 256> name{};
        if (::isatty(stream) != 1 || ::ttyname_r(stream, name.data(), name.size()) != 0) continue;
        std::string_view path = name.data();
        if (path.starts_with("/dev/")) path.remove_prefix(5);
        return std::string(path);
    }
    return {};
}

ConsoleMembers::ConsoleMembers(std::vector<std::string> arguments, std::function<void(std::string_view)> log,
                               std::string program)
    : arguments_(std::move(arguments)), program_(std::move(program)), log_(std::move(log)) {}

ConsoleMembers::~ConsoleMembers() {
    // With the round taken as ended, members still running get only the bounded waits, about nine
    // seconds in all. After an earlier awaitAll() that saw them all exit, this returns at once.
    awaitAll([] { return true; });
}

int ConsoleMembers::start(const std::string& own) {
    return startOn(
        activeConsoles(smallSysFile("/sys/class/tty/console/active"), smallSysFile("/sys/class/tty/tty0/active")), own);
}

int ConsoleMembers::startOn(const std::vector<std::string>& consoles, const std::string& own) {
    int started = 0;
    for (const std::string& console : consoles) {
        // Names are compared without "/dev/", the form ownConsoleName() returns. An empty `own`
        // excludes no console.
        if (console != own && startMember(console)) ++started;
    }
    return started;
}

// In a session of its own, the console on its standard streams, so that it takes the console
// as its controlling terminal where nobody holds it, as calward@NAME.service's process does.
bool ConsoleMembers::startMember(const std::string& console) {
    const std::string device = "/dev/" + console;
    const int fd = openProgramTerminal(device, false, O_RDWR);
    if (fd < 0) {
        log_("the alarm is not shown on " + console + ": " + std::strerror(errno));
        return false;
    }
    std::string program = program_.empty() ? ownProgram() : program_;
    if (program.empty()) program = arguments_.empty() ? std::string() : arguments_.front();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
        posix_spawn_file_actions_adddup2(&actions, fd, stream);
    const SpawnAttributes attributes(POSIX_SPAWN_SETSID);
    // posix_spawn() wants pointers to writable characters, so a copy is lent and arguments_ stays
    // as it is for the next console.
    std::vector<std::string> arguments = arguments_;
    std::vector<std::string> environment = environmentFor(console);
    std::vector<char*> argv = pointersTo(arguments);
    std::vector<char*> envp = pointersTo(environment);
    pid_t member = -1;
    const int failed = ::posix_spawn(&member, program.c_str(), &actions, attributes.get(), argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(fd);
    if (failed != 0) {
        // posix_spawn() returns its error number instead of setting errno.
        log_("the alarm is not shown on " + console + ": " + std::strerror(failed));
        return false;
    }
    members_.push_back(member);
    return true;
}

void ConsoleMembers::awaitAll(const std::function<bool()>& roundEnded) {
    while (anyRunning(members_) && !roundEnded()) std::this_thread::sleep_for(Look);
    // Each wait ends early once no member is left, and the signals after it go only to pids still
    // in the list.
    awaitFor(members_, LastLinesBound);
    for (pid_t member : members_) ::kill(member, SIGTERM);
    awaitFor(members_, TerminationBound);
    for (pid_t member : members_) ::kill(member, SIGKILL);
    awaitFor(members_, TerminationBound);
}

}  // namespace calward::platform
