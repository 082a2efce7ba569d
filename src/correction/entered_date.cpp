/*
 * Judges a completed date entry and, once the user confirms it, sets the system clock and proves
 * the setting by reading the date back. CheckEnteredDate drives everything: the reject functions
 * explain an entry that fails a check, reportDateSet follows a success and DateSetFailure a
 * setting that failed. The order matters, since each check relies on the earlier ones having
 * passed and the clock is touched only after all of them. The CorrectionOutcome returned tells
 * DateCorrection's accept loop whether to select the date field, carry on or end.
 */
#include "correction/entered_date.hpp"

#include <string>

#include "core/machine_history.hpp"
#include "core/program_settings.hpp"
#include "core/year_limits.hpp"
#include "correction/explain_or_continue.hpp"
#include "correction/setting_refusal.hpp"
#include "ui/dialog_lines.hpp"
#include "ui/dialogs.hpp"
#include "ui/screen_layer.hpp"
#include "values/pictures.hpp"
#include "values/system_clock.hpp"
#include "values/text.hpp"

namespace calward {
namespace {

constexpr const char* PleaseEnterToday = "Please enter today's date.";
constexpr const char* InvalidDateTitle = "ERROR! Invalid Date!";

void lowTone() { sound(150, 16); }

// Same "d2" picture as the entry field, so messages repeat the date in the form it was typed.
std::string shown(DayNumber day) { return formatDate(day, "d2"); }

CorrectionOutcome rejectNoDate() {
    lowTone();
    // The text travels in the three shared dialog lines, so they have to be filled before
    // showMessage is called with an empty text of its own.
    DialogLine1 = "Illegal Date entered!";
    DialogLine2 = "Check date format: \"MM/DD/YYYY\"";
    DialogLine3 = PleaseEnterToday;
    showMessage("", true, "ERROR!");
    return CorrectionOutcome::SelectDateField;
}

CorrectionOutcome rejectBelowLowerLimit(DayNumber EnteredDate) {
    const ProgramSettingsRecord& s = ProgramSettings;
    lowTone();
    // The wording follows the origin of the limit: an accepted /L: value is named as the override,
    // otherwise the compile year is given as the reason. The explanation appears only on request,
    // and either way the user ends up back in the date field.
    if (lowerOverrideInEffect()) {
        if (askExplainOrContinue("The date entered: " + shown(EnteredDate),
                                 "is not valid, less than the Override value: " + s.CommandLineLowerYearLimit + ".",
                                 PleaseEnterToday, InvalidDateTitle)) {
            showWideMessage("CALWARD Program: Lower Year Limit Override value \"" + LowerOverrideText +
                                "\" is in effect,;specified by command line: CALWARD /L:" + LowerOverrideText +
                                ";See Program Information for details. (CALWARD /?) ",
                            "CALWARD Message: Lower Year Limit Override = " + s.CommandLineLowerYearLimit);
        }
    } else if (askExplainOrContinue("The date entered: " + shown(EnteredDate),
                                    "is not valid, it is less than the year " + s.CompileYear + ".", PleaseEnterToday,
                                    InvalidDateTitle)) {
        showMessage("Since this program was compiled in " + s.CompileYear + ", any year prior to " + s.CompileYear +
                        " is logically considered to be invalid.",
                    false, "Explain: Invalid Date");
    }
    return CorrectionOutcome::SelectDateField;
}

CorrectionOutcome rejectBeyondUpperLimit(DayNumber EnteredDate) {
    const ProgramSettingsRecord& s = ProgramSettings;
    lowTone();
    if (askExplainOrContinue("The date entered: " + shown(EnteredDate),
                             "is not valid, it is beyond the year " + s.UpperYearLimit + ".", PleaseEnterToday,
                             InvalidDateTitle)) {
        // Unlike the lower limit, the notice itself is the same for both origins; only the
        // explanation differs, quoting the /U: value in effect or telling how to set one.
        if (upperOverrideInEffect()) {
            // Without a title of its own: the dialog's default one shows.
            showWideMessage("CALWARD Program: Upper Year Limit Override value \"" + UpperOverrideText +
                            "\" is in effect,;specified by command line: CALWARD /U:" + UpperOverrideText +
                            " ;See Program Information for details. (CALWARD /?) ");
        } else {
            showMessage("The Upper Year Limit is currently: " + s.UpperYearLimit +
                            ".;This can be reconfigured by \"/U:YYYY\" on the command line.",
                        false, "Explain: Invalid Date");
        }
    }
    return CorrectionOutcome::SelectDateField;
}

void reportDateSet(DayNumber EnteredDate) {
    // Purely informative: the answer only decides whether the explanation is shown, and the
    // caller's outcome does not depend on it.
    if (askExplainOrContinue("Date has been set to: " + shown(EnteredDate),
                             "If machine does not boot with correct date", "next time, this program will run again.",
                             "Date Set...")) {
        showMessage(
            "If this computer's CMOS cannot hold a year in the 2000 range, CALWARD will detect this on the next "
            "system reboot and run again.",
            false, "Explain: Date Set...");
    }
}

}  // namespace

CorrectionOutcome CheckEnteredDate(DayNumber EnteredDate) {
    const ProgramSettingsRecord& s = ProgramSettings;
    // A day number below 1 stands for no date at all, so it is turned down before a year is taken
    // from it.
    if (EnteredDate < 1) return rejectNoDate();

    // A person has the last word: held to the lower limit of the command line and the defaults,
    // not to the history's year, which the date so set replaces.
    const double year = yearOf(EnteredDate);
    // Both comparisons are strict, so the limit years themselves are accepted: with limits of 1998
    // and 2050, entries in 1998 and 2050 pass, while 1997 and 2051 are rejected.
    if (year < textToNumber(s.CommandLineLowerYearLimit)) return rejectBelowLowerLimit(EnteredDate);
    if (year > textToNumber(s.UpperYearLimit)) return rejectBeyondUpperLimit(EnteredDate);

    // Answer 0 declines: the clock and the history stay untouched, and Continue returns to the
    // accept loop without selecting the date field.
    if (askQuestion("Set the date to: " + shown(EnteredDate) + "?", false, "Set Date?", std::nullopt, std::nullopt,
                    1) == 0) {
        return CorrectionOutcome::Continue;
    }

    // A refusal is a failure whatever the date reads back (setting today's date reads back the
    // same); an accepted setting still has to read back as set.
    const platform::SetResult result = setSystemDate(EnteredDate);
    // The read-back happens only after Done; any other outcome, HardwareClockNotWritten included,
    // counts as a failure without it.
    if (result.outcome != platform::SetOutcome::Done || readSystemDate() != EnteredDate) {
        return DateSetFailure(EnteredDate, result);
    }
    // Recorded only after the read-back matched, so a date that failed to set does not enter the
    // history from here.
    RecordInHistory(splitDate(EnteredDate), HistoryEvent::PersonsCorrection);
    reportDateSet(EnteredDate);
    // Success does not close the correction screen; the user still leaves it through Exit.
    return CorrectionOutcome::Continue;
}

// Reports a failed setting, notes its cause for the end of the run and lets the user choose
// between another attempt and leaving. A setting that was Done but read back differently has no
// cause to name, so noteSettingRefusal adds nothing for it.
CorrectionOutcome DateSetFailure(DayNumber EnteredDate, const platform::SetResult& result) {
    sound(800, 50);
    sound(400, 50);
    // The blanks at the start of the second line do not show: the dialog centres trimmed lines.
    if (askExplainOrContinue(
            "ERROR: Date did not set correctly! You may need to", "       shut down and set the date from BIOS SETUP",
            "Attempted: " + shown(EnteredDate) + ", Prior: " + formatDate(readClockDate(), "d2"), "ERROR!")) {
        showMessage(
            "An attempt to store the date, retrieve it, then compare the two failed.  The dates did not match, "
            "indicating a problem.",
            false, "Explain: Date Setting Error");
    }
    // The question keeps its own text; the cause goes to the run's log line and standard error.
    noteSettingRefusal(result, "date");
    if (askQuestion("Do you want to try setting the date again?", false, "Try again?", std::nullopt, std::nullopt,
                    1) == 1) {
        return CorrectionOutcome::SelectDateField;
    }
    // Declining another attempt ends the correction directly, without the questions ConfirmExit
    // would ask.
    return CorrectionOutcome::EndCorrection;
}

}  // namespace calward
