/*
 * Turns keystrokes into changes to one field's text, touching neither the screen nor the bound
 * variable. beginEdit sets up the state, applyEditKey sends each key to typing, a cursor move or a
 * deletion, and cursorColumn says where the cursor shows. The text keeps its width throughout: an
 * insertion uses up a trailing blank and a removal adds one.
 */
#include "ui/entry_editing.hpp"

#include <algorithm>
#include <string_view>

namespace calward {
namespace {

int width(const EntryEdit& edit) { return static_cast<int>(edit.text.size()); }

// The place just after the last non-blank: "AB   " gives 2, a blank field 0. Blanks inside the
// text count as text.
int endOfText(const EntryEdit& edit) {
    std::size_t last = edit.text.find_last_not_of(' ');
    return last == std::string::npos ? 0 : std::min(static_cast<int>(last) + 1, width(edit));
}

bool isPrintable(KeyCode key) { return key >= 0x20 && key <= 0xFF; }

void type(EntryEdit& edit, char c) {
    if (!acceptsCharacter(edit.kind, c)) {
        edit.refused = true;
        return;
    }
    // Comes after the picture's check, so a refused first character leaves the shown content
    // standing.
    if (edit.fresh) {
        edit.text.assign(edit.text.size(), ' ');
        edit.cursor = 0;
    }
    edit.fresh = false;
    if (edit.cursor >= width(edit)) {
        edit.refused = true;
        return;
    }
    auto at = static_cast<std::size_t>(edit.cursor);
    // A full field is typed over: inserting would push its last character out.
    if (edit.insert && edit.text.back() == ' ') {
        // Dropping the trailing blank first keeps the width: X typed at 1 in "AB  " gives "AXB ".
        // In the last place the insertion becomes an append.
        edit.text.pop_back();
        edit.text.insert(at, 1, c);
    } else {
        edit.text[at] = c;
    }
    ++edit.cursor;
    edit.changed = true;
}

// A place outside the text is ignored, so Delete does nothing when the cursor stands after the
// last place.
void removeAt(EntryEdit& edit, int place) {
    if (place < 0 || place >= width(edit)) return;
    edit.text.erase(static_cast<std::size_t>(place), 1);
    edit.text.push_back(' ');
    edit.changed = true;
}

}  // namespace

EntryEdit beginEdit(std::string shown, PictureKind kind, bool insert) {
    EntryEdit edit;
    edit.original = shown;
    edit.text = std::move(shown);
    edit.kind = kind;
    edit.insert = insert;
    return edit;
}

bool acceptsCharacter(PictureKind kind, char c) {
    bool digit = c >= '0' && c <= '9';
    switch (kind) {
        case PictureKind::Date: return digit || std::string_view(" /-.").find(c) != std::string_view::npos;
        case PictureKind::Time24: return digit || std::string_view(" :.").find(c) != std::string_view::npos;
        case PictureKind::Time12: return digit || std::string_view(" :.aApPmM").find(c) != std::string_view::npos;
        case PictureKind::LongDate:
        case PictureKind::Text: return true;
    }
    return true;
}

bool applyEditKey(EntryEdit& edit, KeyCode key) {
    edit.refused = false;
    if (isPrintable(key)) {
        type(edit, static_cast<char>(static_cast<unsigned char>(key)));
        return true;
    }
    switch (key) {
        case Key::Left: edit.cursor = std::max(edit.cursor - 1, 0); break;
        case Key::Right: edit.cursor = std::min(edit.cursor + 1, width(edit)); break;
        case Key::Home: edit.cursor = 0; break;
        case Key::End: edit.cursor = endOfText(edit); break;
        case Key::Backspace:
            // The cursor steps back first, so the character before it goes and the rest closes up.
            if (edit.cursor > 0) removeAt(edit, --edit.cursor);
            break;
        case Key::Delete: removeAt(edit, edit.cursor); break;
        case Key::Insert: edit.insert = !edit.insert; break;
        default: return false;
    }
    // Any editing key means the user works on the content rather than replacing it.
    edit.fresh = false;
    return true;
}

// After the last place the cursor is shown on it: width 8 and cursor 8 give column 7. Zero width
// gives 0.
int cursorColumn(const EntryEdit& edit) { return std::clamp(edit.cursor, 0, std::max(width(edit) - 1, 0)); }

}  // namespace calward
