// The date test: the year of the clock's date within both limits, inclusive.
#pragma once

#include <optional>

#include "core/program_settings.hpp"
#include "platform/platform.hpp"
#include "values/date_time.hpp"
#include "values/fixed_text.hpp"

namespace calward {

bool dateIsGood();
bool yearWithinLimits(int year);

// One judgement of the clock: the date and the limits it was held to, kept for the run's
// record, since a person's correction may settle the limits again later in the run.
struct Judgement {
    platform::CalendarDate date;
    // The clock read: a system clock set later in the run is judged from then on, this one was.
    platform::JudgedClock clock = platform::JudgedClock::System;
    bool good = false;
    FixedText<4> lower;
    FixedText<4> upper;
    LimitSource lowerSource = LimitSource::Defaults;
    LimitSource upperSource = LimitSource::Defaults;
    std::optional<CivilDate> history;
};
Judgement judgeDate(platform::CalendarDate date);

}  // namespace calward
