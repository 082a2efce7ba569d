// The boot's other consoles: every console the kernel writes to gets a calward of its own
// for the round, started as calward@NAME.service would start it.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace calward::platform {

// The consoles of /sys/class/tty/console/active ("tty0 ttyS0"), named as their devices are:
// tty0 stands for the virtual console in the foreground (`foreground`, "tty1"). Each once.
std::vector<std::string> activeConsoles(std::string_view active, std::string_view foreground);

// The terminal type systemd gives a console: a virtual console is "linux", anything else a
// VT220 until told otherwise.
std::string_view terminalTypeOf(std::string_view console);

// This process's console ("tty1"): the terminal on standard output, error or input; empty
// when there is none.
std::string ownConsoleName();

class ConsoleMembers {
public:
    // `arguments` start each member (argv without the option that asks for every console);
    // `log` takes one line for each console that cannot be opened. The members run `program`,
    // this program itself when empty.
    ConsoleMembers(std::vector<std::string> arguments, std::function<void(std::string_view)> log,
                   std::string program = {});
    ~ConsoleMembers();
    ConsoleMembers(const ConsoleMembers&) = delete;
    ConsoleMembers& operator=(const ConsoleMembers&) = delete;

    // A member on each active console but `own`; how many were started.
    int start(const std::string& own);
    // The same over the consoles named ("ttyS0").
    int startOn(const std::vector<std::string>& consoles, const std::string& own);
    // Waits for the members as this process ends. Once `roundEnded` says so, each is given a
    // few seconds to finish its lines, then ended: a console that takes no output holds nobody.
    void awaitAll(const std::function<bool()>& roundEnded);

private:
    bool startMember(const std::string& console);

    std::vector<std::string> arguments_;
    std::string program_;
    std::function<void(std::string_view)> log_;
    std::vector<pid_t> members_;
};

}  // namespace calward::platform
