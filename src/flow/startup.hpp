// Start-up: the version check, InitializeProgram and StartProgram, in that order.
#pragma once

namespace calward {

void InitializeProgram();
void StartProgram();
// The whole run on the installed platform; the exit code is left with the platform.
void runProgram();

}  // namespace calward
