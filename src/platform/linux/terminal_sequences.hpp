// The fixed control sequences that take a terminal into full-screen mode and give it back,
// shared by the terminal and its signal handlers (which may send nothing they build).
#pragma once

#include <string_view>

namespace calward::platform {

inline constexpr std::string_view MouseOnSequence = "\x1b[?1000h\x1b[?1006h";
inline constexpr std::string_view MouseOffSequence = "\x1b[?1006l\x1b[?1000l";
inline constexpr std::string_view EnterFullScreenSequence = "\x1b[?1049h\x1b[?7l\x1b[?25l";
// SGR reset, autowrap on, cursor shown; the screen is cleared before the main screen comes
// back, so that a terminal without an alternate screen (the Linux console) is left clean.
inline constexpr std::string_view LeaveFullScreenSequence = "\x1b(B\x1b[0m\x1b[?7h\x1b[?25h\x1b[2J\x1b[H\x1b[?1049l";
// CAN ends whatever sequence a write cut short left open.
inline constexpr std::string_view CancelSequence = "\x18";

}  // namespace calward::platform
