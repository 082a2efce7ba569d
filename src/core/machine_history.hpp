// The machine's history in a run: read once at the start and the year limits settled with it;
// written after a good judgement or a person's correction that read back right.
#pragma once

#include "core/history_rules.hpp"
#include "values/date_time.hpp"

namespace calward {

// A file that cannot be used is told in one line (standard error and the system log) and
// taken as absent: it never raises an alarm of its own.
void ReadMachineHistory();
// The limits from the command line and the defaults, moved by the history's date.
void SettleYearLimits();
// The date becomes the history when the rules say so (and a history is kept that may be written); a person's correction
// settles the limits again, so that the rest of the run judges by the date just set. A demonstration
// (/D) never writes the file, nor does a rehearsal (its platform drops the write).
void RecordInHistory(CivilDate date, HistoryEvent event);

}  // namespace calward
