/*
 * Turns a declared window's size and placement into a 1-based position that may overhang the
 * screen, and works out the clipped block of cells, shadow included, that opening it has to save.
 */
#include "ui/screen_placement.hpp"

#include <algorithm>

#include "platform/platform.hpp"

namespace calward {

WindowArea placeWindow(const ScreenDefinition& definition) {
    using platform::ScreenColumns;
    using platform::ScreenRows;
    int rows = definition.rows;
    int columns = definition.columns;
    if (rows <= 0 || columns <= 0) return {1, 1, ScreenRows, ScreenColumns};
    if (definition.placement == Placement::Explicit) return {definition.top, definition.left, rows, columns};
    // The row gets the extra 1, the column does not: a 9-row window stands on rows 9-17,
    // a 57-column one on columns 12-68.
    int top = rows > ScreenRows ? 1 : ScreenRows / 2 - rows / 2 + 1;
    int left = columns > ScreenColumns ? 1 : ScreenColumns / 2 - columns / 2;
    // An 80-column window computes to column 0 (40 - 40), so it is raised to 1.
    return {top, std::max(left, 1), rows, columns};
}

WindowArea savedArea(const WindowArea& window, bool shadow) {
    using platform::ScreenColumns;
    using platform::ScreenRows;
    int extra = shadow ? 1 : 0;
    // One past the edge is allowed so that a window wholly below gives top 26, bottom 25 and thus
    // 0 rows.
    int top = std::clamp(window.top, 1, ScreenRows + 1);
    int left = std::clamp(window.left, 1, ScreenColumns + 1);
    int bottom = std::min(window.top + window.rows - 1 + extra, ScreenRows);
    int right = std::min(window.left + window.columns - 1 + extra, ScreenColumns);
    return {top, left, std::max(bottom - top + 1, 0), std::max(right - left + 1, 0)};
}

}  // namespace calward
