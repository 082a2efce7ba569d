// The life of a working screen: instantiate, bind, open, show, close, release; and the
// layer's state that every other unit of the layer shares.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>

#include "ui/field_values.hpp"
#include "ui/screen_state.hpp"

namespace calward {
namespace {

// The state is built at the first call, so it is ready whatever order the units start in. It stays
// at one address for the whole run: initializeScreenLayer assigns over it and does not replace the
// object.
LayerState& freshState() {
    static LayerState state;
    return state;
}

// Turns the declared elements into numbered fields, display fields, prompts and draw items.
class Flattener {
public:
    explicit Flattener(ScreenInstance& screen) : screen_(screen) {}

    // One pass in element order, which fixes the field numbers, display numbers, binding order and
    // drawing order together. It only appends, so it runs once on a new instance. Elements are
    // taken by reference because the slots and items keep their addresses inside the working copy
    // of the definition.
    void run() {
        for (const ScreenElement& element : screen_.definition.elements) {
            if (const auto* group = std::get_if<RepeatGroup>(&element)) {
                addGroup(*group);
            } else {
                std::visit([&](const auto& e) { add(e, 0, -1, 0); }, element);
            }
        }
    }

private:
    // Each repetition adds new entry fields, buttons, prompts, texts and colour areas, but a
    // display field gets one slot with a text for each row. With count 3 and row step 2, an entry
    // field on row 4 becomes three fields on rows 4, 6 and 8, while a display field there becomes
    // one slot drawn by three items.
    void addGroup(const RepeatGroup& group) {
        int groupId = -1;
        if (group.indexed) {
            // The id is the position the new index pointer takes. Its bind target is queued before
            // those of the group's own fields, so the caller passes the index variable first.
            groupId = static_cast<int>(screen_.groupIndex.size());
            screen_.groupIndex.push_back(nullptr);
            screen_.bindOrder.push_back({BindTarget::Kind::GroupIndex, groupId});
        }
        int count = std::max(group.count, 0);
        // A display field inside the group is one numbered field that spans its rows.
        std::map<const DisplayField*, int> displayOf;
        // Slots are made ahead of the repetitions so that a display field takes its number once.
        // This happens even when count is 0, so the numbers of later display fields do not depend
        // on the count.
        for (const RepeatedElement& element : group.elements) {
            if (const auto* display = std::get_if<DisplayField>(&element)) {
                displayOf[display] = addDisplaySlot(*display, group.rowStep, groupId, count);
            }
        }
        // Repetitions are the outer loop, so fields are numbered row by row: entries A and B
        // repeated twice are numbered A, B, A, B and not A, A, B, B.
        for (int repetition = 0; repetition < count; ++repetition) {
            int offset = repetition * group.rowStep;
            for (const RepeatedElement& element : group.elements) {
                if (const auto* display = std::get_if<DisplayField>(&element)) {
                    DrawItem item{DrawItem::Kind::Display};
                    item.index = displayOf[display];
                    item.repetition = repetition;
                    screen_.items.push_back(item);
                } else {
                    std::visit([&](const auto& e) { add(e, offset, groupId, repetition); }, element);
                }
            }
        }
    }

    int addDisplaySlot(const DisplayField& display, int rowStep, int groupId, int count) {
        DisplaySlot slot;
        slot.field = &display;
        slot.row = display.row;
        slot.column = display.column;
        slot.rowStep = rowStep;
        slot.group = groupId;
        // Texts start as blanks of the full width, so a field that has been given nothing still
        // has something to draw. There is at least one text, even for a group with no repetitions.
        slot.texts.assign(static_cast<std::size_t>(std::max(count, 1)),
                          std::string(static_cast<std::size_t>(std::max(display.width, 0)), ' '));
        screen_.displays.push_back(std::move(slot));
        return static_cast<int>(screen_.displays.size()) - 1;
    }

