// Drawing a working screen into the video model: window, shadow and elements in order.
#include <algorithm>

#include "ui/button_caption.hpp"
#include "ui/field_values.hpp"
#include "ui/screen_state.hpp"

namespace calward {
namespace {

// Dark grey on black over the covered characters.
constexpr std::uint8_t ShadowAttribute = 0x08;

// Row and column count from 1 inside the window: row 1 of a window whose top is 9 lands on screen
// row 9. A cell outside the window is dropped here, and one off the screen by putCell, so callers
// may draw overlong texts without checking.
void putWindowCell(const ScreenInstance& screen, int row, int column, std::uint8_t character, std::uint8_t attribute) {
    if (row < 1 || row > screen.window.rows || column < 1 || column > screen.window.columns) return;
    putCell(screen.window.top + row - 1, screen.window.left + column - 1, character, attribute);
}

// Leaves the character alone, so an area recolours what is already there, and a text drawn after
// it brings its own colour. It writes the frame directly instead of through putCell and so needs
// its own screen check.
void paintWindowCell(const ScreenInstance& screen, int row, int column, std::uint8_t attribute) {
    if (row < 1 || row > screen.window.rows || column < 1 || column > screen.window.columns) return;
    int screenRow = screen.window.top + row - 1;
    int screenColumn = screen.window.left + column - 1;
    if (screenRow < 1 || screenRow > platform::ScreenRows || screenColumn < 1 ||
        screenColumn > platform::ScreenColumns) {
        return;
    }
    LayerState& state = layer();
    // The frame holds attributes already mapped through the colours table; whatever copies cells
    // back must not map them again.
    state.frame().at(screenRow, screenColumn).attribute = state.colours[attribute];
}

std::uint8_t byte(char c) { return static_cast<std::uint8_t>(c); }

// Works in screen coordinates, because the shadow lies outside the window, where paintWindowCell
// would drop it. A 9 x 57 window at top 9, left 12 darkens row 18 from column 13 to 69 and column
// 69 from row 10 to 17. The attribute is fixed, so a redraw does not darken further.
void drawShadow(const ScreenInstance& screen) {
    LayerState& state = layer();
    const WindowArea& w = screen.window;
    auto darken = [&](int row, int column) {
        if (row < 1 || row > platform::ScreenRows || column < 1 || column > platform::ScreenColumns) return;
        state.frame().at(row, column).attribute = state.colours[ShadowAttribute];
    };
    for (int column = w.left + 1; column <= w.left + w.columns; ++column) darken(w.top + w.rows, column);
    for (int row = w.top + 1; row < w.top + w.rows; ++row) darken(row, w.left + w.columns);
}

// The selected field counts from 1 and the index from 0. A selected field that cannot take the
// focus keeps its normal colours.
bool showsFocus(const ScreenInstance& screen, int index) {
    return screen.selected == index + 1 && focusable(screen.fields[static_cast<std::size_t>(index)]);
}

// A caption row by row inside its width, the hot character in its own colour.
void drawCaption(const ScreenInstance& screen, int row, int column, int width, const ButtonCaption& caption,
                 const ButtonColours& colours, bool focused) {
    std::uint8_t plain = focused ? colours.focused : colours.normal;
    std::uint8_t hot = focused ? colours.hotFocused : colours.hotNormal;
    for (int r = 0; r < caption.height(); ++r) {
        const std::string& text = caption.rows[static_cast<std::size_t>(r)];
        // Runs over the width, not the text: a row of 2 characters in a width of 14 gets 12 blanks
        // after it, and characters past the width are cut off.
        for (int c = 0; c < width; ++c) {
            char character = c < static_cast<int>(text.size()) ? text[static_cast<std::size_t>(c)] : ' ';
            putWindowCell(screen, row + r, column + c, byte(character), caption.isHot(r, c) ? hot : plain);
        }
    }
}

// Only for buttons, so callers rule out entry fields first. The caption is parsed anew on each
// call, so a changed bound text shows, and may change the button's size, at the next draw.
ButtonCaption captionOf(const FieldSlot& field) {
    if (field.button->boundCaption && field.binding) {
        if (const TextRef* text = std::get_if<TextRef>(&*field.binding)) return parseCaption(text->view());
    }
    return parseCaption(field.button->caption);
}

// Saves the cells that earlier elements left where the field will go, so that hiding it can bring
// them back.
void captureUnder(ScreenInstance& screen, int index) {
    FieldSlot& field = screen.fields[static_cast<std::size_t>(index)];
    field.underArea = fieldArea(screen, index);
    // A screen may be drawn again; cells kept from the last time would come first and be the ones
    // restored.
    field.under.clear();
    const platform::Frame& frame = layer().frame();
    for (int r = 0; r < field.underArea.rows; ++r) {
        for (int c = 0; c < field.underArea.columns; ++c) {
            int row = field.underArea.top + r;
            int column = field.underArea.left + c;
            bool onScreen = row >= 1 && row <= platform::ScreenRows && column >= 1 && column <= platform::ScreenColumns;
            // Off-screen cells get a blank entry, so the list always holds rows times columns
            // cells and drawHidden can walk it by position.
            field.under.push_back(onScreen ? frame.at(row, column) : platform::Cell{});
        }
    }
}

void drawHidden(const ScreenInstance& screen, const FieldSlot& field) {
    // The saved area, not a newly computed one: a bound caption may have changed its width since
    // the capture, and the saved cells fit only the area they were taken from.
    const WindowArea& area = field.underArea;
    platform::Frame& frame = layer().frame();
    std::size_t i = 0;
    for (int r = 0; r < area.rows; ++r) {
        // The position advances for skipped cells too, to keep step with the order in which they
        // were saved.
        for (int c = 0; c < area.columns; ++c, ++i) {
            int row = area.top + r;
            int column = area.left + c;
            // Cells beyond the window were saved as well, but the field never drew there, so they
            // are left as they are.
            bool inWindow = row >= screen.window.top && row < screen.window.top + screen.window.rows &&
                            column >= screen.window.left && column < screen.window.left + screen.window.columns;
            if (inWindow && row >= 1 && row <= platform::ScreenRows && column >= 1 &&
                column <= platform::ScreenColumns) {
                frame.at(row, column) = field.under[i];
            }
        }
    }
}

void drawItem(ScreenInstance& screen, const DrawItem& item) {
    switch (item.kind) {
        case DrawItem::Kind::Text: {
            const Text& text = *item.text;
            std::uint8_t attribute = windowAttribute(screen, text.colour);
            for (std::size_t i = 0; i < text.text.size(); ++i) {
                putWindowCell(screen, text.row + item.rowOffset, text.column + static_cast<int>(i), byte(text.text[i]),
                              attribute);
            }
            break;
        }
        case DrawItem::Kind::ColourArea: {
            const ColourArea& area = *item.area;
            for (int r = 0; r < area.rows; ++r) {
                for (int c = 0; c < area.columns; ++c) {
                    paintWindowCell(screen, area.row + item.rowOffset + r, area.column + c, area.colour);
                }
            }
            break;
        }
        case DrawItem::Kind::Display: drawDisplay(screen, item.index, item.repetition); break;
        case DrawItem::Kind::Field:
            // The capture must come before the field is drawn, or hiding the field would restore
            // its own picture.
            captureUnder(screen, item.index);
            drawField(screen, item.index);
            break;
        case DrawItem::Kind::Prompt: {
            const PromptSlot& slot = screen.prompts[static_cast<std::size_t>(item.index)];
            // A prompt lights up with the field it belongs to; a negative field means it has none.
            bool focused = slot.field >= 0 && showsFocus(screen, slot.field);
            ButtonCaption label = parseCaption(slot.prompt->label);
            drawCaption(screen, slot.row, slot.column, label.width(), label, slot.prompt->colours, focused);
            break;
        }
    }
}

}  // namespace

void putCell(int row, int column, std::uint8_t character, std::uint8_t attribute) {
    if (row < 1 || row > platform::ScreenRows || column < 1 || column > platform::ScreenColumns) return;
    LayerState& state = layer();
    state.frame().at(row, column) = platform::Cell{character, state.colours[attribute]};
}

// A colour outside 0 to 255, such as -1, gives the window colour. 0 is a real attribute and is
// kept.
std::uint8_t windowAttribute(const ScreenInstance& screen, int colour) {
    return colour < 0 || colour > 0xFF ? screen.definition.windowColour : static_cast<std::uint8_t>(colour);
}

// The result is in screen coordinates and not clipped: a button at row 7, column 13 of a window at
// top 9, left 12 starts at row 15, column 24. An entry field takes one row, a button as many as
// its caption.
WindowArea fieldArea(const ScreenInstance& screen, int index) {
    const FieldSlot& field = screen.fields[static_cast<std::size_t>(index)];
    int rows = 1;
    int columns = 0;
    if (field.entry != nullptr) {
        columns = fieldPicture(*field.entry, field.binding).width;
    } else {
        ButtonCaption caption = captionOf(field);
        rows = caption.height();
        columns = buttonWidth(field.button->width, caption);
    }
    return {screen.window.top + field.row - 1, screen.window.left + field.column - 1, rows, std::max(columns, 0)};
}

// The window is blanked first, then the items go on in list order, later ones over earlier. The
// screen must already be marked open, since drawField and drawDisplay do nothing otherwise.
void drawWholeScreen(ScreenInstance& screen) {
    for (int row = 1; row <= screen.window.rows; ++row) {
        for (int column = 1; column <= screen.window.columns; ++column) {
            putWindowCell(screen, row, column, ' ', screen.definition.windowColour);
        }
    }
    if (screen.definition.shadow) drawShadow(screen);
    for (const DrawItem& item : screen.items) drawItem(screen, item);
}

// The index counts from 0, and one out of range is ignored, so the -1 that comes from having no
// field selected draws nothing.
void drawField(ScreenInstance& screen, int index) {
    if (!screen.open || index < 0 || index >= static_cast<int>(screen.fields.size())) return;
    const FieldSlot& field = screen.fields[static_cast<std::size_t>(index)];
    if (field.hidden) {
        drawHidden(screen, field);
        return;
    }
    bool focused = showsFocus(screen, index);
    if (field.entry != nullptr) {
        // While the field is being edited, its text comes from the edit, which may differ from the
        // bound variable.
        std::string text =
            screen.edit && screen.selected == index + 1 ? screen.edit->text : fieldText(*field.entry, field.binding);
        std::uint8_t attribute = focused ? field.entry->colours.focused : field.entry->colours.normal;
        for (std::size_t i = 0; i < text.size(); ++i) {
            putWindowCell(screen, field.row, field.column + static_cast<int>(i), byte(text[i]), attribute);
        }
        return;
    }
    ButtonCaption caption = captionOf(field);
    drawCaption(screen, field.row, field.column, buttonWidth(field.button->width, caption), caption,
                field.button->colours, focused);
}

void drawDisplay(ScreenInstance& screen, int index, int repetition) {
    if (!screen.open) return;
    const DisplaySlot& display = screen.displays[static_cast<std::size_t>(index)];
    const std::string& text = display.texts[static_cast<std::size_t>(repetition)];
    std::uint8_t attribute = windowAttribute(screen, display.field->colour);
    // The repetition counts from 0 and picks both the text and the row: from row 3 with a step of
    // 1, repetition 2 is drawn on row 5.
    int row = display.row + repetition * display.rowStep;
    for (std::size_t i = 0; i < text.size(); ++i) {
        putWindowCell(screen, row, display.column + static_cast<int>(i), byte(text[i]), attribute);
    }
}

// The colours follow the current selection, so this has to run after the selection has changed.
void drawPromptsOf(ScreenInstance& screen, int fieldIndex) {
    if (!screen.open) return;
    for (std::size_t i = 0; i < screen.prompts.size(); ++i) {
        if (screen.prompts[i].field != fieldIndex) continue;
        DrawItem item{DrawItem::Kind::Prompt};
        item.index = static_cast<int>(i);
        drawItem(screen, item);
    }
}

// The cursor shows only while a field is being edited; on a button, or with nothing selected, it
// is hidden.
void placeCursor(const ScreenInstance& screen) {
    platform::Frame& frame = layer().frame();
    if (!screen.open || !screen.edit || screen.selected < 1) {
        frame.cursorVisible = false;
        return;
    }
    const FieldSlot& field = screen.fields[static_cast<std::size_t>(screen.selected - 1)];
    frame.cursorVisible = true;
    // Clamping keeps the cursor on the screen even where the field runs past its edge.
    frame.cursorRow = std::clamp(screen.window.top + field.row - 1, 1, platform::ScreenRows);
    frame.cursorColumn =
        std::clamp(screen.window.left + field.column - 1 + cursorColumn(*screen.edit), 1, platform::ScreenColumns);
}

}  // namespace calward
