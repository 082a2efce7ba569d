// A console served by one calward at a time: an exclusive lock on the console's own device.
// Only a process that can open the device can hold it, and it goes with its holder's last
// descriptor, so a run that ended, crashed or was killed never holds a console; no file
// anywhere else (a folder in /run, a lock file) has a say in it. For root only a holder that
// runs as root counts: what a local user holds changes nothing root calward does.
#pragma once

#include <string>

namespace calward::platform {

// The device a terminal descriptor stands for ("/dev/ttyS0", "/dev/pts/3"), whatever node it was
// opened by (/dev/tty, /dev/console, /dev/tty0): every calward takes a console by the same node.
// Empty when the kernel does not say or /dev holds no such node.
std::string terminalDevicePath(int fd);

// "ttyS0" for "/dev/ttyS0": the console's name in lines and the log.
std::string consoleNameOf(const std::string& device);

class ConsoleHold {
public:
    enum class State {
        Taken,          // this process serves the console
        HeldByAnother,  // another process serves it
        Unusable,       // cannot be opened, is no terminal: error() says why
    };

    ConsoleHold() = default;
    // Opened (without waiting for a carrier) and taken at once where it is free.
    explicit ConsoleHold(const std::string& device);
    ~ConsoleHold();
    ConsoleHold(ConsoleHold&& other) noexcept;
    ConsoleHold& operator=(ConsoleHold&& other) noexcept;
    ConsoleHold(const ConsoleHold&) = delete;
    ConsoleHold& operator=(const ConsoleHold&) = delete;

    State state() const { return state_; }
    int error() const { return error_; }
    const std::string& device() const { return device_; }
    // Waits until whoever holds it lets go; true once it is taken.
    bool wait();
    // Who holds it, for a line: "calward (pid 412)", "another process" where the kernel does not say.
    std::string holder() const;

private:
    void release();
    std::string holderPid() const;
    bool heldByRoot() const;

    int fd_ = -1;
    State state_ = State::Unusable;
    int error_ = 0;
    std::string device_;
};

}  // namespace calward::platform
