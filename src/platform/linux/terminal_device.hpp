// Finding the program's own terminal: the named device (/dev/tty), or, with no controlling
// terminal (started from an init script), the terminal on standard input, output or error.
#pragma once

#include <termios.h>

#include <string>

namespace calward::platform {

// A close-on-exec descriptor on a terminal opened with `access` (O_RDWR, O_WRONLY), never
// becoming our controlling terminal; -1 when there is none.
int openProgramTerminal(const std::string& device, bool orStandardStreams, int access);

// At boot the service manager hands us the console for output only, so that a login already
// on it is never waited for, hung up or taken over. Where nobody holds it (early in the boot)
// it becomes our controlling terminal, as the console's tones need; otherwise nothing changes.
void takeConsoleIfFree();

// As the program ends: the kernel hangs up a console whose session leader ends, and what its
// line has not sent by then is lost (a serial console's last lines). Waits while the line takes
// it; a line that takes nothing for a while, or a pseudo terminal (never hung up so), is not
// waited for.
void drainOwnConsole();

// Whether the terminal is our controlling terminal, whose keys can signal us.
bool isControllingTerminal(int fd);

// The speed of the terminal's line in baud when it is a serial line: a serial port (one the
// serial drivers answer for) or a terminal set below the 38400 that pseudo terminals and
// consoles report, as getty sets a slow line; 0 for anything else.
int serialLineBaud(int fd);

// The same line settings (flags and control characters; the speeds are not ours to change).
// Async-signal-safe.
bool sameLineSettings(const struct termios& a, const struct termios& b);

}  // namespace calward::platform
