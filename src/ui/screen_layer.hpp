// The screen layer: working copies of declared screens, drawing, the accept loop,
// keyboard, console colour, cursor, mouse and speaker operations the program uses.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/platform.hpp"
#include "ui/key_codes.hpp"
#include "ui/screen_definition.hpp"
#include "values/date_time.hpp"
#include "values/fixed_text.hpp"

namespace calward {

// What a field, a caption or a repeat index is bound to. A date field shows a day number or
// calendar fields (a day the clock reported, which may lie beyond the day numbers).
using Binding = std::variant<TextRef, DayNumber*, CivilDate*, PackedTime*, std::uint8_t*>;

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
// Entry fields, bound-caption buttons and repeat index variables, in element order: one
// variable for each, of a kind it can show (a text for "sN" and captions, a day for "d2", a
// time for "t1" and "t3", a byte for an index). Any other count or kind stops the program.
void bindVariables(ScreenHandle& screen, std::vector<Binding> variables);
// Saves exactly the window and its shadow (covered cells in dark grey, characters kept), hides
// the cursor and draws. The model reaches the terminal before the next wait for input.
void openScreen(ScreenHandle& screen);
// In a repeat group with an index, the index (1..n) picks the row; outside 1..n nothing is written.
void showInDisplayField(ScreenHandle& screen, int number, std::string_view text);
// Restores the saved area and cursor; the last screen closed gives the console back.
void closeScreen(ScreenHandle& screen);    // a closed screen: nothing happens
void releaseScreen(ScreenHandle& screen);  // frees the working copy

// The screen is open and nothing covers it.
bool isCurrentScreen(const ScreenHandle& screen);
// These act on the current screen: the most recently opened one still open.
void selectField(int number);             // a field that cannot take the focus passes it on
void displayFields(int first, int last);  // 0, 0: all
// A hidden field shows what the screen has beneath it, stays hidden through displayFields
// and cannot take the focus.
void hideFields(int first, int last);
// Tab, Shift+Tab, Up and Down move the focus (wrapping); Left and Right move the cursor in an
// entry field and the focus between buttons. The focused entry field opens with the cursor at
// its start, and the first typed character replaces its content (an editing key first keeps
// it); a full field is typed over, and a character the field cannot take (its picture refuses
// it, or no place is left) sounds the low tone. Enter completes the entry field, converting
// what it shows into the variable; leaving it by Tab, an arrow, a click or a button keeps the
// typed text but completes nothing.
// Enter or Space presses the focused button, Alt+hot letter presses a button from anywhere
// (the hot letter alone while a button has the focus), a left click selects an entry field or
// presses a button, and a button's associated key (other than Enter) presses it.
// Escape drops what was typed and ends the step: completed is the button carrying Escape, else
// the focused field. An alert key ends the step at once, keeping what was typed: completed is
// the focused entry field, or 0 when a button has the focus (an alert key presses nothing);
// the next accept on that field goes on with the edit where it was.
void accept();
int completedField();  // of the current screen's last accept; 0 when none
int selectedField();   // 0 when no field can take the focus

// Each screen names its field numbers (and its display-field numbers) with an enum class
// beside its definition, 1 for the first; these take the names where the numbers would go.
template <typename Names>
concept FieldNames = std::is_enum_v<Names>;
template <FieldNames Names>
constexpr int fieldNumber(Names name) {
    return static_cast<int>(name);
}
template <FieldNames Names>
void showInDisplayField(ScreenHandle& screen, Names display, std::string_view text) {
    showInDisplayField(screen, fieldNumber(display), text);
}
template <FieldNames Names>
void selectField(Names field) {
    selectField(fieldNumber(field));
}
template <FieldNames Names>
void hideFields(Names first, Names last) {
    hideFields(fieldNumber(first), fieldNumber(last));
}
template <FieldNames Names>
Names completedField() {
    return static_cast<Names>(completedField());
}

KeyCode lastKeyCode();
void setLastKeyCode(KeyCode code);
bool keyWaiting();
// Waits at most that long for a keystroke without consuming it; true when one is waiting (and
// at once when the input has gone away, so the wait is answered by Escape). For timed pauses.
bool waitForKeystroke(int timeoutMilliseconds);
// As waitForKeystroke (-1: for as long as it takes), and woken too when somebody sets the
// system clock meanwhile: for a wait whose reason the clock may take away.
enum class Wake { Keystroke, ClockSet, Timeout };
Wake waitForKeystrokeOrClockSet(int timeoutMilliseconds);
// A click (while the mouse is on) counts as a key: lastKeyCode is then Key::MouseClick.
void waitKey();
void FlushKeyboard();
// No terminal or end of input: every later wait ends at once with Escape.
bool inputClosed();
// The terminal is another console now (the one that answered went away): input is read again,
// and the screens are drawn whole on it.
void reopenInput();
// From now on, a clock set by somebody else while a screen waits ends the screens when `ends`
// says so: every later wait ends at once with Escape, as with no terminal.
void endScreensOnClockSet(std::function<bool()> ends);
bool screensEndedByClockSet();
// Run when somebody sets the clock while a screen waits and the screens go on, so that a date
// on view is always one that a clock holds. Empty: nothing is run.
void onClockSet(std::function<void()> refresh);
// From here on Ctrl+C and Ctrl+\ are read as Key::Interrupt (waitKey's lastKeyCode) instead of
// ending the program. In accept they end the step as Escape does and leave a request to leave
// pending; while it is pending every accept ends at once as Escape, so the screens give way
// until the one that answers it takes it.
void takeInterruptsAsKeys();
bool interruptPending();
bool takeInterrupt();  // true, once, when one is pending

void enableBlink();
void disableBlink();
void setConsoleColour(std::optional<std::uint8_t> attribute);  // nullopt: the screens' own colours
void paintArea(int row, int column, int rows, int columns);    // all 0: the whole screen
void blankArea(int row, int column, int rows, int columns);    // all 0: the whole screen
void setCursor(int row, int column);
void mouseOn(int row, int column);
void mouseOff();
bool mouseEnabled();
// 18 Hz or less: the same length of silence, asked of the speaker as frequency 0.
void sound(int frequency, int hundredths);

ColourMap saveColourMap();
void restoreColourMap(const ColourMap& saved);
void resetColourMap();

// The 80 x 25 video model as it stands (for tests and the console road).
const platform::Frame& videoFrame();

}  // namespace calward
