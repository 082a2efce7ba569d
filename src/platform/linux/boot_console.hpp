// The console at boot: taken from the splash and from systemd's status lines only when the
// alarm needs it, and given back as it was found, whatever the run's end.
#pragma once

namespace calward::platform {

class LinuxConsoleRound;

class BootConsole {
public:
    // Disabled, it does nothing: outside the boot the console belongs to whoever runs calward.
    explicit BootConsole(bool enabled) : enabled_(enabled) {}
    ~BootConsole() { giveBack(); }
    BootConsole(const BootConsole&) = delete;
    BootConsole& operator=(const BootConsole&) = delete;

    // Just before the alarm: status lines held, a splash told to quit. Once per run. The
    // members of a round hold the status lines together: what the first found stands.
    void take(LinuxConsoleRound* round = nullptr);
    // As soon as the console is released; again does nothing. A member of a round that is
    // not its last leaves the status lines held for the others.
    void giveBack(bool lastOfRound = true);

private:
    bool enabled_;
    bool taken_ = false;
};

// Async-signal-safe: what giveBack() would do, for a signal that ends the program (the round
// left, the status lines given back only by its last member).
void giveBootConsoleBackFromSignal();

}  // namespace calward::platform
