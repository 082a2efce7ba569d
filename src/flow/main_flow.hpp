// Main: the whole life of the program after start-up.
#pragma once

namespace calward {

void Main();

}  // namespace calward
