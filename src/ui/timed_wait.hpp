// A wait for a keystroke with a time limit, for dialogs that close by themselves.
#pragma once

namespace calward {

// Blocks until a keystroke is waiting (true; it stays waiting for waitKey) or the time has
// passed (false). With no terminal left nothing can arrive: true, and waitKey gives Escape.
bool waitKeyFor(int milliseconds);

}  // namespace calward
