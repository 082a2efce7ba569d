// Console colour, areas, cursor, blink switch, mouse switch and the speaker.
#include "ui/screen_state.hpp"

namespace calward {
namespace {

// The colour of paintArea and blankArea: the console colour, else the current screen's own.
std::uint8_t areaAttribute() {
    LayerState& state = layer();
    if (state.consoleColour) return *state.consoleColour;
    if (ScreenInstance* screen = currentScreen()) return screen->definition.windowColour;
    return 0x07;
}

template <typename CellChange>
void forArea(int row, int column, int rows, int columns, CellChange change) {
    if (row == 0 && column == 0 && rows == 0 && columns == 0) {
        row = column = 1;
        rows = platform::ScreenRows;
        columns = platform::ScreenColumns;
    }
    for (int r = row; r < row + rows; ++r) {
        for (int c = column; c < column + columns; ++c) {
            if (r >= 1 && r <= platform::ScreenRows && c >= 1 && c <= platform::ScreenColumns)
                change(layer().frame().at(r, c));
        }
    }
}

}  // namespace

void enableBlink() { layer().setBlink(true); }
void disableBlink() { layer().setBlink(false); }

void setConsoleColour(std::optional<std::uint8_t> attribute) { layer().consoleColour = attribute; }

void paintArea(int row, int column, int rows, int columns) {
    std::uint8_t attribute = layer().colours[areaAttribute()];
    forArea(row, column, rows, columns, [&](platform::Cell& cell) { cell.attribute = attribute; });
}

void blankArea(int row, int column, int rows, int columns) {
    std::uint8_t attribute = layer().colours[areaAttribute()];
    forArea(row, column, rows, columns, [&](platform::Cell& cell) { cell = platform::Cell{' ', attribute}; });
}

void setCursor(int row, int column) { layer().placeCursor(row, column); }

// The pointer's place is the terminal's own; what matters is whether clicks count.
void mouseOn(int, int) { layer().mouseEnabled = true; }

void mouseOff() {
    layer().mouseEnabled = false;
    settleMouseReporting();
}

bool mouseEnabled() { return layer().mouseEnabled; }

void sound(int frequency, int hundredths) {
    if (hundredths <= 0) return;
    // The screen the tone belongs to is on view while it sounds.
    presentNow();
    // 18 Hz or less is below what the speaker's timer can make: asked as frequency 0, a
    // silence that takes its turn among the tones as one would.
    platform::speaker().tone(frequency > 18 ? frequency : 0, hundredths);
}

}  // namespace calward
