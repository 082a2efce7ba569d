#include "platform/linux/linux_system.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/cp437.hpp"
#include "platform/linux/bounded_write.hpp"
#include "platform/linux/process_environment.hpp"
#include "platform/terminal_profile.hpp"

namespace calward::platform {
namespace {
// 0, or the errno of the write that failed. Output dropped at the console's bound is no
// failure of the stream: the bound ends the run and says so itself.
int writeStream(int fd, std::string_view bytes) {
    // A round's other console is dropped alone when it stops taking output.
    const CutNoted noted = fd <= STDERR_FILENO ? CutNoted::ForTheProcess : CutNoted::ByTheCaller;
    return writeBounded(fd, bytes, noted) == WriteOutcome::Failed ? errno : 0;
}

}  // namespace

LinuxSystem::LinuxSystem(std::string commandTail, std::optional<int> alarmTimeoutSeconds, LogSockets logSockets,
                         bool atBoot)
    : commandTail_(std::move(commandTail)),
      alarmTimeoutSeconds_(alarmTimeoutSeconds),
      logSockets_(std::move(logSockets)),
      codeset_(codesetOfLocale(currentLocale())),
      bootConsole_(atBoot),
      outputFd_(STDOUT_FILENO),
      errorFd_(STDERR_FILENO) {}

OsVersion LinuxSystem::osVersion() {
    // Linux offers every service the program needs; report a version that has them all.
    return {7, 10};
}

// In the program's own code page, as every text it shows: "/L:éé" is told back as typed.
std::string LinuxSystem::commandTail() { return localeTextToCp437(commandTail_, codeset_); }

std::string LinuxSystem::environment(std::string_view name) {
    // The copy supplies the terminating zero getenv needs and a view may lack. An unset variable
    // and an empty one both come back as an empty string.
    const char* value = std::getenv(std::string(name).c_str());
    return value == nullptr ? std::string() : std::string(value);
}

// After a failure nothing more is written: the rest would read as if it followed on.
bool LinuxSystem::writeStandardOutputBytes(std::string_view bytes) {
    if (standardOutputError_ != 0) return false;
    // A console of the round that went away is the round's to drop, no fault of standard output.
    if (outputFd_ != STDOUT_FILENO) return writeStream(outputFd_, bytes) == 0;
    standardOutputError_ = writeStream(outputFd_, bytes);
    return standardOutputError_ == 0;
}

void LinuxSystem::writeStandardOutput(std::string_view bytes) {
    // The result can be dropped here because the error stays in standardOutputError_ for
    // finishRun.
    writeStandardOutputBytes(consoleText(bytes, codeset_));
}

bool LinuxSystem::standardOutputIsTerminal() { return ::isatty(outputFd_) == 1; }

// Settled at the first ask: standard output stays what it was opened on.
ConsoleStyle LinuxSystem::standardOutputStyle() {
    if (outputFd_ != STDOUT_FILENO && followedStyle_) return *followedStyle_;
    if (!standardOutputStyle_) {
        standardOutputStyle_ = standardOutputIsTerminal()
                                   ? consoleStyleOf(detectProfile(currentProfileEnvironment(STDOUT_FILENO)))
                                   : ConsoleStyle::Plain;
    }
    return *standardOutputStyle_;
}

// Passes by consoleText, so the sequence goes out byte for byte.
void LinuxSystem::writeStandardOutputControl(std::string_view sequence) { writeStandardOutputBytes(sequence); }

void LinuxSystem::writeStandardError(std::string_view text) { writeStream(errorFd_, text); }

void LinuxSystem::followConsole(int fd, ConsoleStyle style, bool output, bool error) {
    followedStyle_ = style;
    if (output) outputFd_ = fd < 0 ? STDOUT_FILENO : fd;
    if (error) errorFd_ = fd < 0 ? STDERR_FILENO : fd;
}

void LinuxSystem::setExitCode(int code) { exitCode_ = code; }

void LinuxSystem::writeSystemLog(LogPriority priority, std::string_view text) {
    writeLogEntry({.priority = priority, .message = text, .messageId = {}, .fields = {}});
}

void LinuxSystem::writeLogEntry(const LogEntry& entry) { writeMachineLog(logSockets_, entry); }

int LinuxSystem::finishRun() {
    if (standardOutputError_ == 0) return exitCode_;
    std::string line = "calward: standard output could not be written (";
    line.append(std::strerror(standardOutputError_)).append("); what was sent there is incomplete\n");
    writeStream(errorFd_, line);
    return exitCode_ != 0 ? exitCode_ : 1;
}

}  // namespace calward::platform
