// The notices that tell the user what became of a /L: or /U: override.
#pragma once

namespace calward {

void ShowLowerOverrideNotice();
void ShowUpperOverrideNotice();

}  // namespace calward
