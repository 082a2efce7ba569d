/*
 * Turns the override case stored for each limit into a message on screen, or into nothing when the
 * case is None. Both functions only read the settings and override texts, so both limits must be
 * settled first; the upper notice also looks at the lower limit to choose its wording. Refusals
 * quote the typed value and name the default now in use.
 */
#include "core/override_notices.hpp"

#include <string>

#include "core/program_settings.hpp"
#include "ui/dialogs.hpp"
#include "ui/screen_layer.hpp"
#include "values/date_time.hpp"
#include "values/system_clock.hpp"
#include "values/text.hpp"

namespace calward {
namespace {

const std::string DQ = "\"";
constexpr int DayCountPause = 30;

// The low tone that comes before a notice the user should not miss.
void lowTone() { sound(150, 16); }

// NoticePause is kept as one character of text, so it is converted through a number; the built-in
// "3" gives 3.
int noticePause() { return static_cast<int>(numberToLong(textToNumber(ProgramSettings.NoticePause))); }

}  // namespace

void ShowLowerOverrideNotice() {
    const ProgramSettingsRecord& s = ProgramSettings;
    const std::string errorTitle = "CALWARD Message: Lower Year Limit Error";
    switch (s.LowerOverrideCase) {
    // Value 1 is TooLow. /L:1999 lands here too, because the limit must be above the compile year,
    // not equal to it.
    case 1:
        showWideMessage("CALWARD Error: The Lower Year Limit override value " + DQ + LowerOverrideText + DQ +
                            " (specified by command line: CALWARD /L:" + LowerOverrideText +
                            ") is not greater than " + s.CompileYear +
                            ", the year this program was compiled.  Using default Lower Year Limit of " +
                            s.CompileYear + ".",
                        errorTitle);
        break;
    // TooHigh starts at the absolute upper year itself: with the built-in 2079, a value of 2079 is
    // refused and 2078 is accepted.
    case 2:
        showWideMessage("CALWARD Error: The Lower Year Limit override value " + DQ + LowerOverrideText + DQ +
                            " (specified by command line: CALWARD /L:" + LowerOverrideText +
                            ") is too high (beyond " + s.AbsoluteUpperYear +
                            ").  Using default Lower Year Limit of " + s.CompileYear + ".",
                        errorTitle);
        break;
    // InEffect: the title shows the settled limit, and this is the one lower notice that passes a
    // pause, as it reports no error.
    case 3:
        showWideMessage("CALWARD Program: Lower Year Limit override value " + DQ + LowerOverrideText + DQ +
                            " is in effect,;specified by command line: CALWARD /L:" + LowerOverrideText +
                            " ;See Program Information for details. (CALWARD /?) ",
                        "CALWARD Message: Lower Year Limit Override = " + s.LowerYearLimit, noticePause());
        break;
    case 4:
        showWideMessage("CALWARD Error: The Lower Year Limit override value " + DQ + LowerOverrideText + DQ +
                            " (specified by command line: CALWARD /L:" + LowerOverrideText +
                            ") is unusable since it is non-numeric.;  Using default Lower Year Limit of " +
                            s.CompileYear + ".",
                        errorTitle);
        break;
    default:
        break;
    }
}

void ShowUpperOverrideNotice() {
    const ProgramSettingsRecord& s = ProgramSettings;
    const std::string errorTitle = "CALWARD Message: Upper Year Limit Error";
    // Shared by the refusals only. The bracket stays open here, so each message that uses it must
    // begin with the closing one.
    const std::string opening = "CALWARD Error: The Upper Year Limit Override value " + DQ + UpperOverrideText + DQ +
                                " (specified by command line: CALWARD /U:" + UpperOverrideText;
    switch (s.UpperOverrideCase) {
    case 1:
        // The lower limit equals the compile year unless a /L: value was accepted, so equality
        // picks the wording about the compile year. With /L:2010 and /U:2005 the two differ, and
        // the other branch names 2010 as the bound.
        if (compareText(s.LowerYearLimit, s.CompileYear) == 0) {
            showWideMessage(opening + ") is not greater than " + s.LowerYearLimit +
                                ", the year this program was compiled.  Using default Upper Year Limit of " +
                                s.DefaultUpperYear + ".",
                            errorTitle);
        } else {
            lowTone();
            showWideMessage(opening + ") is not greater than " +
                                "the Lower Year Limit Override value specified by /L:" + s.LowerYearLimit +
                                ".  Using default Upper Year: " + s.DefaultUpperYear + ".",
                            errorTitle);
        }
        break;
    case 2:
        showWideMessage(opening + ") is too high (beyond " + s.AbsoluteUpperYear +
                            ").  Using default Upper Year Limit of " + s.DefaultUpperYear + ".",
                        errorTitle);
        break;
    // Accepted for a year other than the current one; the current year has its own case below.
    case 3:
        showWideMessage("CALWARD Program: Upper Year Limit Override value (" + UpperOverrideText +
                            ") is in effect,;specified by command line: CALWARD /U:" + UpperOverrideText +
                            " ;See Program Information for details. (CALWARD /?) ",
                        "CALWARD Message: Upper Year Limit Override = " + s.UpperYearLimit, noticePause());
        break;
    case 4:
        showWideMessage(opening + ") is unusable since it is non-numeric.;  Using default Upper Year Limit of " +
                            s.DefaultUpperYear + ".",
                        errorTitle);
        break;
    case 5: {
        lowTone();
        // Days from today to 1 January of the year after the limit: when the alarm will first sound.
        const auto upper = static_cast<int>(numberToLong(textToNumber(s.UpperYearLimit)));
        // Subtracting day numbers gives whole days: with a limit of 2025, on 30 December 2025 the
        // result is 2. Taking 1 January of upper + 1 keeps it at least 1 through the last day of
        // the limit year.
        const DayNumber days = makeDate(1, 1, upper + 1) - readSystemDate();
        showWideMessage("CALWARD Program: Upper Year Limit Override value (" + UpperOverrideText +
                            "), specified by command line: CALWARD /U:" + UpperOverrideText +
                            ", will cause a date error in " + longToText(days) +
                            " days when the new year arrives. See Program Information for details. (CALWARD /?) ",
                        "CALWARD Message: Upper Year Limit = Current Year", DayCountPause);
        break;
    }
    default:
        break;
    }
}

}  // namespace calward
