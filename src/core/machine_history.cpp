/*
 * Brings the machine's history into the run: reads its date, moves the year limits by it, and
 * writes a newer or corrected date back. The rules themselves are in history_rules; here they are
 * joined to the platform's file, the log and ProgramSettings. ReadMachineHistory needs the
 * overrides judged first, since settling starts from the limits and cases they leave.
 */
#include "core/machine_history.hpp"

#include <string>

#include "core/program_settings.hpp"
#include "core/year_limits.hpp"
#include "platform/platform.hpp"
#include "values/text.hpp"

namespace calward {
namespace {

// A path from outside reaches the terminal and the log only as printable ASCII.
std::string printable(std::string_view text) {
    std::string out;
    // Where char is signed, bytes from 0x80 up are negative and fail the first test; where it is
    // unsigned, they fail the second.
    for (char c : text) out.push_back(c >= 0x20 && c < 0x7F ? c : '?');
    return out;
}

void tellOfHistory(std::string_view problem, std::string_view consequence) {
    const std::string line =
        "the history " + printable(platform::history().name()) + " " + std::string(problem) + std::string(consequence);
    platform::system().writeStandardError("calward: " + line + "\n");
    platform::system().writeSystemLog(platform::LogPriority::Warning, line);
}

int yearNumber(std::string_view limit) { return static_cast<int>(numberToLong(textToNumber(limit))); }

HistoryYears historyYears() {
    // AbsoluteUpperYear is itself out of bounds, hence the 1 taken off: 2079 makes 2078 the last
    // year allowed.
    return {yearNumber(ProgramSettings.CompileYear), yearNumber(ProgramSettings.AbsoluteUpperYear) - 1};
}

}  // namespace

void ReadMachineHistory() {
    using State = platform::HistoryReading::State;
    const platform::HistoryReading reading = platform::history().read();
    // A file that was read but holds no usable date still counts as writable, so the next good
    // date replaces it.
    ProgramSettings.HistoryWritable = reading.state == State::Missing || reading.state == State::Read;
    if (reading.state == State::Unreadable) {
        tellOfHistory(reading.text, "; going on without it");
    } else if (reading.state == State::Read) {
        HistoryVerdict verdict = judgeHistoryText(reading.text, historyYears());
        if (!verdict.date) tellOfHistory(verdict.problem, "; going on without it");
        ProgramSettings.HistoryDate = verdict.date;
    }
    // Needed without a history too: this copies the command line's limits into the ones in effect.
    SettleYearLimits();
}

void SettleYearLimits() {
    ProgramSettingsRecord& s = ProgramSettings;
    // Starts from the command line's limits, not from those in effect, so settling again never
    // adds to an earlier move and a correction to an earlier year can bring the limits back down.
    // With 1999 and 2030 and a history of 2026, the limits become 2026 and 2041.
    const SettledLimits commandLine{
        yearNumber(s.CommandLineLowerYearLimit),
        lowerOverrideInEffect() ? LimitSource::CommandLine : LimitSource::Defaults,
        yearNumber(s.CommandLineUpperYearLimit),
        upperOverrideInEffect() ? LimitSource::CommandLine : LimitSource::Defaults,
    };
    std::optional<int> year;
    if (s.HistoryDate) year = s.HistoryDate->year;
    const SettledLimits settled = limitsWithHistory(commandLine, year, historyYears().last);
    // A limit the history did not move keeps its text as the command line or the default gave it.
    s.LowerYearLimit = settled.lowerSource == LimitSource::History ? longToText(settled.lower)
                                                                   : std::string(s.CommandLineLowerYearLimit.view());
    s.UpperYearLimit = settled.upperSource == LimitSource::History ? longToText(settled.upper)
                                                                   : std::string(s.CommandLineUpperYearLimit.view());
    s.LowerLimitSource = settled.lowerSource;
    s.UpperLimitSource = settled.upperSource;
}

void RecordInHistory(CivilDate date, HistoryEvent event) {
    ProgramSettingsRecord& s = ProgramSettings;
    if (s.HistoryWritable == 0 || !historyTakes(s.HistoryDate, date, event)) return;
    // Set before the demonstration check and the write, so the run goes by the new date even when
    // the file is left alone or the write fails.
    s.HistoryDate = date;
    if (event == HistoryEvent::PersonsCorrection) SettleYearLimits();
    if (s.DemoMode == 1) return;
    if (std::string fault = platform::history().replace(historyText(date)); !fault.empty()) {
        tellOfHistory(fault, "");
    }
}

}  // namespace calward
