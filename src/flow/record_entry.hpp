// The run's record as the journal keeps it: a fixed MESSAGE_ID for each kind of verdict and
// fields of calward's own beside the line's text, for a fleet's queries. The ids and the
// field names are a contract (calward.catalog explains each id): never change one.
#pragma once

#include <string_view>

#include "flow/date_test.hpp"
#include "flow/run_record.hpp"
#include "platform/platform.hpp"

namespace calward {

enum class Verdict {
    GoodDate,           // the date within the limits (a demonstration of a good date too)
    Corrected,          // a bad date, and a date the clocks took set at the correction screen
    LeftUncorrected,    // a bad date left as it was: Escape at the alarm, or the screens left
    AlarmTimedOut,      // a bad date, and no key at the alarm within --alarm-timeout
    ClockSetElsewhere,  // a bad date, and the clock set into the limits meanwhile by somebody else
    NoTerminal,         // a bad date, and no terminal to answer the alarm
    SettingRefused,     // a bad date, and the clock refused a setting of the correction
};

std::string_view messageIdOf(Verdict verdict);
// How a run that raised the alarm stands at its end.
Verdict verdictOf(RunEnd end, const Judgement& judged);

// `message` is the run's line, as the system log has it.
void writeGoodDateEntry(const Judgement& judged, std::string_view message);
void writeRunEntry(RunEnd end, const Judgement& judged, platform::LogPriority priority, std::string_view message);

}  // namespace calward
