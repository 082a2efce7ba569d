// The Lower and Upper Year Limits: the /L: and /U: values judged, the limits settled.
#pragma once

#include "core/main_locals.hpp"

namespace calward {

// Cut out the override value and judge it; lower always before upper.
void ReadLowerOverride(MainLocals& locals);
void ReadUpperOverride(MainLocals& locals);

// Whether the /L: value was accepted.
bool lowerOverrideInEffect();
// Whether the /U: value was accepted (InEffect or InEffectThisYear).
bool upperOverrideInEffect();

}  // namespace calward
