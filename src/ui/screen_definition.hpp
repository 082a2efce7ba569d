// The declared-screen model: a window and its ordered elements, read like a layout table.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "ui/key_codes.hpp"

namespace calward {

// Screens are written with designated initializers naming each member; every member has a
// default (an empty "{}" where nothing else fits), so one may be left out without a warning.

// -1 as an element colour means "the window colour".
constexpr int WindowColour = -1;

struct FieldColours {
    std::uint8_t normal = 0x70;
    std::uint8_t focused = 0x07;
    std::uint8_t disabled = 0x78;
};

struct ButtonColours {
    std::uint8_t normal = 0x17;
    std::uint8_t focused = 0x47;
    std::uint8_t disabled = 0x18;
    std::uint8_t hotNormal = 0x1F;
    std::uint8_t hotFocused = 0x4F;
};

struct Text {
    int row = 1;
    int column = 1;
    std::string text{};  // CP437 bytes; box and block characters are ordinary characters
    int colour = WindowColour;
};

// Filled at run time with showInDisplayField.
struct DisplayField {
    int row = 1;
    int column = 1;
    int width = 1;
    int colour = WindowColour;
};

enum EntryFlags : unsigned {
    DisplayOnly = 1u,  // never takes the focus
    InsertMode = 2u,
    OverwriteMode = 4u,
};

// Bound to a variable; the picture ("sN", "d2", "t1", "t3") gives its form and width.
struct EntryField {
    int row = 1;
    int column = 1;
    std::string picture{};
    unsigned flags = 0;
    FieldColours colours{};
};

struct Prompt {
    int row = 1;
    int column = 1;
    std::string label{};
    ButtonColours colours{.normal = 0x71, .focused = 0x74, .disabled = 0x78, .hotNormal = 0x7F, .hotFocused = 0x7F};
};

// "&" marks the hot key, "&&" shows "&", "|" starts a caption row. An empty caption with
// boundCaption set takes its caption from a bound text variable.
struct Button {
    int row = 1;
    int column = 1;
    int width = 0;  // 0, or too small for the caption: as wide as the caption
    std::string caption{};
    ButtonColours colours{};
    KeyCode key = Key::None;  // associated key: Enter on Exit buttons, Escape on "&Cancel/No"
    bool boundCaption = false;
};

// Sets the attribute of a rectangle, characters unchanged.
struct ColourArea {
    int row = 1;
    int column = 1;
    int rows = 1;
    int columns = 1;
    std::uint8_t colour = 0x70;
};

using RepeatedElement = std::variant<Text, DisplayField, EntryField, Prompt, Button, ColourArea>;

// Draws its elements count times, rowStep rows apart. With an index variable (bound in
// element order) a display field inside is one field whose row the index (1..count) selects.
struct RepeatGroup {
    int count = 1;
    int rowStep = 1;
    bool indexed = false;
    std::vector<RepeatedElement> elements{};
};

using ScreenElement = std::variant<Text, DisplayField, EntryField, Prompt, Button, ColourArea, RepeatGroup>;

enum class Placement { Centred, Explicit };

struct AlertRange {
    KeyCode first = 0;
    KeyCode last = 0;
};

struct ScreenDefinition {
    int rows = 0;  // 0 x 0: the whole screen, no window of its own
    int columns = 0;
    Placement placement = Placement::Centred;
    int top = 1;  // explicit placement only
    int left = 1;
    bool shadow = false;
    std::uint8_t windowColour = 0x70;
    std::vector<AlertRange> alertKeys{};
    std::vector<ScreenElement> elements{};
};

}  // namespace calward
