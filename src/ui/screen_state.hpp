// Inside the screen layer: the working copy of a declared screen, the layer's own state
// (video model, open screens, colours, input) and the helpers its units share.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.hpp"
#include "ui/entry_editing.hpp"
#include "ui/screen_layer.hpp"
#include "ui/screen_placement.hpp"

namespace calward {

// An entry field or a button: what the field numbers count (1-based: index + 1).
struct FieldSlot {
    const EntryField* entry = nullptr;  // exactly one of entry and button is set
    const Button* button = nullptr;
    int row = 1;  // window-relative, repetition applied
    int column = 1;
    std::optional<Binding> binding;
    bool hidden = false;
    // The cells the screen holds beneath the field, taken when it is first drawn: a hidden
    // field shows them, so it leaves no trace of its own.
    WindowArea underArea{0, 0, 0, 0};
    std::vector<platform::Cell> under;
};

struct DisplaySlot {
    const DisplayField* field = nullptr;
    int row = 1;  // window-relative, first repetition
    int column = 1;
    int rowStep = 1;
    int group = -1;                  // indexed group whose index picks the row; -1: every row
    std::vector<std::string> texts;  // one per repetition
};

struct PromptSlot {
    const Prompt* prompt = nullptr;
    int row = 1;
    int column = 1;
    int field = -1;  // the field it labels: the next one in element order
};

// One thing to draw, in definition order.
struct DrawItem {
    enum class Kind { Text, ColourArea, Display, Field, Prompt };
    Kind kind = Kind::Text;
    const Text* text = nullptr;
    const ColourArea* area = nullptr;
    int index = -1;      // into fields, displays or prompts
    int repetition = 0;  // which row of a display field's group
    int rowOffset = 0;   // for texts and colour areas
};

struct BindTarget {
    enum class Kind { Field, GroupIndex };
    Kind kind = Kind::Field;
    int index = 0;
};

struct ScreenInstance {
    ScreenDefinition definition;  // the working copy; every pointer below points into it
    WindowArea window;
    std::vector<DrawItem> items;
    std::vector<FieldSlot> fields;
    std::vector<DisplaySlot> displays;
    std::vector<PromptSlot> prompts;
    std::vector<std::uint8_t*> groupIndex;
    std::vector<BindTarget> bindOrder;

    bool open = false;
    WindowArea saved{0, 0, 0, 0};
    std::vector<platform::Cell> savedCells;
    int savedCursorRow = 1;
    int savedCursorColumn = 1;
    bool savedCursorVisible = true;

    int selected = 0;               // field number the next accept starts on; 0 when none can take the focus
    int completed = 0;              // field number that ended the last accept
    std::optional<EntryEdit> edit;  // the selected entry field while accept edits it
    // An edit that an alert key interrupted: the next accept on that field goes on with it,
    // unless the variable has been changed since.
    struct HeldEdit {
        int field = 0;
        EntryEdit edit;
        std::string shown;  // the variable's form when the edit was held
    };
    std::optional<HeldEdit> held;
};

// The identity colour map, as a new layer starts: made at compile time.
constexpr ColourMap IdentityColours = [] {
    ColourMap map{};
    for (std::size_t i = 0; i < map.size(); ++i) map[i] = static_cast<std::uint8_t>(i);
    return map;
}();

struct LayerState {
    // The video model, whose 2,000 cells are made at the first use that needs them: a run that
    // shows no screen (every good date) only sets the cursor and the blink mode.
    platform::Frame& frame();
    void placeCursor(int row, int column);
    void setBlink(bool on);

    // What the terminal shows, while screens are open; held apart, so that a layer without
    // screens (every good date) is small to start and to reset.
    std::unique_ptr<platform::Frame> presented;
    std::vector<ScreenInstance*> openScreens;  // in opening order; the last is current
    ColourMap colours = IdentityColours;
    std::optional<std::uint8_t> consoleColour;
    KeyCode lastKey = Key::None;
    std::optional<platform::InputEvent> pending;  // looked at by keyWaiting, not yet consumed
    bool inputClosed = false;
    bool endedByClockSet = false;  // somebody set the clock good while a screen waited
    bool interruptPending = false;  // Ctrl+C read in accept, not yet answered
    bool mouseEnabled = false;      // mouseOn: clicks count as keys
    bool mouseReporting = false;    // what settleMouseReporting last told the terminal

private:
    std::unique_ptr<platform::Frame> frame_;
    // The cursor and the blink mode, until there is a frame to hold them.
    int cursorRow_ = 1;
    int cursorColumn_ = 1;
    bool blink_ = false;
};

LayerState& layer();
ScreenInstance* currentScreen();
// A new layer starts without the answers an earlier one gave to a clock set.
void forgetClockSetAnswers();

// --- drawing (screen_drawing.cpp) ---
// Screen coordinates, through the colour map, clipped to the screen.
void putCell(int row, int column, std::uint8_t character, std::uint8_t attribute);
void drawWholeScreen(ScreenInstance& screen);  // window colour, shadow, every element
void drawField(ScreenInstance& screen, int index);
void drawDisplay(ScreenInstance& screen, int index, int repetition);
void drawPromptsOf(ScreenInstance& screen, int fieldIndex);
// Shows the cursor in the field being edited, hides it otherwise.
void placeCursor(const ScreenInstance& screen);
WindowArea fieldArea(const ScreenInstance& screen, int index);  // screen coordinates
std::uint8_t windowAttribute(const ScreenInstance& screen, int colour);

// --- focus (field_focus.cpp) ---
bool focusable(const FieldSlot& field);
// The next field (direction +1 or -1, wrapping) that can take the focus; -1 when none.
int nextFocusable(const ScreenInstance& screen, int fromIndex, int direction, bool buttonsOnly);
// Makes the selection valid: a field that cannot take the focus passes it on.
void settleSelection(ScreenInstance& screen);
// Moves the focus, keeping what was typed in the field it leaves.
void moveFocus(ScreenInstance& screen, int index);
void beginEditing(ScreenInstance& screen);
void keepEdit(ScreenInstance& screen);  // typed text into the variable, shown in its form
// Enter: the variable takes what the field shows, typed or not, so it holds nothing unseen.
void completeEdit(ScreenInstance& screen);
// An alert key: kept as by keepEdit, and held to go on with at the next accept on the field.
void holdEdit(ScreenInstance& screen);
void discardEdit(ScreenInstance& screen);  // the variable as it was when the edit began

// --- input (keyboard.cpp) ---
// The screens are shown and mouse reporting set as needed before every wait.
void prepareForWait();
// The one place that decides whether the terminal may report clicks; called before every wait
// and wherever the mouse goes off or the last screen closes.
void settleMouseReporting();
// Waits without limit; Closed is sticky. Clicks arrive only while the mouse is on.
platform::InputEvent nextInputEvent();
void presentNow();

}  // namespace calward
