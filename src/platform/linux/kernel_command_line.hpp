// What the kernel command line asks of systemd's status lines on the console, read as systemd
// reads it, so that calward gives them back only where the user wants them.
#pragma once

#include <string>
#include <string_view>

namespace calward::platform {

// False when the command line asks for a quiet console: `quiet`, or a systemd.show_status=
// that is off, error, auto or temporary. The last valid systemd.show_status= wins over quiet.
bool statusOutputWanted(std::string_view commandLine);

// /proc/cmdline, or nothing when it cannot be read.
std::string kernelCommandLine();

}  // namespace calward::platform
