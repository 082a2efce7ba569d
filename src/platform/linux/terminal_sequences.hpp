// The fixed control sequences that take a terminal into full-screen mode and give it back,
// shared by the terminal and its signal handlers (which may send nothing they build).
#pragma once

#include <string_view>

#include "platform/control_sequences.hpp"

namespace calward::platform {

inline constexpr std::string_view MouseOnSequence = sequences::MouseOn;
inline constexpr std::string_view MouseOffSequence = sequences::MouseOff;
inline constexpr std::string_view EnterFullScreenSequence = sequences::EnterFullScreen;
inline constexpr std::string_view LeaveFullScreenSequence = sequences::LeaveFullScreen;
inline constexpr std::string_view CancelSequence = sequences::Cancel;

}  // namespace calward::platform
