#include "flow/date_test.hpp"

#include "core/program_settings.hpp"
#include "values/date_time.hpp"
#include "values/system_clock.hpp"
#include "values/text.hpp"

namespace calward {

bool yearWithinLimits(int year) {
    return textToNumber(ProgramSettings.LowerYearLimit) <= year && year <= textToNumber(ProgramSettings.UpperYearLimit);
}

// A year the clock reads outside the calendar has no day number and reads as 0: bad.
bool dateIsGood() { return yearWithinLimits(yearOf(readSystemDate())); }

Judgement judgeDate(platform::CalendarDate date) {
    const ProgramSettingsRecord& s = ProgramSettings;
    return {date,
            platform::clock().judgedClock(),
            yearWithinLimits(date.year),
            s.LowerYearLimit,
            s.UpperYearLimit,
            s.LowerLimitSource,
            s.UpperLimitSource,
            s.HistoryDate};
}

}  // namespace calward
