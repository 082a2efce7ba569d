// The three dialogs: a question with two buttons, and a message (57 or 77 columns) with an
// Ok button or a timed pause. Each restores the screen, last key and colour map it found.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace calward {

// 1 for the left button, 0 for the right. defaultButton 1 focuses the left button, any other the right.
std::uint8_t askQuestion(std::string message, bool usePreparedLines, std::optional<std::string> title = std::nullopt,
                         std::optional<std::string> leftCaption = std::nullopt,
                         std::optional<std::string> rightCaption = std::nullopt, int defaultButton = 1);

// 1 when ended by the button or a key, 0 when the pause ran out. pauseSeconds 0: no pause.
std::uint8_t showMessage(std::string message, bool usePreparedLines, std::optional<std::string> title = std::nullopt,
                         int pauseSeconds = 0);
std::uint8_t showWideMessage(std::string message, std::optional<std::string> title = std::nullopt,
                             int pauseSeconds = 0);

// The three message rows of a dialog, each centred in width (51 or 72) characters.
std::array<std::string, 3> wrapMessage(std::string_view message, int width);

}  // namespace calward
