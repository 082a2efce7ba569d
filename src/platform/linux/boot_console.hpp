// The console at boot: taken from the splash and from systemd's status lines only when the
// alarm needs it, and given back as it was found, whatever the run's end.
#pragma once

namespace calward::platform {

class BootConsole {
public:
    // Disabled, it does nothing: outside the boot the console belongs to whoever runs calward.
    explicit BootConsole(bool enabled) : enabled_(enabled) {}
    ~BootConsole() { giveBack(); }
    BootConsole(const BootConsole&) = delete;
    BootConsole& operator=(const BootConsole&) = delete;

    // Just before the alarm: status lines held, a splash told to quit. Once per run.
    void take();
    // As soon as the console is released; again does nothing.
    void giveBack();

private:
    bool enabled_;
    bool taken_ = false;
};

// Async-signal-safe: what giveBack() would do, for a signal that ends the program.
void giveBootConsoleBackFromSignal();

}  // namespace calward::platform
