// The real terminal: /dev/tty in raw mode, ANSI output, keys and mouse.
#pragma once

#include "platform/platform.hpp"

namespace calward::platform {

class LinuxTerminal final : public Terminal {
public:
    LinuxTerminal();
    ~LinuxTerminal() override;
    LinuxTerminal(const LinuxTerminal&) = delete;
    LinuxTerminal& operator=(const LinuxTerminal&) = delete;

    bool available() override;
    void present(const Frame& frame) override;
    void leaveFullScreen() override;
    InputEvent readInput(int timeoutMilliseconds) override;
    void setMouseEnabled(bool enabled) override;
};

}  // namespace calward::platform
