/*
 * Turns the recorded outcome of a /L: or /U: override into words for the user. It judges nothing
 * itself: the cases, typed texts and limits are read from the program settings, so those must be
 * settled before a call. Away from boot, a notice is built as message, title, pause and tone, and
 * show() puts it in a dialog or, for an error or warning without a terminal, on standard error. At
 * boot the same cases become single lines that tell() logs at once and hands back for the console.
 */
#include "flow/override_notices.hpp"

#include "core/history_rules.hpp"
#include "core/program_settings.hpp"
#include "core/year_limits.hpp"
#include "flow/run_record.hpp"
#include "platform/platform.hpp"
#include "ui/dialogs.hpp"
#include "ui/screen_layer.hpp"
#include "values/date_time.hpp"
#include "values/system_clock.hpp"
#include "values/text.hpp"

namespace calward {
namespace {

const std::string DQ = "\"";
// Seconds the this-year warning stays up, whatever pause the settings ask for.
constexpr int DayCountPause = 30;

// An in-effect notice stays up as long as the settings say; blank reads 0, a wait for Ok.
int noticePause() { return static_cast<int>(numberToLong(textToNumber(ProgramSettings.NoticePause))); }

// The notice as one line: its line breaks as blanks, typed bytes only as printable ASCII.
std::string standardErrorLine(std::string_view message) {
    // The prefix keeps the line from ever being empty, so both calls of back() are valid, and the
    // trimming loop below stops at the colon at the latest.
    std::string line = "calward: ";
    for (char c : message) {
        // A byte above 0x7F fails one of the two tests whether char is signed or not, so it
        // becomes '?' on every platform.
        const char shown = c == ';' ? ' ' : (c >= 0x20 && c < 0x7F ? c : '?');
        // Runs of blanks shrink to one, so a break next to a blank leaves no gap: "non-numeric.;
        // Using" becomes "non-numeric. Using".
        if (shown == ' ' && line.back() == ' ') continue;
        line.push_back(shown);
    }
    while (line.back() == ' ') line.pop_back();
    return line + "\n";
}

// Days from today to 1 January after the Upper Year Limit, the day the alarm will first sound.
DayNumber daysToTheAlarm() {
    // The limit year itself is still good, hence the 1 January after it. With a limit of 2025 and
    // today 30 December 2025 the result is 2.
    const auto upper = static_cast<int>(numberToLong(textToNumber(ProgramSettings.UpperYearLimit)));
    return makeDate(1, 1, upper + 1) - readSystemDate();
}

// The tests go from nothing to tell, through boot, to the missing terminal. The empty notice must
// be ruled out first, since the later lines dereference it. An in-effect notice without a terminal
// passes the second test and goes on to the dialog call; errors and warnings turn off to standard
// error.
void show(const std::optional<OverrideNotice>& notice) {
    if (!notice || platform::system().atBoot()) return;
    if (!notice->inEffect && !platform::terminal().available()) {
        // No dialog can be seen: an unattended boot still learns that a limit was refused.
        platform::system().writeStandardError(standardErrorLine(notice->message));
        return;
    }
    // The tone has to come before the dialog, which may hold the run until it is answered.
    if (notice->lowToneFirst) sound(150, 16);
    showWideMessage(notice->message, notice->title, notice->pauseSeconds);
}

// A notice at boot: one line, and how much it matters to the log.
struct BootNotice {
    platform::LogPriority priority;
    std::string text;
};

// The value as typed ("/L:20x6"): it came from a settings file, so only printable ASCII.
std::string typedValue(std::string_view marker, std::string_view typed) {
    std::string value(marker);
    for (char c : clip(typed)) value.push_back(c >= 0x20 && c < 0x7F ? c : '?');
    return value;
}

// Every refused override goes through here, which keeps the Warning priority and the closing ":
// ignored" the same for both limits.
BootNotice refused(std::string text) { return {platform::LogPriority::Warning, std::move(text) + ": ignored"}; }

// Words the lower limit's recorded case for boot; an empty result means that tell() is not called
// and nothing is logged.
std::optional<BootNotice> lowerNoticeAtBoot() {
    const ProgramSettingsRecord& s = ProgramSettings;
    if (s.LowerOverrideCase == OverrideCase::None) return std::nullopt;  // nothing built at every boot
    const std::string value = "the Lower Year Limit override " + typedValue("/L:", LowerOverrideText.view());
    switch (s.LowerOverrideCase) {
        case OverrideCase::TooLow:
            return refused(value + " is not greater than " + s.CompileYear + ", the year this program was compiled");
        case OverrideCase::TooHigh: return refused(value + " is too high (beyond " + s.AbsoluteUpperYear + ")");
        case OverrideCase::Unusable: return refused(value + " is unusable since it is non-numeric");
        case OverrideCase::InEffect:
            // The history may lift the limit past the value; the line says the limit that holds.
            if (s.LowerLimitSource == LimitSource::History && s.HistoryDate) {
                return BootNotice{platform::LogPriority::Notice, value + " is accepted, and the history of " +
                                                                     isoDate(*s.HistoryDate) + " raises the limit to " +
                                                                     clip(s.LowerYearLimit)};
            }
            // Also taken when the source is the history but no history date is recorded, so that
            // an empty date is not dereferenced above.
            return BootNotice{platform::LogPriority::Notice, value + " is in effect"};
        // Cases that the lower limit has no wording for, such as InEffectThisYear, which is worded
        // for the upper limit alone.
        default: return std::nullopt;
    }
}

std::optional<BootNotice> upperNoticeAtBoot() {
    const ProgramSettingsRecord& s = ProgramSettings;
    if (s.UpperOverrideCase == OverrideCase::None) return std::nullopt;
    const std::string value = "the Upper Year Limit override " + typedValue("/U:", UpperOverrideText.view());
    switch (s.UpperOverrideCase) {
        case OverrideCase::TooLow:
            // Judged against the lower limit of the command line, before any history.
            if (lowerOverrideInEffect()) {
                // The bound is named as the /L: value, because the user can cure the clash by
                // changing either override.
                return refused(value +
                               " is below the Lower Year Limit override /L:" + clip(s.CommandLineLowerYearLimit));
            }
            // With no accepted /L: the bound is described as the compile year, so the text depends
            // on lowerOverrideInEffect() agreeing with the limit printed here.
            return refused(value + " is below " + clip(s.CommandLineLowerYearLimit) +
                           ", the year this program was compiled");
        case OverrideCase::TooHigh: return refused(value + " is too high (beyond " + s.AbsoluteUpperYear + ")");
        case OverrideCase::Unusable: return refused(value + " is unusable since it is non-numeric");
        case OverrideCase::InEffect: return BootNotice{platform::LogPriority::Notice, value + " is in effect"};
        case OverrideCase::InEffectThisYear: {
            // Accepted, yet a Warning and not a Notice, because the alarm will come with the new
            // year. On 31 December of the limit year the count is 1 and the line reads "1 day".
            const DayNumber days = daysToTheAlarm();
            return BootNotice{platform::LogPriority::Warning,
                              value + " is in effect and names this year: a date error in " + longToText(days) +
                                  (days == 1 ? " day" : " days") + ", when the new year arrives"};
        }
        default: return std::nullopt;
    }
}

// "...; limits in effect 2027-2042 (lower limit from the history of 2027-01-04, upper from the defaults)"
std::string tell(const BootNotice& notice) {
    const ProgramSettingsRecord& s = ProgramSettings;
    // One text serves both places. The log gets it bare, with the priority passed separately; the
    // console copy gains the program's name and a line end, so that the lines of both limits can
    // simply be joined.
    const std::string line = notice.text + "; limits in effect " + clip(s.LowerYearLimit) + "-" +
                             clip(s.UpperYearLimit) + " (" + limitSources() + ")";
    // Logged before returning, so the log has the line even if the run ends before the console
    // text is written.
    platform::system().writeSystemLog(notice.priority, line);
    return "calward: " + line + "\n";
}

}  // namespace

// Lower comes before upper in the log and on the console alike. With no override recorded the
// result is an empty string and the log is untouched.
std::string tellOverrideNoticesAtBoot() {
    std::string console;
    if (const std::optional<BootNotice> lower = lowerNoticeAtBoot()) console += tell(*lower);
    if (const std::optional<BootNotice> upper = upperNoticeAtBoot()) console += tell(*upper);
    return console;
}

std::optional<OverrideNotice> lowerOverrideNotice() {
    const ProgramSettingsRecord& s = ProgramSettings;
    if (s.LowerOverrideCase == OverrideCase::None) return std::nullopt;  // every good-date boot passes here
    const std::string typed(LowerOverrideText.view());
    const std::string errorTitle = "CALWARD Message: Lower Year Limit Error";
    // The bracket opened here is left open on purpose: each case that uses this text must begin
    // its own part with ")".
    const std::string opening = "CALWARD Error: The Lower Year Limit override value " + DQ + typed + DQ +
                                " (specified by command line: CALWARD /L:" + typed;
    switch (s.LowerOverrideCase) {
        case OverrideCase::TooLow:
            // The errors give just message and title and take the defaults for the rest: no
            // timeout, no tone, and not in effect, which is what sends them to standard error when
            // there is no terminal.
            return OverrideNotice{opening + ") is not greater than " + s.CompileYear +
                                      ", the year this program was compiled.  Using default Lower Year Limit of " +
                                      s.LowerYearLimit + ".",
                                  errorTitle};
        case OverrideCase::TooHigh:
            return OverrideNotice{opening + ") is too high (beyond " + s.AbsoluteUpperYear +
                                      ").  Using default Lower Year Limit of " + s.LowerYearLimit + ".",
                                  errorTitle};
        case OverrideCase::InEffect:
            // The values after the title are positional: pause, tone, in effect. A semicolon in
            // the message is a line break.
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

// Mirrors the lower limit's notice, with two differences: a value that is too low is explained by
// whichever lower bound it was judged against, and an accepted value may still need a warning.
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
                // With no /L: in effect this is a plain error like the others, without the tone
                // that the clash below gets.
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
            // The count is taken when the notice is built, from the system date of that moment.
            const DayNumber days = daysToTheAlarm();
            // inEffect stays false although the value was accepted: this is a warning, and show()
            // must still write it to standard error when no dialog can be seen.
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

// The notice is built before show() looks at anything, so at boot it is made and then dropped.
// Both calls are harmless when no override was given.
void ShowLowerOverrideNotice() { show(lowerOverrideNotice()); }
void ShowUpperOverrideNotice() { show(upperOverrideNotice()); }

}  // namespace calward
