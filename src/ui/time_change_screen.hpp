// The time-change window: 22 x 45, centred, with a shadow.
#pragma once

#include <vector>

#include "ui/screen_definition.hpp"
#include "ui/screen_layer.hpp"
#include "values/date_time.hpp"

namespace calward {

const ScreenDefinition& TimeChangeScreen();

// The current time is shown twice, display-only: "t1" (24 hours) and "t3" (12 hours).
enum class TimeChangeField { CurrentTime = 1, CurrentTime12, NewTime, Exit };

// What it is bound to, in field order.
struct TimeChangeVariables {
    PackedTime CurrentTime{};
    PackedTime CurrentTime12{};
    PackedTime NewTime{};
    std::vector<Binding> bindings() { return {&CurrentTime, &CurrentTime12, &NewTime}; }
};

}  // namespace calward
