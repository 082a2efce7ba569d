// Which field has the focus, how it moves, and the editing session of the focused entry field.
#include <utility>

#include "ui/field_values.hpp"
#include "ui/screen_state.hpp"

namespace calward {
namespace {

// An index of -1 comes from a selection of 0, no field, and draws nothing.
void redrawFocusOf(ScreenInstance& screen, int index) {
    if (index < 0) return;
    drawField(screen, index);
    drawPromptsOf(screen, index);
}

// Ends the edit, writing its text if it changed or if the caller insists; otherwise the variable
// is not converted and rewritten just because the focus passed through. The edit belongs to the
// selected field, so this must run before the selection changes.
void storeEdit(ScreenInstance& screen, bool always) {
    if (!screen.edit) return;
    const FieldSlot& field = screen.fields[static_cast<std::size_t>(screen.selected - 1)];
    if (always || screen.edit->changed) storeFieldText(*field.entry, field.binding, screen.edit->text);
    screen.edit.reset();
    drawField(screen, screen.selected - 1);  // in the picture's form again
}

}  // namespace

// The button test comes first because a button's slot need not have an entry to read flags from.
bool focusable(const FieldSlot& field) {
    if (field.hidden) return false;
    return field.button != nullptr || (field.entry->flags & DisplayOnly) == 0;
}

// Searches in steps of direction, wrapping at both ends, and returns a 0-based index or -1 when
// nothing qualifies. The starting field itself is tried last, so a lone focusable field finds
// itself again.
int nextFocusable(const ScreenInstance& screen, int fromIndex, int direction, bool buttonsOnly) {
    int count = static_cast<int>(screen.fields.size());
    if (count == 0) return -1;
    int index = fromIndex;
    for (int step = 0; step < count; ++step) {
        // The remainder of a negative number is negative in C++, hence the added count: one step
        // back from 0 among 4 fields gives (-1 + 4) % 4 = 3.
        index = ((index + direction) % count + count) % count;
        const FieldSlot& field = screen.fields[static_cast<std::size_t>(index)];
        if (focusable(field) && (!buttonsOnly || field.button != nullptr)) return index;
    }
    return -1;
}

void settleSelection(ScreenInstance& screen) {
    int index = screen.selected - 1;
    if (index >= 0 && index < static_cast<int>(screen.fields.size()) &&
        focusable(screen.fields[static_cast<std::size_t>(index)])) {
        return;
    }
    // Onwards from the field that cannot take it, as selectField skips display-only fields.
    int start = index >= 0 ? index - 1 : -1;
    // A result of -1 becomes 0, which stands for no selection.
    screen.selected = nextFocusable(screen, start, +1, false) + 1;
}

void beginEditing(ScreenInstance& screen) {
    // Taken out at once, so a held edit is resumed by the very next call or not at all.
    std::optional<ScreenInstance::HeldEdit> held = std::exchange(screen.held, std::nullopt);
    screen.edit.reset();
    if (screen.selected < 1) return;
    const FieldSlot& field = screen.fields[static_cast<std::size_t>(screen.selected - 1)];
    if (field.entry == nullptr || !focusable(field)) return;
    std::string shown = fieldText(*field.entry, field.binding);
    // Resumed only if the same field still shows what it did when the edit was held. If the
    // variable has changed meanwhile, a new edit starts from its present value.
    if (held && held->field == screen.selected && held->shown == shown) {
        screen.edit = std::move(held->edit);
        return;
    }
    Picture picture = fieldPicture(*field.entry, field.binding);
    bool insert = (field.entry->flags & OverwriteMode) == 0;
    screen.edit = beginEdit(std::move(shown), picture.kind, insert);
}

void keepEdit(ScreenInstance& screen) { storeEdit(screen, false); }

void completeEdit(ScreenInstance& screen) { storeEdit(screen, true); }

// Copies the edit before keepEdit drops it, then reads the variable back in the picture's form.
// That text, not the typed one, is what beginEditing compares, since storing may have reshaped it.
void holdEdit(ScreenInstance& screen) {
    if (!screen.edit) return;
    ScreenInstance::HeldEdit held{screen.selected, *screen.edit, {}};
    keepEdit(screen);
    const FieldSlot& field = screen.fields[static_cast<std::size_t>(held.field - 1)];
    held.shown = fieldText(*field.entry, field.binding);
    screen.held = std::move(held);
}

void discardEdit(ScreenInstance& screen) {
    if (!screen.edit) return;
    // An edit held over an alert key was kept then: the variable goes back to where it began.
    const FieldSlot& field = screen.fields[static_cast<std::size_t>(screen.selected - 1)];
    // Compared first, so a variable that already shows the original text is not rewritten.
    if (fieldText(*field.entry, field.binding) != screen.edit->original) {
        storeFieldText(*field.entry, field.binding, screen.edit->original);
    }
    screen.edit.reset();
    drawField(screen, screen.selected - 1);
}

// The old edit is stored while the selection still names its field, and the new one begins only
// after both fields are redrawn. Index -1 leaves nothing selected.
void moveFocus(ScreenInstance& screen, int index) {
    keepEdit(screen);
    int previous = screen.selected - 1;
    screen.selected = index + 1;
    redrawFocusOf(screen, previous);
    redrawFocusOf(screen, index);
    beginEditing(screen);
}

void selectField(int number) {
    ScreenInstance* screen = currentScreen();
    if (screen == nullptr || number < 1 || number > static_cast<int>(screen->fields.size())) return;
    int index = number - 1;
    if (!focusable(screen->fields[static_cast<std::size_t>(index)])) index = nextFocusable(*screen, index, +1, false);
    if (index < 0) return;
    // Noted before keepEdit drops the edit: a selection made while nothing was being edited moves
    // the focus but starts no edit.
    bool editing = screen->edit.has_value();
    keepEdit(*screen);
    int previous = screen->selected - 1;
    screen->selected = index + 1;
    redrawFocusOf(*screen, previous);
    redrawFocusOf(*screen, index);
    if (editing) beginEditing(*screen);
}

}  // namespace calward
