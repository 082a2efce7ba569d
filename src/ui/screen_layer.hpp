// The screen layer: working copies of declared screens, drawing, the accept loop,
// keyboard, console colour, cursor, mouse and speaker operations the program uses.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/platform.hpp"
#include "ui/key_codes.hpp"
#include "ui/screen_definition.hpp"
#include "values/date_time.hpp"
#include "values/fixed_text.hpp"

namespace calward {

// What a field, a caption or a repeat index is bound to.
using Binding = std::variant<TextRef, DayNumber*, PackedTime*, std::uint8_t*>;

struct ScreenInstance;
struct ScreenInstanceDeleter {
    void operator()(ScreenInstance* screen) const;
};
// Owned by the procedure that instantiated the screen.
using ScreenHandle = std::unique_ptr<ScreenInstance, ScreenInstanceDeleter>;

using ColourMap = std::array<std::uint8_t, 256>;

// Start-up: default palette, bright backgrounds (no blink), the video model blank.
void initializeScreenLayer();

ScreenHandle instantiateScreen(const ScreenDefinition& definition);
// Entry fields, bound-caption buttons and repeat index variables, in element order.
void bindVariables(ScreenHandle& screen, std::vector<Binding> variables);
void openScreen(ScreenHandle& screen);
void showInDisplayField(ScreenHandle& screen, int number, std::string_view text);
void closeScreen(ScreenHandle& screen);   // a closed screen: nothing happens
void releaseScreen(ScreenHandle& screen); // frees the working copy

// These act on the current screen: the most recently opened one still open.
void selectField(int number);
void displayFields(int first, int last);  // 0, 0: all
void hideFields(int first, int last);
void accept();
int completedField();
int selectedField();

KeyCode lastKeyCode();
void setLastKeyCode(KeyCode code);
bool keyWaiting();
// Waits at most that long for a keystroke without consuming it; true when one is waiting (and
// at once when the input has gone away, so the wait is answered by Escape). For timed pauses.
bool waitForKeystroke(int timeoutMilliseconds);
void waitKey();
void FlushKeyboard();
// No terminal or end of input: every later wait ends at once with Escape.
bool inputClosed();

void enableBlink();
void disableBlink();
void setConsoleColour(std::optional<std::uint8_t> attribute);  // nullopt: the screens' own colours
void paintArea(int row, int column, int rows, int columns);   // all 0: the whole screen
void blankArea(int row, int column, int rows, int columns);   // all 0: the whole screen
void setCursor(int row, int column);
void mouseOn(int row, int column);
void mouseOff();
bool mouseEnabled();
void sound(int frequency, int hundredths);

ColourMap saveColourMap();
void restoreColourMap(const ColourMap& saved);
void resetColourMap();
ColourMap& colourMap();

// The 80 x 25 video model as it stands (for tests and the console road).
const platform::Frame& videoFrame();

}  // namespace calward
