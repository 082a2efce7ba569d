// The one line each run that judges the date leaves in the system log: the clock judged,
// its date, the limits, how the run ended, and where the limits came from.
#pragma once

#include <string>
#include <string_view>

#include "flow/date_test.hpp"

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
    ClockSetMeanwhile,  // not answered: somebody set the clock into the limits while it waited
    ClockSetAtScreens,  // somebody set the clock into the limits while a screen of the correction waited
};

// A good date at the date test, no alarm: one short line at a low priority.
void recordGoodDate(const Judgement& judged);
// `judged` is what the alarm was raised for; the date at the end is read here. For a clock set
// meanwhile, `hardwareClockFault` says why the hardware clock was not written from it (empty: it was).
void recordRun(RunEnd end, const Judgement& judged, std::string_view hardwareClockFault = {});
// Where the limits in effect came from, as the run's line says it: "limits from the defaults",
// "lower limit from the history of 2026-03-01, upper from the defaults".
std::string limitSources();
// The console was served by another calward (`server`) while this run waited for it; `good`:
// the date is good as that one left the clocks.
void recordServedMeanwhile(const Judgement& judged, std::string_view server, bool good);
// The correction on `console` ended when that console went away, and the round went back to
// the alarm on its other consoles: the run's line says so.
void noteCorrectionAbandoned(std::string_view console);

}  // namespace calward
