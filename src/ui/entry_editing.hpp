// Editing the text of one entry field: cursor keys, deletion, insert and overwrite, and the
// rule that the first typed character replaces what the field showed when it took the focus.
#pragma once

#include <string>

#include "ui/key_codes.hpp"
#include "values/pictures.hpp"

namespace calward {

struct EntryEdit {
    std::string text;      // exactly the field's width
    std::string original;  // what the field showed when the edit began
    int cursor = 0;        // 0..width; width means after the last place
    bool fresh = true;     // the next typed character replaces the whole content
    bool changed = false;  // the text differs from what the variable gave
    bool insert = true;    // typing inserts (true) or overwrites
    bool refused = false;  // the last key was a character the field could not take
    PictureKind kind = PictureKind::Text;
};

// The field takes the focus showing `shown`: cursor at its start.
EntryEdit beginEdit(std::string shown, PictureKind kind, bool insert);
// Whether the picture takes the character at all: dates and times take only what can form one.
bool acceptsCharacter(PictureKind kind, char c);
// Applies a printable character or an editing key (Left, Right, Home, End, Backspace, Delete,
// Insert); false when the key is none of these, so the accept loop handles it. A character
// the picture refuses, or one with no place left after the cursor, changes nothing and sets
// `refused`; in a full field insert mode types over the character at the cursor.
bool applyEditKey(EntryEdit& edit, KeyCode key);
// The column (0-based, inside the field) where the cursor is shown.
int cursorColumn(const EntryEdit& edit);

}  // namespace calward
