/*
 * Turns the kernel's list of consoles into device paths and picks a terminal type for a console by
 * its name. Two small sysfs files are read, one with the list and one with the foreground console,
 * and the text is split and resolved without touching the system. A file that can't be read counts
 * as empty text, so its names simply go missing.
 */
#include "platform/linux/active_consoles.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>

namespace calward::platform {
namespace {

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

}  // namespace

std::vector<std::string> activeConsoles(std::string_view active, std::string_view foreground) {
    std::vector<std::string> consoles;
    while (!active.empty()) {
        const std::size_t end = std::min(active.find_first_of(" \n"), active.size());
        std::string name(active.substr(0, end));
        // Takes the separator along with the name; the clamp covers a last name with none after
        // it.
        active.remove_prefix(std::min(active.size(), end + 1));
        if (name == "tty0") name = trimmed(foreground);
        // An empty name comes from doubled separators or an unknown foreground. With "tty0 tty1"
        // and foreground "tty1", both words become tty1 and one is kept.
        if (!name.empty() && std::find(consoles.begin(), consoles.end(), name) == consoles.end()) {
            consoles.push_back(std::move(name));
        }
    }
    return consoles;
}

std::vector<std::string> kernelConsoleDevices() {
    std::vector<std::string> devices;
    for (const std::string& name : activeConsoles(smallSysFile("/sys/class/tty/console/active"),
                                                  smallSysFile("/sys/class/tty/tty0/active"))) {
        // A kernel name is a device's name, never a path of its own.
        if (name.find("..") == std::string::npos) devices.push_back("/dev/" + name);
    }
    return devices;
}

std::string_view terminalTypeOf(std::string_view console) {
    if (console.starts_with("/dev/")) console.remove_prefix(5);
    // The size check matters because all_of is true for an empty range: plain "tty" would pass as
    // virtual. "tty1" passes, "ttyS0" fails at the S.
    const bool virtualConsole =
        console.size() > 3 && console.starts_with("tty") &&
        std::all_of(console.begin() + 3, console.end(), [](char c) { return c >= '0' && c <= '9'; });
    return virtualConsole ? "linux" : "vt220";
}

}  // namespace calward::platform
