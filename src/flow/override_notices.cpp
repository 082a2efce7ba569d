#include "flow/override_notices.hpp"

#include "core/program_settings.hpp"
#include "core/year_limits.hpp"
#include "platform/platform.hpp"
#include "ui/dialogs.hpp"
#include "ui/screen_layer.hpp"
#include "values/date_time.hpp"
#include "values/system_clock.hpp"
#include "values/text.hpp"

namespace calward {
namespace {

const std::string DQ = "\"";
constexpr int DayCountPause = 30;

// An in-effect notice stays up as long as the settings say; blank reads 0, a wait for Ok.
int noticePause() { return static_cast<int>(numberToLong(textToNumber(ProgramSettings.NoticePause))); }

// The notice as one line: its line breaks as blanks, typed bytes only as printable ASCII.
std::string standardErrorLine(std::string_view message) {
    std::string line = "calward: ";
    for (char c : message) {
        const char shown = c == ';' ? ' ' : (c >= 0x20 && c < 0x7F ? c : '?');
        if (shown == ' ' && line.back() == ' ') continue;
        line.push_back(shown);
    }
    while (line.back() == ' ') line.pop_back();
    return line + "\n";
}

void show(const std::optional<OverrideNotice>& notice) {
    if (!notice) return;
    if (!notice->inEffect && !platform::terminal().available()) {
        // No dialog can be seen: an unattended boot still learns that a limit was refused.
        platform::system().writeStandardError(standardErrorLine(notice->message));
        return;
    }
    if (notice->lowToneFirst) sound(150, 16);
    showWideMessage(notice->message, notice->title, notice->pauseSeconds);
}

}  // namespace

std::optional<OverrideNotice> lowerOverrideNotice() {
    const ProgramSettingsRecord& s = ProgramSettings;
    if (s.LowerOverrideCase == OverrideCase::None) return std::nullopt;  // every good-date boot passes here
    const std::string typed(LowerOverrideText.view());
    const std::string errorTitle = "CALWARD Message: Lower Year Limit Error";
    const std::string opening = "CALWARD Error: The Lower Year Limit override value " + DQ + typed + DQ +
                                " (specified by command line: CALWARD /L:" + typed;
    switch (s.LowerOverrideCase) {
        case OverrideCase::TooLow:
            return OverrideNotice{opening + ") is not greater than " + s.CompileYear +
                                      ", the year this program was compiled.  Using default Lower Year Limit of " +
                                      s.LowerYearLimit + ".",
                                  errorTitle};
        case OverrideCase::TooHigh:
            return OverrideNotice{opening + ") is too high (beyond " + s.AbsoluteUpperYear +
                                      ").  Using default Lower Year Limit of " + s.LowerYearLimit + ".",
                                  errorTitle};
        case OverrideCase::InEffect:
            return OverrideNotice{"CALWARD Program: Lower Year Limit override value " + DQ + typed + DQ +
                                      " is in effect,;specified by command line: CALWARD /L:" + typed +
                                      " ;See Program Information for details. (CALWARD /?) ",
                                  "CALWARD Message: Lower Year Limit Override = " + LowerOverrideText, noticePause(),
                                  false, true};
        case OverrideCase::Unusable:
            return OverrideNotice{opening +
                                      ") is unusable since it is non-numeric.;  Using default Lower Year Limit of " +
                                      s.LowerYearLimit + ".",
                                  errorTitle};
        default: return std::nullopt;
    }
}

std::optional<OverrideNotice> upperOverrideNotice() {
    const ProgramSettingsRecord& s = ProgramSettings;
    if (s.UpperOverrideCase == OverrideCase::None) return std::nullopt;
    const std::string typed(UpperOverrideText.view());
    const std::string errorTitle = "CALWARD Message: Upper Year Limit Error";
    const std::string opening = "CALWARD Error: The Upper Year Limit Override value " + DQ + typed + DQ +
                                " (specified by command line: CALWARD /U:" + typed;
    switch (s.UpperOverrideCase) {
        case OverrideCase::TooLow:
            // Judged against the lower limit of the command line (an accepted /L: value, as typed),
            // before any history.
            if (!lowerOverrideInEffect()) {
                return OverrideNotice{opening + ") is not greater than " + s.CompileYear +
                                          ", the year this program was compiled.  Using default Upper Year Limit of " +
                                          s.UpperYearLimit + ".",
                                      errorTitle};
            }
            // Against an overridden lower limit the user made two choices that clash: say so aloud.
            return OverrideNotice{opening + ") is not greater than " +
                                      "the Lower Year Limit Override value specified by /L:" + LowerOverrideText +
                                      ".  Using default Upper Year: " + s.UpperYearLimit + ".",
                                  errorTitle, 0, true};
        case OverrideCase::TooHigh:
            return OverrideNotice{opening + ") is too high (beyond " + s.AbsoluteUpperYear +
                                      ").  Using default Upper Year Limit of " + s.UpperYearLimit + ".",
                                  errorTitle};
        case OverrideCase::InEffect:
            return OverrideNotice{"CALWARD Program: Upper Year Limit Override value (" + typed +
                                      ") is in effect,;specified by command line: CALWARD /U:" + typed +
                                      " ;See Program Information for details. (CALWARD /?) ",
                                  "CALWARD Message: Upper Year Limit Override = " + s.UpperYearLimit, noticePause(),
                                  false, true};
        case OverrideCase::Unusable:
            return OverrideNotice{opening +
                                      ") is unusable since it is non-numeric.;  Using default Upper Year Limit of " +
                                      s.UpperYearLimit + ".",
                                  errorTitle};
        case OverrideCase::InEffectThisYear: {
            // Days from today to 1 January after the limit, the day the alarm will first sound.
            const auto upper = static_cast<int>(numberToLong(textToNumber(s.UpperYearLimit)));
            const DayNumber days = makeDate(1, 1, upper + 1) - readSystemDate();
            return OverrideNotice{
                "CALWARD Program: Upper Year Limit Override value (" + typed +
                    "), specified by command line: CALWARD /U:" + typed + ", will cause a date error in " +
                    longToText(days) +
                    " days when the new year arrives. See Program Information for details. (CALWARD /?) ",
                "CALWARD Message: Upper Year Limit = Current Year", DayCountPause, true};
        }
        default: return std::nullopt;
    }
}

void ShowLowerOverrideNotice() { show(lowerOverrideNotice()); }
void ShowUpperOverrideNotice() { show(upperOverrideNotice()); }

}  // namespace calward
