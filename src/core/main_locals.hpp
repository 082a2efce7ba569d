// The variables of Main that its local routines share.
#pragma once

#include <cstdint>

#include "values/fixed_text.hpp"

namespace calward {

struct MainLocals {
    FixedText<35> MouseNotice;          // bound to the notice field of the main screen
    std::uint8_t LowerArgPosition = 0;  // argument (1..4) carrying /L:, 0 when none
    std::uint8_t UpperArgPosition = 0;  // the same for /U:
    int ValueStart = 0;                 // first character after the marker in that argument
};

}  // namespace calward
