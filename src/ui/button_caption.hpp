// Button and prompt captions: "&" marks the hot key, "&&" shows "&", "|" starts a new row.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace calward {

struct ButtonCaption {
    std::vector<std::string> rows{std::string()};  // the visible characters of each row
    int hotRow = -1;                               // 0-based place of the hot character; -1 when there is none
    int hotColumn = -1;
    char hotKey = 0;  // the hot character as written in the caption

    int width() const;  // the widest row
    int height() const { return static_cast<int>(rows.size()); }
    bool isHot(int row, int column) const { return row == hotRow && column == hotColumn; }
    // The letter that Alt presses, in upper case; 0 when the hot key is not a letter.
    char hotLetter() const;
};

ButtonCaption parseCaption(std::string_view caption);
// A declared width of 0, or one too small for the caption, takes the caption's width.
int buttonWidth(int declaredWidth, const ButtonCaption& caption);

}  // namespace calward
