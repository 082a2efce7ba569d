// A clock that starts at a given local date (and time) and runs at real speed;
// setting it changes only the simulation, never the machine.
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

class SimulatedClock final : public Clock {
public:
    SimulatedClock(SimulatedStart start, Clock& steady);
    CalendarDate readDate() override;
    TimeOfDay readTime() override;
    bool setDate(CalendarDate date) override;
    bool setTime(TimeOfDay time) override;
    std::int64_t monotonicMilliseconds() override;

private:
    std::int64_t now();  // simulated local milliseconds since 1 January 1970
    Clock& steady_;
    std::int64_t offset_ = 0;  // simulated minus steady
};

}  // namespace calward::platform
