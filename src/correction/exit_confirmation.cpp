/*
 * Decides whether the user may leave the correction screen, judging the clock as it stands at that
 * moment. With a year below the lower limit, two warnings in a row must both be accepted;
 * otherwise the user is offered a time change and then asked once about quitting. Only
 * EndCorrection lets DateCorrection finish; a refusal leads back to its accept loop, with the date
 * field selected if the date was bad.
 */
#include "correction/exit_confirmation.hpp"

#include <string>

#include "core/program_settings.hpp"
#include "correction/time_change.hpp"
#include "ui/dialogs.hpp"
#include "ui/screen_layer.hpp"
#include "values/pictures.hpp"
#include "values/system_clock.hpp"
#include "values/text.hpp"

namespace calward {
namespace {

CorrectionOutcome confirmLeavingWithABadDate(const CivilDate& today) {
    sound(800, 50);
    sound(400, 50);
    std::string warning =
        "The system date is INVALID: " + clip(formatDate(today, "D4")) + ";Are you sure you want to EXIT the program?";
    if (askQuestion(warning, false, "WARNING! INVALID DATE!", std::nullopt, std::nullopt, 0) == 0) {
        return CorrectionOutcome::SelectDateField;
    }
    // A limit given on the command line may itself be the wrong one, so that wording says the date
    // "may be" invalid; with any other source it says "is".
    std::string last = ProgramSettings.LowerLimitSource == LimitSource::CommandLine
                           ? "LAST WARNING! System date may be INVALID: prior to Override Year " +
                                 ProgramSettings.LowerYearLimit + ".  Continuing may cause DATA LOSS!  Exit anyway?"
                           : "LAST WARNING! System date is INVALID: prior to " + ProgramSettings.LowerYearLimit +
                                 ".  Continuing may cause; DATA LOSS!  Exit anyway?";
    if (askQuestion(last, false, "FINAL WARNING! INVALID DATE!", std::nullopt, std::nullopt, 0) == 1) {
        return CorrectionOutcome::EndCorrection;
    }
    return CorrectionOutcome::SelectDateField;
}

CorrectionOutcome offerTimeChangeAndQuit() {
    // One reading for each form, the 24-hour one first: within a single expression the compiler
    // may make the calls in either order.
    const std::string time24 = formatTime(readSystemTime(), "t1");
    const std::string time12 = formatTime(readSystemTime(), "t3");
    std::string question = "Current system time is: " + time24 + " (" + time12 + "); Do you want to change it?";
    // TimeChange runs its own screen to the end and returns here, so the quit question follows
    // whether or not the time was changed.
    if (askQuestion(question, false, "Change System Time?", std::nullopt, std::nullopt, 1) == 1) TimeChange();
    if (askQuestion("Are you sure you want to EXIT the program?", false, "Quit Program?", std::nullopt, std::nullopt,
                    1) == 1) {
        return CorrectionOutcome::EndCorrection;
    }
    return CorrectionOutcome::Continue;
}

}  // namespace

CorrectionOutcome ConfirmExit() {
    // One reading serves both the test and the warning, so the date shown is the one judged. With
    // a lower limit of 1998, a clock in 1997 gets the warnings and one in 1998 the time offer.
    CivilDate today = readClockDate();
    // Only the lower limit matters here: a year beyond the upper one may leave like a good one.
    if (today.year < textToNumber(ProgramSettings.LowerYearLimit)) return confirmLeavingWithABadDate(today);
    return offerTimeChangeAndQuit();
}

}  // namespace calward
