// The rules of the machine's history, pure: what its file says, how it moves the year limits,
// and when a date is worth writing to it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/program_settings.hpp"
#include "values/date_time.hpp"

namespace calward {

// How far the history widens the Upper Year Limit past its year: the horizon systemd gives its
// own clock epoch.
constexpr int HistoryHorizonYears = 15;

// The years a history's date may name: from the compile year to the last a limit may take.
struct HistoryYears {
    int first = 0;
    int last = 0;
};

// The file's content judged: a date, or why it is of no use (one line's worth, printable).
struct HistoryVerdict {
    std::optional<CivilDate> date;
    std::string problem;
};

// The file as written: one line "YYYY-MM-DD\n".
std::string historyText(CivilDate date);
// Whatever the clocks say: a clock behind the history is the fault the history is kept for.
HistoryVerdict judgeHistoryText(std::string_view text, HistoryYears years);

struct SettledLimits {
    int lower = 0;
    LimitSource lowerSource = LimitSource::Defaults;
    int upper = 0;
    LimitSource upperSource = LimitSource::Defaults;
    friend bool operator==(const SettledLimits&, const SettledLimits&) = default;
};
// The limits that the command line and the defaults set, moved by the history's year (none:
// unchanged). `highestUpper` is the most the Upper Year Limit may become.
SettledLimits limitsWithHistory(SettledLimits commandLine, std::optional<int> historyYear, int highestUpper);

enum class HistoryEvent {
    GoodJudgement,      // the date test found the clock good
    PersonsCorrection,  // a person set the date and it read back as set
};
// Whether the date goes into the history: a judgement only moves it forward (at most once a
// day, since it holds a day); a person's correction may move it either way.
bool historyTakes(std::optional<CivilDate> stored, CivilDate date, HistoryEvent event);

// "2026-03-01"
std::string isoDate(CivilDate date);

}  // namespace calward
