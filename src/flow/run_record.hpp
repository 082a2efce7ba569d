// The one line each run that judges the date leaves in the system log: the clock judged,
// its date, the limits, and how the run ended.
#pragma once

#include "platform/platform.hpp"

namespace calward {

// How a run that raised the alarm ended.
enum class RunEnd {
    Escape,             // the alarm answered with Escape
    TimedOut,           // no key at the alarm within --alarm-timeout
    NoTerminal,         // no terminal to answer the alarm
    NoScreens,          // answered, on a terminal that cannot show the correction screen (TERM=dumb)
    WindowsLeft,        // the Windows question answered Ok/Yes
    CorrectionLeft,     // the correction screen ended (by the user or by a terminal that went away)
    DateGoodMeanwhile,  // answered, with the clock moved into the limits while the alarm waited
};

// A good date at the date test, no alarm: one short line at a low priority.
void recordGoodDate(platform::CalendarDate judged);
// `judged` is the date the alarm was raised for; the date at the end is read here.
void recordRun(RunEnd end, platform::CalendarDate judged);

}  // namespace calward
