#include "platform/platform.hpp"
#include "values/text.hpp"

namespace calward {

// Standard output rather than the terminal, so a redirection to a file or a printer takes it.
void writeConsole(std::string_view text) {
    if (text.empty()) return;
    platform::system().writeStandardOutput(text);
}

}  // namespace calward
