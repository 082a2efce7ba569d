// The command line: the tail cut into arguments, the mode switch and the override values.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "values/fixed_text.hpp"

namespace calward {

// Blanks and commas separate (a run counts as one); double quotes group and are dropped.
std::vector<std::string> splitCommandTail(std::string_view tail);

// Argument n (1-based) of the platform's command tail; empty beyond the last.
std::string commandArgument(int n);

// Sets at most one of PrintMode, InfoMode, DemoMode from argument 1.
void ReadModeSwitch();

// Where an override marker was found, and the value cut out after it.
struct OverrideValue {
    std::uint8_t argPosition = 0;  // 1..4, 0 when no argument carries the marker
    int valueStart = 0;            // position of the first character after the marker
    FixedText<4> value;            // the four characters after the marker (what follows is ignored), blank-filled
};

// Four characters, each a digit.
bool isFourDigitYear(std::string_view value);

// Looks in arguments 1 to 4 for upperMarker, then lowerMarker, and cuts out the value.
OverrideValue findOverrideValue(std::string_view upperMarker, std::string_view lowerMarker);

}  // namespace calward
