#include "platform/linux/console_hold.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <string_view>
#include <utility>

namespace calward::platform {
namespace {

constexpr std::string_view DevicePrefix = "/dev/";
// Unix 98 pseudo terminal slaves, which sysfs does not list: minors count on across the majors.
constexpr unsigned int FirstPtyMajor = 136;
constexpr unsigned int LastPtyMajor = 143;
constexpr unsigned int PtyMinors = 256;

std::string smallFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return {};
    std::string text;
    std::array<char, 4096> bytes{};
    for (;;) {
        const ssize_t n = ::read(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(bytes.data(), static_cast<std::size_t>(n));
    }
    ::close(fd);
    return text;
}

// The kernel's name for a character device: DEVNAME in its uevent, or a pseudo terminal's number.
std::string kernelName(dev_t device) {
    const std::string uevent =
        smallFile("/sys/dev/char/" + std::to_string(major(device)) + ":" + std::to_string(minor(device)) + "/uevent");
    constexpr std::string_view Key = "DEVNAME=";
    const std::size_t at = uevent.find(Key);
    if (at != std::string::npos && (at == 0 || uevent[at - 1] == '\n')) {
        const std::size_t start = at + Key.size();
        return uevent.substr(start, uevent.find('\n', start) - start);
    }
    if (major(device) >= FirstPtyMajor && major(device) <= LastPtyMajor) {
        return "pts/" + std::to_string((major(device) - FirstPtyMajor) * PtyMinors + minor(device));
    }
    return {};
}

bool nodeIs(const std::string& path, dev_t device) {
    struct stat node {};
    return ::stat(path.c_str(), &node) == 0 && S_ISCHR(node.st_mode) && node.st_rdev == device;
}

}  // namespace

std::string terminalDevicePath(int fd) {
    unsigned int encoded = 0;
    dev_t device = 0;
    if (::ioctl(fd, TIOCGDEV, &encoded) == 0) {
        device = static_cast<dev_t>(encoded);
    } else {
        struct stat node {};
        if (::fstat(fd, &node) != 0 || !S_ISCHR(node.st_mode)) return {};
        device = node.st_rdev;
    }
    const std::string name = kernelName(device);
    if (!name.empty() && name.find("..") == std::string::npos) {
        const std::string path = std::string(DevicePrefix) + name;
        if (nodeIs(path, device)) return path;
    }
    std::array<char, 256> path{};
    if (::ttyname_r(fd, path.data(), path.size()) == 0 && std::string_view(path.data()) != "/dev/tty" &&
        nodeIs(path.data(), device)) {
        return path.data();
    }
    return {};
}

std::string consoleNameOf(const std::string& device) {
    std::string_view name = device;
    if (name.starts_with(DevicePrefix)) name.remove_prefix(DevicePrefix.size());
    return std::string(name);
}

// Without waiting: a serial line without carrier, or a FIFO put in the device's place, would
// hold open() for good. Only a terminal is a console.
ConsoleHold::ConsoleHold(const std::string& device) : device_(device) {
    fd_ = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0) {
        error_ = errno;
        return;
    }
    struct stat node {};
    if (::fstat(fd_, &node) != 0 || !S_ISCHR(node.st_mode) || ::isatty(fd_) != 1) {
        error_ = ENOTTY;
        release();
        return;
    }
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
        state_ = State::Taken;
    } else if (errno == EWOULDBLOCK) {
        // Root serves a console whatever a process of somebody else's holds on it: a user who
        // can open a terminal must not keep the boot's guard off it.
        state_ = ::geteuid() == 0 && !heldByRoot() ? State::Taken : State::HeldByAnother;
    } else {
        // A device that takes no locks is served as it was before there were any.
        state_ = State::Taken;
    }
}

ConsoleHold::~ConsoleHold() { release(); }

ConsoleHold::ConsoleHold(ConsoleHold&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      state_(std::exchange(other.state_, State::Unusable)),
      error_(other.error_),
      device_(std::move(other.device_)) {}

ConsoleHold& ConsoleHold::operator=(ConsoleHold&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = std::exchange(other.fd_, -1);
        state_ = std::exchange(other.state_, State::Unusable);
        error_ = other.error_;
        device_ = std::move(other.device_);
    }
    return *this;
}

void ConsoleHold::release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool ConsoleHold::wait() {
    if (state_ != State::HeldByAnother) return state_ == State::Taken;
    while (::flock(fd_, LOCK_EX) != 0) {
        if (errno != EINTR) return false;
    }
    state_ = State::Taken;
    return true;
}

// The kernel's table of locks names the holder of a lock on the device's node by its process.
std::string ConsoleHold::holderPid() const {
    struct stat node {};
    if (fd_ < 0 || ::fstat(fd_, &node) != 0) return {};
    std::array<char, 64> key{};
    std::snprintf(key.data(), key.size(), " %02x:%02x:%llu ", major(node.st_dev), minor(node.st_dev),
                  static_cast<unsigned long long>(node.st_ino));
    const std::string locks = smallFile("/proc/locks");
    std::string_view rest = locks;
    while (!rest.empty()) {
        const std::string_view line = rest.substr(0, rest.find('\n'));
        rest.remove_prefix(std::min(rest.size(), line.size() + 1));
        // "1: FLOCK  ADVISORY  WRITE 412 00:05:85 0 EOF"; a waiter's line has "->".
        const std::size_t at = line.find(key.data());
        if (at == std::string_view::npos || line.find("->") != std::string_view::npos) continue;
        const std::size_t pidStart = line.rfind(' ', at - 1);
        if (pidStart == std::string_view::npos) continue;
        const std::string pid(line.substr(pidStart + 1, at - pidStart - 1));
        if (pid.empty() || pid == "0" || pid.find_first_not_of("0123456789") != std::string::npos) continue;
        return pid;
    }
    return {};
}

std::string ConsoleHold::holder() const {
    const std::string pid = holderPid();
    if (pid.empty()) return "another process";
    std::string name = smallFile("/proc/" + pid + "/comm");
    while (!name.empty() && name.back() == '\n') name.pop_back();
    return (name.empty() ? "process" : name) + " (pid " + pid + ")";
}

// A holder that cannot be seen (another user's, behind ProtectProc=) is not root's.
bool ConsoleHold::heldByRoot() const {
    const std::string pid = holderPid();
    struct stat process {};
    return !pid.empty() && ::stat(("/proc/" + pid).c_str(), &process) == 0 && process.st_uid == 0;
}

}  // namespace calward::platform
