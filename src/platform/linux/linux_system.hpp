// The Linux machine's operating-system services: version, command tail, environment, output.
#pragma once

#include <optional>
#include <string>

#include "platform/linux/boot_console.hpp"
#include "platform/linux/machine_log.hpp"
#include "platform/locale_codeset.hpp"
#include "platform/platform.hpp"

namespace calward::platform {

class LinuxSystem final : public System {
public:
    // atBoot: the console is taken from the splash and status lines when the alarm needs it.
    explicit LinuxSystem(std::string commandTail, std::optional<int> alarmTimeoutSeconds = std::nullopt,
                         LogSockets logSockets = LogSockets::machine(),  // none: no system log
                         bool atBoot = false);
    OsVersion osVersion() override;
    std::string commandTail() override;
    std::string environment(std::string_view name) override;
    void writeStandardOutput(std::string_view bytes) override;
    Codeset standardOutputCodeset() override { return codeset_; }
    void writeStandardOutputInCodeset(std::string_view bytes) override { writeStandardOutputBytes(bytes); }
    bool standardOutputIsTerminal() override;
    ConsoleStyle standardOutputStyle() override;
    void writeStandardOutputControl(std::string_view sequence) override;
    void writeStandardError(std::string_view text) override;
    void setExitCode(int code) override;
    std::optional<int> alarmTimeoutSeconds() override { return alarmTimeoutSeconds_; }
    void writeSystemLog(LogPriority priority, std::string_view text) override;
    void takeConsole() override { bootConsole_.take(); }
    // Once the terminal is given back: the splash and status lines are the boot's again.
    void giveConsoleBack() { bootConsole_.giveBack(); }
    // Another console of a round answered: what the run writes to its console (standard output
    // and error, where they are this process's console) goes there; -1 gives them back.
    void followConsole(int fd, ConsoleStyle style, bool output, bool error);
    void writeLogEntry(const LogEntry& entry) override;
    bool atBoot() override { return guardsTheBoot_; }
    // --boot was given, in a rehearsal too: the run is the boot's guard, whose console may be
    // watched by nobody.
    void guardTheBoot() { guardsTheBoot_ = true; }
    int exitCode() const { return exitCode_; }

    // A write to standard output failed (a full disk, a reader gone): said once on standard
    // error, and the run cannot end with success. Returns the code to exit with.
    int finishRun();

private:
    bool writeStandardOutputBytes(std::string_view bytes);

    std::string commandTail_;
    std::optional<int> alarmTimeoutSeconds_;
    LogSockets logSockets_;
    int exitCode_ = 0;
    int standardOutputError_ = 0;      // errno of the first failed write; later writes are dropped
    Codeset codeset_ = Codeset::Utf8;  // console text is written in the locale's set
    std::optional<ConsoleStyle> standardOutputStyle_;
    BootConsole bootConsole_;
    int outputFd_;  // standard output, or the console it follows
    int errorFd_;
    std::optional<ConsoleStyle> followedStyle_;
    bool guardsTheBoot_ = false;
};

}  // namespace calward::platform
