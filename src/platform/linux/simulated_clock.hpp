// A clock that starts at a given local date (and time) and runs at real speed, with a hardware
// clock of its own when one is given; setting it changes only the simulation, never the machine
// (neither its system clock nor its hardware clock is read or written).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/platform.hpp"

namespace calward::platform {

struct SimulatedStart {
    CalendarDate date;
    std::optional<TimeOfDay> time;  // none: the real time of day
};

// YYYY-MM-DD or YYYY-MM-DDTHH:MM; nullopt when malformed or not a real date.
std::optional<SimulatedStart> parseSimulatedStart(std::string_view value);

// Today on the machine's system clock, at its real time of day.
SimulatedStart systemStart();

class SimulatedClock final : public Clock {
public:
    // Without `hardware` the simulated machine has no hardware clock: its system clock is judged.
    SimulatedClock(SimulatedStart start, std::optional<SimulatedStart> hardware, Clock& steady);
    CalendarDate readDate() override;
    TimeOfDay readTime() override;
    SetResult setDate(CalendarDate date) override;
    SetResult setTime(TimeOfDay time) override;
    std::int64_t monotonicMilliseconds() override;
    JudgedClock judgedClock() override;
    // The simulated system clock, whichever clock is judged.
    CalendarDate systemClockDate() override;

private:
    std::int64_t now();                         // the judged clock: local milliseconds since 1 January 1970
    void setJudged(std::int64_t milliseconds);  // both clocks
    Clock& steady_;
    std::int64_t offset_ = 0;                    // simulated system clock minus steady
    std::optional<std::int64_t> hardwareAhead_;  // hardware minus system clock, when there is one
};

}  // namespace calward::platform
