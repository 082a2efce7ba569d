#include "correction/date_correction.hpp"

#include <string>

#include "core/program_settings.hpp"
#include "correction/correction_outcome.hpp"
#include "correction/date_correction_screen.hpp"
#include "correction/entered_date.hpp"
#include "correction/exit_confirmation.hpp"
#include "correction/explain_or_continue.hpp"
#include "ui/dialogs.hpp"
#include "ui/information_pages.hpp"
#include "ui/screen_layer.hpp"
#include "values/pictures.hpp"
#include "values/system_clock.hpp"
#include "values/text.hpp"

namespace calward {
namespace {

void alarmTones() {
    sound(800, 50);
    sound(400, 50);
}

// Demonstration mode is told apart from a real error by the compile year, not by the limit.
void showDemonstrationNotice() {
    const ProgramSettingsRecord& s = ProgramSettings;
    CivilDate today = readClockDate();
    if (textToNumber(s.CompileYear) <= today.year) {
        sound(800, 25);
        if (askExplainOrContinue("NOTE:  Demonstration Mode selected.",
                                 "Started by \"/D\" on command line, NOT A DATE ERROR.",
                                 "(Provided for operational demonstration only.)", "Demonstration Mode")) {
            showMessage("Normally, this program only displays a brief info screen if the BIOS date is " +
                            s.CompileYear + " or later.  Only an invalid date would prompt these screens.",
                        false, "Explain: Demo Mode");
        }
        return;
    }
    alarmTones();
    if (askExplainOrContinue("WARNING:  Demonstration Mode was selected by \"/D\",",
                             "but the system date is INVALID: " + clip(formatDate(today, "D4")) + "!",
                             "Please correct the date prior to exiting CALWARD.", "WARNING: Date Error!")) {
        showMessage(
            "Even though this program was started in demonstration mode, the date was still checked and found "
            "to be INVALID (any year prior to " +
                s.CompileYear + ".",
            false, "Explain: Date Error!");
    }
}

void offerInformationPages() {
    if (askQuestion(
            "View program Warnings, Notes, Copyright Notice and Usage Disclaimer now?  They can be viewed later "
            "by selecting the \"Info\" button or pressing [F1].",
            false, "View Program Information Now?", std::nullopt, std::nullopt, 1) == 1) {
        showInformationPages();
    }
}

}  // namespace

void DateCorrection() {
    using Field = DateCorrectionField;
    const ProgramSettingsRecord& s = ProgramSettings;
    DateCorrectionVariables bound;
    bool InfoShown = false;

    ScreenHandle screen = instantiateScreen(DateCorrectionScreen());
    bindVariables(screen, bound.bindings());

    CivilDate today = readClockDate();
    if (s.DemoMode == 1 && textToNumber(s.LowerYearLimit) <= today.year) {
        sound(800, 25);
        // The entry field opens filled in; a day that cannot be typed (no day number) leaves it empty.
        bound.EnteredDate = dayNumberOf(today);
    } else {
        alarmTones();
    }
    bound.CurrentBiosDate = readClockDate();
    // Somebody sets the clock to another date meanwhile: the screen shows what the clock holds.
    onClockSet([&bound, &screen] {
        bound.CurrentBiosDate = readClockDate();
        const int field = fieldNumber(Field::CurrentBiosDate);
        if (isCurrentScreen(screen)) displayFields(field, field);
    });
    enableBlink();
    if (s.DemoMode == 1) showDemonstrationNotice();
    offerInformationPages();

    openScreen(screen);  // only now, after the opening dialogs
    if (s.DemoMode == 1) {
        bound.StatusLine1 = "DEMO MODE SELECTED,";
        bound.StatusLine2 = "(ERROR SIMULATION) ";
        bound.StatusLine3 = "DATE MAY BE VALID! ";
    } else {
        hideFields(Field::StatusLine1, Field::StatusLine1);
        hideFields(Field::StatusLine3, Field::StatusLine3);
        bound.StatusLine2 = "  INVALID DATE!    ";
    }
    displayFields(0, 0);

    for (;;) {
        displayFields(0, 0);
        // Only the step that F1 itself ended goes unchecked: a date typed after the pages, wherever
        // the focus was when F1 came, is checked on its first Enter.
        InfoShown = false;
        // Ctrl+C on any screen of the correction (the screens before it gave way) is Exit.
        bool interrupted = takeInterrupt();
        if (!interrupted) {
            accept();
            // With the terminal gone nobody can answer: every step would end at once with Escape.
            if (inputClosed()) break;
            interrupted = takeInterrupt();
        }
        // The key that ended this step: the information pages run accept steps of their own.
        const KeyCode ended = interrupted ? Key::Escape : lastKeyCode();
        if (ended == Key::F1) {
            InfoShown = true;
            showInformationPages();
        }

        CorrectionOutcome outcome = CorrectionOutcome::Continue;
        switch (interrupted ? Field::Exit : completedField<Field>()) {
            case Field::EnteredDate:
                if (ended == Key::Escape) continue;
                // Keys typed ahead must not answer the dialogs that follow.
                FlushKeyboard();
                if (InfoShown) {
                    selectField(Field::EnteredDate);
                    continue;
                }
                outcome = CheckEnteredDate(bound.EnteredDate);
                break;
            case Field::Exit:
                outcome = ConfirmExit();
                takeInterrupt();  // one on the Exit road's own dialogs was answered there
                break;
            case Field::Info: showInformationPages(); continue;
            default: continue;
        }
        if (outcome == CorrectionOutcome::EndCorrection) break;
        if (outcome == CorrectionOutcome::SelectDateField) selectField(Field::EnteredDate);
    }

    onClockSet({});
    closeScreen(screen);
    releaseScreen(screen);
}

}  // namespace calward
