// ProgramSettings and the shared texts: all state that outlives a single procedure.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/program_version.hpp"
#include "values/date_time.hpp"
#include "values/fixed_text.hpp"

namespace calward {

// Version is three characters wide: a longer project version fails here rather than being cut.
static_assert(ProgramVersion.size() <= 3, "the version is longer than its three characters");

// What became of a /L: or /U: override value; every case but None has its notice.
enum class OverrideCase : std::uint8_t {
    None,              // no value, a blank one, or one that reads 0 or less
    TooLow,            // /L: not above CompileYear; /U: below the Lower Year Limit
    TooHigh,           // at or beyond AbsoluteUpperYear
    InEffect,          // accepted: the limit is moved
    Unusable,          // not a number, or between the two but not a four-digit year
    InEffectThisYear,  // /U: only: accepted, and it names the current year
};

// Where a settled year limit came from.
enum class LimitSource : std::uint8_t { Defaults, CommandLine, History };

struct ProgramSettingsRecord {
    FixedText<3> Version{ProgramVersion};
    FixedText<4> CompileYear{"1999"};
    FixedText<4> DefaultUpperYear{"2030"};
    FixedText<4> AbsoluteUpperYear{"2079"};
    FixedText<4> UpperYearLimit{"0"};
    FixedText<4> LowerYearLimit{"0"};
    std::uint8_t PrintMode = 0;
    std::uint8_t InfoMode = 0;
    std::uint8_t DemoMode = 0;
    FixedText<1> InfoPage{"1"};
    FixedText<1> InfoPageCount{"1"};
    FixedText<1> NoticePause{"3"};
    OverrideCase LowerOverrideCase = OverrideCase::None;
    OverrideCase UpperOverrideCase = OverrideCase::None;
    // The limits that the command line and the defaults set, before the machine's history
    // moved them. A date typed by a person is held to this lower one.
    FixedText<4> CommandLineLowerYearLimit{"0"};
    FixedText<4> CommandLineUpperYearLimit{"0"};
    // The history's date, read at the start or set since; none: no history (yet).
    std::optional<CivilDate> HistoryDate;
    // A history is kept and its file may be replaced: it was missing or could be read. One that
    // could not be read (a FIFO, a folder, no permission) is left to whoever put it there.
    std::uint8_t HistoryWritable = 0;
    LimitSource LowerLimitSource = LimitSource::Defaults;
    LimitSource UpperLimitSource = LimitSource::Defaults;
};

extern ProgramSettingsRecord ProgramSettings;
extern FixedText<18> TodayText;
extern FixedText<4> LowerOverrideText;
extern FixedText<4> UpperOverrideText;

}  // namespace calward
