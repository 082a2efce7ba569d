// Local wall-clock fields to a moment of time under the zone's summer-time rules: the hour
// that repeats when summer time ends and the hour that is skipped when it begins.
#pragma once

#include <ctime>
#include <optional>

namespace calward::platform {

struct WallClockFields {
    int year = 0;  // full year
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    friend bool operator==(const WallClockFields&, const WallClockFields&) = default;
};

// What a time inside the skipped hour becomes.
enum class SkippedTime {
    Refuse,  // nothing: that time does not exist that day
    After,   // the moment the clock shows that much later (02:30 becomes 03:30)
};

// The fields read as if they were UTC, in seconds since 1970.
std::time_t fieldsAsUtc(const WallClockFields& fields);

// Seconds east of UTC in the local zone at that moment.
long utcOffsetAt(std::time_t moment);

// The moment whose local reading is these fields. Of two (the repeated hour) the one whose UTC
// offset is nearest `preferredOffset`, so a clock set within that hour stays on the side it was.
std::optional<std::time_t> momentOfLocalFields(const WallClockFields& fields, long preferredOffset,
                                               SkippedTime skipped);

}  // namespace calward::platform
