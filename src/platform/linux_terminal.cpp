#include "platform/linux_terminal.hpp"

namespace calward::platform {

// Placeholder until the terminal backend lands: behaves as "no terminal".
LinuxTerminal::LinuxTerminal() = default;
LinuxTerminal::~LinuxTerminal() = default;
bool LinuxTerminal::available() { return false; }
void LinuxTerminal::present(const Frame&) {}
void LinuxTerminal::leaveFullScreen() {}
InputEvent LinuxTerminal::readInput(int) { return {InputEvent::Kind::Closed}; }
void LinuxTerminal::setMouseEnabled(bool) {}

}  // namespace calward::platform
