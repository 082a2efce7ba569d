// The consoles the kernel writes to, for a round that shows the alarm on each of them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace calward::platform {

// The consoles of /sys/class/tty/console/active ("tty0 ttyS0"), named as their devices are:
// tty0 stands for the virtual console in the foreground (`foreground`, "tty1"). Each once.
std::vector<std::string> activeConsoles(std::string_view active, std::string_view foreground);

// The kernel's consoles now, as device paths ("/dev/tty1", "/dev/ttyS0").
std::vector<std::string> kernelConsoleDevices();

// The terminal type systemd gives a console: a virtual console is "linux", anything else a
// VT220 until told otherwise.
std::string_view terminalTypeOf(std::string_view console);

}  // namespace calward::platform