    void add(const Text& text, int offset, int, int) {
        DrawItem item{DrawItem::Kind::Text};
        item.text = &text;
        item.rowOffset = offset;
        screen_.items.push_back(item);
    }
    void add(const ColourArea& area, int offset, int, int) {
        DrawItem item{DrawItem::Kind::ColourArea};
        item.area = &area;
        item.rowOffset = offset;
        screen_.items.push_back(item);
    }
    void add(const DisplayField& display, int, int, int) {
        DrawItem item{DrawItem::Kind::Display};
        // Outside a group there is a single row and no index, so showInDisplayField writes to it
        // without consulting any variable.
        item.index = addDisplaySlot(display, 1, -1, 1);
        screen_.items.push_back(item);
    }
    void add(const Prompt& prompt, int offset, int, int) {
        // The prompt has no field yet; addField fills that in when the next entry field or button
        // arrives. A prompt with no field after it keeps -1.
        PromptSlot slot{&prompt, prompt.row + offset, prompt.column, -1};
        screen_.prompts.push_back(slot);
        // Waiting prompts are remembered by position, since adding more prompts may move the
        // vector's contents.
        waitingPrompts_.push_back(static_cast<int>(screen_.prompts.size()) - 1);
        DrawItem item{DrawItem::Kind::Prompt};
        item.index = waitingPrompts_.back();
        screen_.items.push_back(item);
    }
    void add(const EntryField& entry, int offset, int, int) {
        FieldSlot slot;
        slot.entry = &entry;
        slot.row = entry.row + offset;
        slot.column = entry.column;
        addField(std::move(slot), true);
    }
    void add(const Button& button, int offset, int, int) {
        FieldSlot slot;
        slot.button = &button;
        slot.row = button.row + offset;
        slot.column = button.column;
        // A button with a fixed caption still takes a field number but no place in the binding
        // order, so the variables passed to bindVariables can be fewer than the fields.
        addField(std::move(slot), button.boundCaption);
    }
    // Needed because the visit in run must compile for every kind of element; groups have already
    // gone to addGroup by then.
    void add(const RepeatGroup&, int, int, int) {}  // groups do not nest

    // Gives the field its number, queues it for binding if it takes a variable, and hands it all
    // the prompts seen since the previous field. Clearing the list afterwards keeps those prompts
    // from passing to the next field as well.
    void addField(FieldSlot slot, bool bound) {
        int index = static_cast<int>(screen_.fields.size());
        screen_.fields.push_back(std::move(slot));
        if (bound) screen_.bindOrder.push_back({BindTarget::Kind::Field, index});
        for (int prompt : waitingPrompts_) screen_.prompts[static_cast<std::size_t>(prompt)].field = index;
        waitingPrompts_.clear();
        DrawItem item{DrawItem::Kind::Field};
        item.index = index;
        screen_.items.push_back(item);
    }

