/*
 * Gives the program its surroundings: command tail, environment, standard streams, exit code and
 * system log. The codeset is taken from the locale once, at construction, and decides how text for
 * standard output is converted; control sequences and standard error go out as given. Output
 * errors are not reported to the caller.
 */
#include "platform/linux_system.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/cp437.hpp"
#include "platform/terminal_profile.hpp"

namespace calward::platform {
namespace {
void writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return;  // output is not verified: a closed or full target goes unnoticed
        }
        // write() may take only part of the bytes; the loop goes on with the rest.
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

}  // namespace

bool localeIsCodePage437(std::string_view locale) { return codesetOfLocale(locale) == Codeset::CodePage437; }

LinuxSystem::LinuxSystem(std::string commandTail, std::optional<int> alarmTimeoutSeconds, std::string logSocket)
    : commandTail_(std::move(commandTail)),
      alarmTimeoutSeconds_(alarmTimeoutSeconds),
      logSocket_(std::move(logSocket)),
      codeset_(codesetOfLocale(currentLocale())) {}

OsVersion LinuxSystem::osVersion() {
    // Linux offers every service the program needs; report a version that has them all.
    return {7, 10};
}

std::string LinuxSystem::commandTail() { return commandTail_; }

std::string LinuxSystem::environment(std::string_view name) {
    // getenv() needs a terminated string, which a string_view does not promise, hence the copy. An
    // unset variable and an empty one both come back as an empty string.
    const char* value = std::getenv(std::string(name).c_str());
    return value == nullptr ? std::string() : std::string(value);
}

void LinuxSystem::writeStandardOutput(std::string_view bytes) {
    // The bytes are taken as code page 437, so a locale that uses it gets them unchanged and any
    // other gets them through consoleText().
    if (codeset_ == Codeset::CodePage437) {
        writeAll(STDOUT_FILENO, bytes);
    } else {
        writeAll(STDOUT_FILENO, consoleText(bytes, codeset_));
    }
}

bool LinuxSystem::standardOutputIsTerminal() { return ::isatty(STDOUT_FILENO) == 1; }

ConsoleStyle LinuxSystem::standardOutputStyle() {
    // The terminal check comes first, so output sent to a file or pipe is plain whatever the
    // environment says about the terminal.
    if (!standardOutputIsTerminal()) return ConsoleStyle::Plain;
    const TerminalProfile profile = detectProfile(currentProfileEnvironment(STDOUT_FILENO));
    // A terminal that cannot address the cursor is treated as plain too, even if its profile has
    // colours.
    if (!profile.cursorAddressing) return ConsoleStyle::Plain;
    return profile.colours == ColourModel::Vt100 ? ConsoleStyle::Monochrome : ConsoleStyle::Colour;
}

void LinuxSystem::writeStandardOutputControl(std::string_view sequence) { writeAll(STDOUT_FILENO, sequence); }

void LinuxSystem::writeStandardError(std::string_view text) { writeAll(STDERR_FILENO, text); }

// Only stored: the process does not end here, and a later call replaces the value.
void LinuxSystem::setExitCode(int code) { exitCode_ = code; }

void LinuxSystem::writeSystemLog(LogPriority priority, std::string_view text) {
    sendSystemLogLine(logSocket_.c_str(), priority, text);
}

}  // namespace calward::platform
