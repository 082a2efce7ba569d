// Where a declared window stands on the 80 x 25 screen, and the area its opening saves.
#pragma once

#include "ui/screen_definition.hpp"

namespace calward {

// 1-based top-left cell and size; may reach past the screen edge (drawing clips).
struct WindowArea {
    int top = 1;
    int left = 1;
    int rows = 25;
    int columns = 80;
    friend bool operator==(const WindowArea&, const WindowArea&) = default;
};

WindowArea placeWindow(const ScreenDefinition& definition);
// The window and its shadow (one row below, one column right), clipped to the screen.
WindowArea savedArea(const WindowArea& window, bool shadow);

}  // namespace calward