    ScreenInstance& screen_;
    std::vector<int> waitingPrompts_;
};

// Must run before anything of the screen is drawn, or it would save the screen's own cells. Cells
// are stored row by row, the order in which restoreUnderWindow reads them back.
void saveUnderWindow(ScreenInstance& screen) {
    platform::Frame& frame = layer().frame();
    screen.saved = savedArea(screen.window, screen.definition.shadow);
    screen.savedCells.clear();
    for (int r = 0; r < screen.saved.rows; ++r) {
        for (int c = 0; c < screen.saved.columns; ++c) {
            screen.savedCells.push_back(frame.at(screen.saved.top + r, screen.saved.left + c));
        }
    }
    screen.savedCursorRow = frame.cursorRow;
    screen.savedCursorColumn = frame.cursorColumn;
    screen.savedCursorVisible = frame.cursorVisible;
}

void restoreUnderWindow(const ScreenInstance& screen) {
    platform::Frame& frame = layer().frame();
    std::size_t i = 0;
    for (int r = 0; r < screen.saved.rows; ++r) {
        for (int c = 0; c < screen.saved.columns; ++c) {
            frame.at(screen.saved.top + r, screen.saved.left + c) = screen.savedCells[i++];
        }
    }
    frame.cursorRow = screen.savedCursorRow;
    frame.cursorColumn = screen.savedCursorColumn;
    frame.cursorVisible = screen.savedCursorVisible;
}

// A binding that does not fit its screen is a fault of the program, never of what it reads:
// it stops the program where the binding is made rather than leave a field blank. Said on
// standard error, out of the full screen so that it stays to be read; the terminal's handler
// of the abort gives back the rest.
[[noreturn]] void bindingFault(const std::string& what) {
    if (!layer().openScreens.empty()) platform::terminal().leaveFullScreen();
    platform::system().writeStandardError("calward: screen binding fault: " + what + "\n");
    std::abort();
}

std::string placeName(const ScreenInstance& screen, const BindTarget& target) {
    if (target.kind == BindTarget::Kind::GroupIndex) return "a repeat index";
    const FieldSlot& field = screen.fields[static_cast<std::size_t>(target.index)];
    const std::string number = "field " + std::to_string(target.index + 1);
    if (field.button != nullptr) return number + " (a button caption)";
    return number + " (picture \"" + field.entry->picture + "\")";
}

// A repeat index needs a byte pointer that is not null, a button caption needs a text, and for an
// entry field the picture decides.
bool fits(const ScreenInstance& screen, const BindTarget& target, const Binding& variable) {
    if (target.kind == BindTarget::Kind::GroupIndex) {
        auto* const* index = std::get_if<std::uint8_t*>(&variable);
        return index != nullptr && *index != nullptr;
    }
    const FieldSlot& field = screen.fields[static_cast<std::size_t>(target.index)];
    if (field.button != nullptr) return std::holds_alternative<TextRef>(variable);
    return bindingFits(*field.entry, variable);
}

// Field numbers as given by the callers: 0, 0 means every field.
bool fieldRange(const ScreenInstance& screen, int& first, int& last) {
    int count = static_cast<int>(screen.fields.size());
    if (first == 0 && last == 0) {
        first = 1;
        last = count;
    }
    first = std::max(first, 1);
    last = std::min(last, count);
    return first <= last;
}

void closeInstance(ScreenInstance& screen) {
    // Closing is reached both from closeScreen and from the handle's deleter, so a second call
    // must not restore the saved cells again.
    if (!screen.open) return;
    LayerState& state = layer();
    screen.open = false;
    screen.edit.reset();
    restoreUnderWindow(screen);
    // The screen leaves the list before mouse reporting is settled and the list is tested for
    // empty, since both steps concern the screens that remain.
    std::erase(state.openScreens, &screen);
    // The last one closed: back to the console, which must not go on reporting clicks.
    settleMouseReporting();
    if (state.openScreens.empty()) {
        state.presented.reset();
        platform::terminal().leaveFullScreen();
    }
}

}  // namespace

LayerState& layer() { return freshState(); }

// Makes the cells on first use and carries over the cursor and blink mode set until then. From
// that point the frame alone holds them, and the private copies are no longer read.
platform::Frame& LayerState::frame() {
    if (!frame_) {
        frame_ = std::make_unique<platform::Frame>();
        frame_->cursorRow = cursorRow_;
        frame_->cursorColumn = cursorColumn_;
        frame_->blink = blink_;
    }
    return *frame_;
}

// Positions off the screen are pulled to the nearest edge: row 30, column 0 becomes row 25, column
// 1.
void LayerState::placeCursor(int row, int column) {
    row = std::clamp(row, 1, platform::ScreenRows);
    column = std::clamp(column, 1, platform::ScreenColumns);
    if (!frame_) {
        cursorRow_ = row;
        cursorColumn_ = column;
        return;
    }
    frame_->cursorRow = row;
    frame_->cursorColumn = column;
}

void LayerState::setBlink(bool on) {
    if (!frame_) {
        blink_ = on;
        return;
    }
    frame_->blink = on;
}

ScreenInstance* currentScreen() {
    auto& open = layer().openScreens;
    return open.empty() ? nullptr : open.back();
}

void ScreenInstanceDeleter::operator()(ScreenInstance* screen) const {
    if (screen == nullptr) return;
    // The list of open screens holds plain pointers, so an open screen has to be taken out of it
    // before its memory is freed.
    closeInstance(*screen);
    delete screen;  // NOLINT: the one owner of the working copy
}

void initializeScreenLayer() {
    LayerState& state = layer();
    // Screens still open belong to the layer that is being replaced: they restore nothing.
    for (ScreenInstance* screen : state.openScreens) screen->open = false;
    state = LayerState{};  // blanks in 0x07, as cells start, once they are made
    forgetClockSetAnswers();
}

ScreenHandle instantiateScreen(const ScreenDefinition& definition) {
    ScreenHandle screen(new ScreenInstance{});  // NOLINT: owned by the handle from here on
    // The copy comes first because the slots made by the Flattener point into it. The caller's
    // definition is not pointed to by them.
    screen->definition = definition;
    screen->window = placeWindow(screen->definition);
    Flattener(*screen).run();
    // Searching forward from -1 starts at the first field. When none can take the focus the result
    // is -1, and adding 1 gives 0, the value for no selection.
    int first = nextFocusable(*screen, -1, +1, false);
    screen->selected = first + 1;
    return screen;
}

// Variables are matched by position with the order the Flattener recorded, and each is checked
// before it is stored. Pointer bindings keep the variable's address, so the variable must outlive
// the screen's use of it.
void bindVariables(ScreenHandle& screen, std::vector<Binding> variables) {
    if (!screen) return;
    if (variables.size() != screen->bindOrder.size()) {
        bindingFault(std::to_string(variables.size()) + " variables for " + std::to_string(screen->bindOrder.size()) +
                     " bound places");
    }
    for (std::size_t i = 0; i < variables.size(); ++i) {
        const BindTarget& target = screen->bindOrder[i];
        if (!fits(*screen, target, variables[i])) {
            bindingFault("variable " + std::to_string(i + 1) + " does not fit " + placeName(*screen, target));
        }
        if (target.kind == BindTarget::Kind::Field) {
            screen->fields[static_cast<std::size_t>(target.index)].binding = variables[i];
        } else {
            screen->groupIndex[static_cast<std::size_t>(target.index)] = std::get<std::uint8_t*>(variables[i]);
        }
    }
}

void openScreen(ScreenHandle& screen) {
    if (!screen) return;
    LayerState& state = layer();
    // A screen that is already open is only redrawn. Saving again would take its own cells for
    // what lies beneath, and a second entry in the list would remain after closing was meant to
    // end it.
    if (!screen->open) {
        saveUnderWindow(*screen);
        screen->open = true;
        state.openScreens.push_back(screen.get());
    }
    state.frame().cursorVisible = false;
    drawWholeScreen(*screen);
}

void showInDisplayField(ScreenHandle& screen, int number, std::string_view text) {
    if (!screen || number < 1 || number > static_cast<int>(screen->displays.size())) return;
    auto index = static_cast<std::size_t>(number - 1);
    DisplaySlot& display = screen->displays[index];
    // Text is cut or padded to the exact width, so a shorter text wipes out the longer one before
    // it. With width 5, "Monday" is kept as "Monda" and "Sat" gets two trailing blanks.
    std::string shown(
        text.substr(0, std::min(text.size(), static_cast<std::size_t>(std::max(display.field->width, 0)))));
    shown.resize(static_cast<std::size_t>(std::max(display.field->width, 0)), ' ');
    int rows = static_cast<int>(display.texts.size());
    int first = 0;
    int last = rows - 1;
    if (display.group >= 0) {
        // The group's index (1..n) picks the row; outside that range nothing is written.
        std::uint8_t* row = screen->groupIndex[static_cast<std::size_t>(display.group)];
        if (row == nullptr || *row < 1 || *row > rows) return;
        first = last = *row - 1;
    }
    for (int r = first; r <= last; ++r) {
        display.texts[static_cast<std::size_t>(r)] = shown;
        // On a closed screen the text is only stored, and it appears when openScreen draws every
        // element.
        if (screen->open) drawDisplay(*screen, static_cast<int>(index), r);
    }
}

void closeScreen(ScreenHandle& screen) {
    if (screen) closeInstance(*screen);
}

// Emptying the handle runs the deleter, which closes the screen first if it is still open. The
// other functions that take a handle then do nothing with it.
void releaseScreen(ScreenHandle& screen) { screen.reset(); }

// The handle is tested first; otherwise an empty handle would equal the null pointer that stands
// for no open screen.
bool isCurrentScreen(const ScreenHandle& screen) { return screen && currentScreen() == screen.get(); }

void displayFields(int first, int last) {
    ScreenInstance* screen = currentScreen();
    if (screen == nullptr || !fieldRange(*screen, first, last)) return;
    for (int number = first; number <= last; ++number) {
        int index = number - 1;
        // The field being edited shows what is typed, not the variable.
        if (screen->edit && screen->selected == number) continue;
        drawField(*screen, index);
    }
}

void hideFields(int first, int last) {
    ScreenInstance* screen = currentScreen();
    if (screen == nullptr || !fieldRange(*screen, first, last)) return;
    for (int number = first; number <= last; ++number) {
        FieldSlot& field = screen->fields[static_cast<std::size_t>(number - 1)];
        // The edit is dropped while the field is still visible and selected, so no edit is left
        // running on a field that can no longer have the focus.
        if (screen->edit && screen->selected == number) discardEdit(*screen);
        // Set before drawing, because a hidden field is drawn as what lies beneath it.
        field.hidden = true;
        drawField(*screen, number - 1);
        drawPromptsOf(*screen, number - 1);
    }
    int before = screen->selected;
    // The focus is settled once, after the whole range is hidden. If fields 2 and 3 are hidden
    // while 2 is selected, settling inside the loop could pass the focus to 3 just before it
    // disappears.
    settleSelection(*screen);
    // A field that has just gained the focus is drawn again with its prompts; when the selection
    // has fallen to 0 there is nothing to draw.
    if (before != screen->selected && screen->selected > 0) {
        drawField(*screen, screen->selected - 1);
        drawPromptsOf(*screen, screen->selected - 1);
    }
}

int completedField() {
    ScreenInstance* screen = currentScreen();
    return screen == nullptr ? 0 : screen->completed;
}

int selectedField() {
    ScreenInstance* screen = currentScreen();
    return screen == nullptr ? 0 : screen->selected;
}

KeyCode lastKeyCode() { return layer().lastKey; }
void setLastKeyCode(KeyCode code) { layer().lastKey = code; }

// The map is returned by value, so later colour changes do not reach the saved copy and
// restoreColourMap can put it back whole.
ColourMap saveColourMap() { return layer().colours; }
void restoreColourMap(const ColourMap& saved) { layer().colours = saved; }
void resetColourMap() { layer().colours = IdentityColours; }

const platform::Frame& videoFrame() { return layer().frame(); }

}  // namespace calward
