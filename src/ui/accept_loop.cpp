// The accept loop: input on the current screen until a field is completed, a button is
// pressed, Escape is pressed or an alert key of the screen ends the step.
#include <cctype>

#include "ui/button_caption.hpp"
#include "ui/screen_state.hpp"

namespace calward {
namespace {

// The low tone the screens give a rejected entry.
constexpr int EntryErrorTone = 150;
constexpr int EntryErrorHundredths = 16;

class AcceptStep {
public:
    explicit AcceptStep(ScreenInstance& screen) : screen_(screen) {}

    void run() {
        screen_.completed = 0;
        settleSelection(screen_);
        beginEditing(screen_);  // before drawing: an edit held over an alert key shows as typed
        if (screen_.selected > 0) {
            drawField(screen_, screen_.selected - 1);
            drawPromptsOf(screen_, screen_.selected - 1);
        }
        // A Ctrl+C not yet answered: this screen gives way at once, as Escape, to the one that
        // answers it.
        if (layer().interruptPending) escape();
        while (!done_) {
            placeCursor(screen_);
            platform::InputEvent event = nextInputEvent();
            switch (event.kind) {
                case platform::InputEvent::Kind::Key: key(event.key); break;
                case platform::InputEvent::Kind::Click: click(event.row, event.column); break;
                case platform::InputEvent::Kind::Closed: escape(); break;
                case platform::InputEvent::Kind::Timeout:
                case platform::InputEvent::Kind::ClockSet: break;
            }
        }
        screen_.edit.reset();
        layer().frame().cursorVisible = false;
    }

private:
    void finish(int number, KeyCode code) {
        screen_.completed = number;
        layer().lastKey = code;
        done_ = true;
    }

    const FieldSlot* focused() const {
        return screen_.selected > 0 ? &screen_.fields[static_cast<std::size_t>(screen_.selected - 1)] : nullptr;
    }

    bool isAlert(KeyCode code) const {
        for (const AlertRange& range : screen_.definition.alertKeys) {
            if (code >= range.first && code <= range.last) return true;
        }
        return false;
    }

    int buttonWhere(auto matches) const {
        for (std::size_t i = 0; i < screen_.fields.size(); ++i) {
            const FieldSlot& field = screen_.fields[i];
            if (field.button != nullptr && focusable(field) && matches(field)) return static_cast<int>(i);
        }
        return -1;
    }

    int buttonWithKey(KeyCode code) const {
        return buttonWhere([&](const FieldSlot& field) { return field.button->key == code; });
    }

    static char captionLetter(const FieldSlot& field) {
        if (field.button->boundCaption && field.binding) {
            if (const TextRef* text = std::get_if<TextRef>(&*field.binding))
                return parseCaption(text->view()).hotLetter();
        }
        return parseCaption(field.button->caption).hotLetter();
    }

    int buttonWithLetter(char letter) const {
        return buttonWhere([&](const FieldSlot& field) { return captionLetter(field) == letter; });
    }

    // A prompt's hot letter leads to the field it labels.
    int fieldOfPromptLetter(char letter) const {
        for (const PromptSlot& prompt : screen_.prompts) {
            if (prompt.field < 0 || parseCaption(prompt.prompt->label).hotLetter() != letter) continue;
            if (focusable(screen_.fields[static_cast<std::size_t>(prompt.field)])) return prompt.field;
        }
        return -1;
    }

    void press(int index, KeyCode code) {
        moveFocus(screen_, index);
        finish(index + 1, code);
    }

    // Alt with a hot letter: a button is pressed, a prompt's field takes the focus.
    bool hotLetter(char letter, KeyCode code) {
        if (letter == 0) return false;
        if (int button = buttonWithLetter(letter); button >= 0) {
            press(button, code);
            return true;
        }
        if (int field = fieldOfPromptLetter(letter); field >= 0) {
            moveFocus(screen_, field);
            return true;
        }
        return false;
    }

    void escape() {
        discardEdit(screen_);
        // The button that carries Escape answers it (the "No" of a question); otherwise the
        // step ends on the focused field and its caller decides.
        int button = buttonWithKey(Key::Escape);
        finish(button >= 0 ? button + 1 : screen_.selected, Key::Escape);
    }

    void move(int direction, bool buttonsOnly) {
        int index = nextFocusable(screen_, screen_.selected - 1, direction, buttonsOnly);
        if (index >= 0 && index != screen_.selected - 1) moveFocus(screen_, index);
    }

    void key(KeyCode code) {
        if (code == Key::Interrupt) {
            // Answered as Escape here; whoever owns the screens decides where it leads.
            layer().interruptPending = true;
            escape();
            return;
        }
        if (isAlert(code)) {
            holdEdit(screen_);
            // An alert key presses nothing: a button with the focus is not completed by it.
            const FieldSlot* field = focused();
            finish(field != nullptr && field->entry != nullptr ? screen_.selected : 0, code);
            return;
        }
        if (code == Key::Escape) {
            escape();
            return;
        }
        switch (code) {
            case Key::Tab:
            case Key::Down: move(+1, false); return;
            case Key::ShiftTab:
            case Key::Up: move(-1, false); return;
            default: break;
        }
        if (code >= Key::alt('A') && code <= Key::alt('Z')) {
            hotLetter(static_cast<char>(code - Key::alt('A') + 'A'), code);
            return;
        }
        if (code != Key::Enter) {
            if (int button = buttonWithKey(code); button >= 0) {
                press(button, code);
                return;
            }
        }
        const FieldSlot* field = focused();
        if (field == nullptr) return;
        if (field->entry != nullptr) {
            entryKey(code);
        } else {
            buttonKey(code);
        }
    }

    void entryKey(KeyCode code) {
        if (code == Key::Enter) {
            completeEdit(screen_);
            finish(screen_.selected, code);
            return;
        }
        if (!screen_.edit || !applyEditKey(*screen_.edit, code)) return;
        // A keystroke that cannot be taken is never lost without a sound.
        if (screen_.edit->refused) sound(EntryErrorTone, EntryErrorHundredths);
        drawField(screen_, screen_.selected - 1);
    }

    void buttonKey(KeyCode code) {
        switch (code) {
            case Key::Enter:
            case ' ': press(screen_.selected - 1, code); return;
            case Key::Left: move(-1, true); return;
            case Key::Right: move(+1, true); return;
            default: break;
        }
        // On a button the hot letter alone is enough.
        if (code < 0x100 && std::isalpha(code) != 0) {
            hotLetter(static_cast<char>(std::toupper(code)), code);
        }
    }

    void click(int row, int column) {
        for (std::size_t i = 0; i < screen_.fields.size(); ++i) {
            const FieldSlot& field = screen_.fields[i];
            if (!focusable(field)) continue;
            WindowArea area = fieldArea(screen_, static_cast<int>(i));
            if (row < area.top || row >= area.top + area.rows || column < area.left ||
                column >= area.left + area.columns) {
                continue;
            }
            int index = static_cast<int>(i);
            if (field.button != nullptr) {
                press(index, Key::MouseClick);
            } else if (index == screen_.selected - 1 && screen_.edit) {
                // A second click in the field being edited puts the cursor there.
                screen_.edit->cursor = column - area.left;
                screen_.edit->fresh = false;
            } else {
                moveFocus(screen_, index);
            }
            return;
        }
    }

    ScreenInstance& screen_;
    bool done_ = false;
};

}  // namespace

void accept() {
    if (ScreenInstance* screen = currentScreen()) AcceptStep(*screen).run();
}

}  // namespace calward
