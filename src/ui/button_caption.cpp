/*
 * Splits a caption in one pass into rows of visible characters and the place of its hot character.
 * Widths and the Alt letter are then derived from that parsed result. Sizes count bytes, so a
 * width equals screen columns only for one-byte characters.
 */
#include "ui/button_caption.hpp"

#include <algorithm>

namespace calward {

int ButtonCaption::width() const {
    std::size_t widest = 0;
    for (const std::string& row : rows) widest = std::max(widest, row.size());
    return static_cast<int>(widest);
}

char ButtonCaption::hotLetter() const {
    // ASCII ranges only; a digit or an unset key falls through to 0, which the accept loop's
    // hotLetter rejects before searching.
    if (hotKey >= 'a' && hotKey <= 'z') return static_cast<char>(hotKey - 'a' + 'A');
    if (hotKey >= 'A' && hotKey <= 'Z') return hotKey;
    return 0;
}

ButtonCaption parseCaption(std::string_view caption) {
    ButtonCaption parsed;
    bool nextIsHot = false;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        char c = caption[i];
        if (c == '|') {
            parsed.rows.emplace_back();
            continue;
        }
        if (c == '&' && !nextIsHot) {
            if (i + 1 < caption.size() && caption[i + 1] == '&') {
                parsed.rows.back().push_back('&');
                ++i;
            } else {
                nextIsHot = true;
            }
            continue;
        }
        // Only the first marked character is the hot key; a later "&" is simply dropped.
        if (nextIsHot && parsed.hotRow < 0) {
            // Taken before the push, so the size is the character's own 0-based column: "A && &B"
            // gives row 0, column 4.
            parsed.hotRow = parsed.height() - 1;
            parsed.hotColumn = static_cast<int>(parsed.rows.back().size());
            parsed.hotKey = c;
        }
        nextIsHot = false;
        parsed.rows.back().push_back(c);
    }
    return parsed;
}

int buttonWidth(int declaredWidth, const ButtonCaption& caption) { return std::max(declaredWidth, caption.width()); }

}  // namespace calward
