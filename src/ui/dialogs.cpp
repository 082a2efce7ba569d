#include "ui/dialogs.hpp"

#include <cstdint>

#include "platform/platform.hpp"
#include "ui/dialog_lines.hpp"
#include "ui/message_dialog_screen.hpp"
#include "ui/question_dialog_screen.hpp"
#include "ui/screen_layer.hpp"
#include "ui/wide_message_dialog_screen.hpp"
#include "values/text.hpp"

namespace calward {
namespace {

constexpr int NarrowWidth = 51;
constexpr int WideWidth = 72;

// What a dialog found and gives back on closing.
struct Underneath {
    KeyCode lastKey = Key::None;
    ColourMap colours{};
};

Underneath openDialog(ScreenHandle& screen) {
    enableBlink();  // the focus colours 0xC7 and 0xCF blink
    Underneath found{lastKeyCode(), saveColourMap()};
    resetColourMap();  // a dialog always shows its own colours
    openScreen(screen);
    return found;
}

void closeDialog(ScreenHandle& screen, const Underneath& found) {
    closeScreen(screen);
    // Prepared lines serve one dialog only, whichever dialog that was.
    DialogLine1.clear();
    DialogLine2.clear();
    DialogLine3.clear();
    setLastKeyCode(found.lastKey);
    restoreColourMap(found.colours);
    releaseScreen(screen);
}

void fillMessageRows(ScreenHandle& screen, std::uint8_t& rowIndex, std::string_view message, bool usePreparedLines,
                     int width) {
    std::array<std::string, 3> rows =
        usePreparedLines
            ? std::array<std::string, 3>{centerText(DialogLine1, NarrowWidth), centerText(DialogLine2, NarrowWidth),
                                         centerText(DialogLine3, NarrowWidth)}
            : wrapMessage(message, width);
    for (std::uint8_t row = 1; row <= 3; ++row) {
        rowIndex = row;
        showInDisplayField(screen, DialogDisplay::Message, rows[row - 1U]);
    }
}

// Ends when the pause has run out (0) or a key arrives (1); the key is consumed.
std::uint8_t runTimedPause(int pauseSeconds) {
    // Measured on the steady clock: a pause across midnight, or while the date is being
    // corrected, lasts exactly its length.
    const std::int64_t start = platform::clock().monotonicMilliseconds();
    const std::int64_t length = static_cast<std::int64_t>(pauseSeconds) * 1000;
    for (;;) {
        const std::int64_t elapsed = platform::clock().monotonicMilliseconds() - start;
        if (elapsed >= length) return 0;
        const std::int64_t remaining = length - elapsed;
        if (waitForKeystroke(static_cast<int>(remaining))) {
            waitKey();
            return 1;
        }
    }
}

// One accept step whose ending key is its own: a key left over from the screen below must
// not read as this dialog's Escape.
void acceptStep() {
    setLastKeyCode(Key::None);
    accept();
}

struct MessageDialogShape {
    const ScreenDefinition& screen;
    int wrapWidth;
    int titleWidth;
    std::string_view okCaption;
    std::array<std::string_view, 2> pauseNote;  // PauseNote, PauseNoteSecondRow; empty: no such field
};

std::uint8_t runMessageDialog(const MessageDialogShape& shape, std::string_view message, bool usePreparedLines,
                              const std::optional<std::string>& title, int pauseSeconds) {
    MessageDialogVariables bound;
    ScreenHandle screen = instantiateScreen(shape.screen);
    bindVariables(screen, bound.bindings());
    const Underneath found = openDialog(screen);

    fillMessageRows(screen, bound.messageRow, message, usePreparedLines, shape.wrapWidth);
    const std::string shownTitle = title.value_or("Press any key to continue...");
    showInDisplayField(screen, DialogDisplay::Title, centerText(shownTitle, shape.titleWidth));

    const bool timed = pauseSeconds > 0;
    if (timed) {
        std::string timedCaption(" ");
        timedCaption.append(longToText(pauseSeconds)).append(" sec. pause");
        bound.okCaption = timedCaption;
        constexpr std::array<DialogDisplay, 2> NoteRows{DialogDisplay::PauseNote, DialogDisplay::PauseNoteSecondRow};
        for (std::size_t row = 0; row < NoteRows.size(); ++row) {
            if (!shape.pauseNote[row].empty()) showInDisplayField(screen, NoteRows[row], shape.pauseNote[row]);
        }
    } else {
        bound.okCaption = shape.okCaption;
    }
    selectField(MessageField::Ok);
    displayFields(0, 0);

    std::uint8_t result = 1;
    if (timed) {
        result = runTimedPause(pauseSeconds);
    } else {
        // Escape closes the message as Ok does.
        do {
            acceptStep();
        } while (completedField<MessageField>() != MessageField::Ok && lastKeyCode() != Key::Escape);
    }
    closeDialog(screen, found);
    return result;
}

}  // namespace

std::uint8_t askQuestion(std::string message, bool usePreparedLines, std::optional<std::string> title,
                         std::optional<std::string> leftCaption, std::optional<std::string> rightCaption,
                         int defaultButton) {
    QuestionDialogVariables bound;
    ScreenHandle screen = instantiateScreen(QuestionDialogScreen());
    bindVariables(screen, bound.bindings());
    const Underneath found = openDialog(screen);

    fillMessageRows(screen, bound.messageRow, message, usePreparedLines, NarrowWidth);
    showInDisplayField(screen, DialogDisplay::Title, centerText(title.value_or("Your Choice?"), 30));
    // A given caption is centred; a default one is stored as it stands, cut to the width.
    bound.left = leftCaption ? std::string_view(centerText(*leftCaption, 12)) : std::string_view("   &Ok/Yes   ");
    bound.right = rightCaption ? std::string_view(centerText(*rightCaption, 12)) : std::string_view("  &Cancel/No  ");
    selectField(defaultButton == 1 ? QuestionField::Left : QuestionField::Right);
    displayFields(0, 0);

    std::uint8_t result = 0;
    for (;;) {
        acceptStep();
        // Escape answers as the right-hand button, which carries it.
        const QuestionField completed = completedField<QuestionField>();
        if (lastKeyCode() == Key::Escape || completed == QuestionField::Right) {
            result = 0;
            break;
        }
        if (completed == QuestionField::Left) {
            result = 1;
            break;
        }
    }
    closeDialog(screen, found);
    return result;
}

std::uint8_t showMessage(std::string message, bool usePreparedLines, std::optional<std::string> title,
                         int pauseSeconds) {
    const MessageDialogShape shape{MessageDialogScreen(), NarrowWidth, 30, "      &Ok", {"(or press", " any key)"}};
    return runMessageDialog(shape, message, usePreparedLines, title, pauseSeconds);
}

std::uint8_t showWideMessage(std::string message, std::optional<std::string> title, int pauseSeconds) {
    const MessageDialogShape shape{
        WideMessageDialogScreen(), WideWidth, 60, "      &Ok    ", {"(or press any key)", ""}};
    return runMessageDialog(shape, message, false, title, pauseSeconds);
}

}  // namespace calward
