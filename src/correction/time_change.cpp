/*
 * Runs the time-change screen as a loop of accept steps, setting the clock whenever the new-time
 * field is completed with a usable time. A success or a refusal keeps the screen up; Exit, Ctrl+C
 * or a closed input ends it, and each of these ways out passes through the same closing steps.
 */
#include "correction/time_change.hpp"

#include <string>

#include "correction/setting_refusal.hpp"
#include "platform/platform.hpp"
#include "ui/dialogs.hpp"
#include "ui/screen_layer.hpp"
#include "ui/time_change_screen.hpp"
#include "values/date_time.hpp"
#include "values/system_clock.hpp"

namespace calward {
namespace {

void reportTimeSetFailure(const platform::SetResult& result) {
    sound(800, 50);
    sound(400, 50);
    std::string message = "ERROR: Time did not set correctly!";
    // The dialog names the cause now, while noteSettingRefusal keeps it for the end of the run;
    // without a cause only the plain error shows.
    if (std::string cause = settingRefusalCause(result.outcome, "time"); !cause.empty()) message += ";" + cause;
    noteSettingRefusal(result, "time");
    showMessage(message, false, "ERROR!");
}

}  // namespace

void TimeChange() {
    TimeChangeVariables bound;
    ScreenHandle screen = instantiateScreen(TimeChangeScreen());
    bindVariables(screen, bound.bindings());
    openScreen(screen);
    bound.CurrentTime = packTime(readSystemTime());
    bound.CurrentTime12 = packTime(readSystemTime());
    bound.NewTime = packTime(readSystemTime());

    using Field = TimeChangeField;
    for (;;) {
        displayFields(0, 0);
        accept();
        // The interrupt is only looked at, not taken; DateCorrection takes it after ConfirmExit
        // returns.
        if (interruptPending()) break;  // Ctrl+C leaves as Exit does
        const Field completed = completedField<Field>();
        if (completed == Field::NewTime) {
            // Escape drops the entry without setting the clock.
            if (lastKeyCode() == Key::Escape) {
                if (inputClosed()) break;  // a terminal that has gone away cannot press Exit
                continue;
            }
            ClockTime wanted = unpackTime(bound.NewTime);
            // A value below 1 is no time to set, so the clock is not asked.
            if (wanted < 1) {
                sound(150, 16);
                selectField(Field::NewTime);
                continue;
            }
            const platform::SetResult result = setSystemTime(wanted);
            if (result.outcome == platform::SetOutcome::NoSuchLocalTime) {
                // A time the clock skips that day is refused like any time that cannot be set.
                sound(150, 16);
                selectField(Field::NewTime);
            } else if (result.outcome != platform::SetOutcome::Done) {
                // Done matches neither branch: the loop simply goes round and redraws the fields.
                reportTimeSetFailure(result);
                selectField(Field::NewTime);
            }
        } else if (completed == Field::Exit) {
            // Leaves the loop, since this is an if chain and not a switch.
            break;
        } else if (inputClosed()) {
            // Other fields need this test too, or a vanished terminal would keep the loop turning
            // with nobody to press Exit.
            break;
        }
    }
    closeScreen(screen);
    releaseScreen(screen);
}

}  // namespace calward
