// A multiplexer's server, which lives on after the client that started it with calward in its
// window, ended by the test however it ends; and the folder for its sockets.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/vterm_harness.hpp"

namespace calward::e2e {

// A directory of the test's own (mode 0700, as GNU screen wants its sockets' to be), removed
// with everything in it.
struct TemporaryDirectory {
    std::string path;
    TemporaryDirectory() {
        std::string pattern = "/tmp/calward-e2e-XXXXXX";
        if (::mkdtemp(pattern.data()) != nullptr) path = pattern;
    }
    ~TemporaryDirectory() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
};

// A process as /proc shows it: its state, its parent and when it started (which tells a PID
// used again from the process that had it).
struct ProcessState {
    char state = 0;
    pid_t parent = 0;
    unsigned long long started = 0;
};

inline std::optional<ProcessState> processState(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    if (!std::getline(file, stat)) return std::nullopt;
    // The fields after the command name, which is in parentheses and may hold anything.
    const std::size_t name = stat.rfind(')');
    if (name == std::string::npos) return std::nullopt;
    std::istringstream fields(stat.substr(name + 1));
    ProcessState seen;
    fields >> seen.state >> seen.parent;
    constexpr int FieldsBeforeStartTime = 17;  // from the process group to the nice value
    std::string skipped;
    for (int i = 0; i < FieldsBeforeStartTime; ++i) fields >> skipped;
    fields >> seen.started;
    if (!fields) return std::nullopt;
    return seen;
}

// The multiplexer's server leaves the client in the Session and lives on after it, with
// calward in its window: ended here however the test ends, by the multiplexer's own command
// and then, for whatever is still there, by PID.
class MultiplexerServer {
public:
    MultiplexerServer(std::string program, std::vector<std::string> quit, std::vector<std::string> environment)
        : program_(std::move(program)), quit_(std::move(quit)), environment_(std::move(environment)) {}
    MultiplexerServer(const MultiplexerServer&) = delete;
    MultiplexerServer& operator=(const MultiplexerServer&) = delete;
    ~MultiplexerServer() {
        runQuit();
        for (const Known& process : known_) end(process);
    }
    // calward in the window, and the server whose child it is.
    void holds(pid_t calward) {
        const std::optional<ProcessState> state = processState(calward);
        if (!state) return;
        known_.push_back({calward, state->started});
        if (const std::optional<ProcessState> server = processState(state->parent)) {
            known_.push_back({state->parent, server->started});
        }
    }

private:
    struct Known {
        pid_t pid;
        unsigned long long started;
    };
    static bool alive(const Known& process) {
        const std::optional<ProcessState> state = processState(process.pid);
        return state && state->started == process.started && state->state != 'Z';
    }
    static bool goneWithin(const Known& process, std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (alive(process)) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }
    static void end(const Known& process) {
        constexpr auto Grace = std::chrono::seconds(3);
        if (goneWithin(process, Grace)) return;
        ::kill(process.pid, SIGTERM);
        if (goneWithin(process, Grace)) return;
        ::kill(process.pid, SIGKILL);
        EXPECT_TRUE(goneWithin(process, Grace)) << "process " << process.pid << " outlived SIGKILL";
    }
    void runQuit() const {
        std::vector<char*> argv{const_cast<char*>(program_.c_str())};
        for (const std::string& a : quit_) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (const std::string& e : environment_) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        const pid_t child = ::fork();
        if (child == 0) {
            const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
            for (int fd : {0, 1, 2}) ::dup2(null, fd);
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
        if (child < 0) {
            ADD_FAILURE() << "fork for " << program_ << "'s quit: " << std::strerror(errno);
            return;
        }
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }

    std::string program_;
    std::vector<std::string> quit_;
    std::vector<std::string> environment_;
    std::vector<Known> known_;
};

// The PID the window's shell wrote to `pidFile` before it became calward, once it is there (0
// when it never came); the server then ends calward and itself however the test ends.
inline pid_t calwardInWindow(Session& s, const std::string& pidFile, MultiplexerServer& server) {
    pid_t calward = 0;
    EXPECT_TRUE(s.waitUntil(
        [&] {
            std::ifstream(pidFile) >> calward;
            return calward > 0;
        },
        "calward started in the window"));
    if (calward > 0) server.holds(calward);
    return calward;
}

}  // namespace calward::e2e
