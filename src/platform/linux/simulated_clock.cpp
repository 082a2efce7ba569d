/*
 * Simulates a system clock, and optionally a hardware clock, as offsets from a steady clock, so
 * both advance without being ticked. Start values are parsed from text or taken from the machine's
 * date, then turned into local milliseconds since 1970. Reads add the offsets to the steady count
 * and split the sum into date and time; sets check the fields and move the offsets. The steady
 * clock is held by reference and must outlive the simulation.
 */
#include "platform/linux/simulated_clock.hpp"

#include <chrono>
#include <ctime>

#include "platform/clock_fields.hpp"
#include "platform/linux/linux_clock.hpp"

namespace calward::platform {
namespace {
using namespace std::chrono;

constexpr std::int64_t MillisecondsPerDay = 86400000;

// 1 January 1970 is day 0 and 2 January 1970 day 1; earlier dates are negative. The date must
// already be a real one.
std::int64_t dayIndex(CalendarDate date) {
    sys_days days = year{date.year} / month{static_cast<unsigned>(date.month)} / day{static_cast<unsigned>(date.day)};
    return days.time_since_epoch().count();
}

// 01:02:03 and 4 hundredths give 3,723,040.
std::int64_t millisecondsOf(TimeOfDay t) {
    return ((static_cast<std::int64_t>(t.hour) * 60 + t.minute) * 60 + t.second) * 1000 + t.hundredths * 10;
}

// Rounds down where plain division rounds towards zero. One millisecond before 1970 must fall on
// day -1, not day 0, or dates before 1970 would come out wrong.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

bool readNumber(std::string_view text, std::size_t from, std::size_t digits, int& out) {
    if (from + digits > text.size()) return false;
    out = 0;
    for (std::size_t i = from; i < from + digits; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        out = out * 10 + (text[i] - '0');
    }
    return true;
}

std::int64_t startMilliseconds(const SimulatedStart& start) {
    TimeOfDay t = start.time.value_or(systemTimeOfDay());
    if (!start.time) t.hundredths = 0;
    return dayIndex(start.date) * MillisecondsPerDay + millisecondsOf(t);
}

CalendarDate dateOf(std::int64_t milliseconds) {
    sys_days days{sys_days::duration{floorDiv(milliseconds, MillisecondsPerDay)}};
    year_month_day ymd{days};
    return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
            static_cast<int>(static_cast<unsigned>(ymd.day()))};
}
}  // namespace

std::optional<SimulatedStart> parseSimulatedStart(std::string_view value) {
    SimulatedStart start;
    // Ten characters are a date alone, sixteen a date with THH:MM. Fixing the length first keeps
    // the indexing below in range.
    if (value.size() != 10 && value.size() != 16) return std::nullopt;
    if (!readNumber(value, 0, 4, start.date.year) || value[4] != '-' || !readNumber(value, 5, 2, start.date.month) ||
        value[7] != '-' || !readNumber(value, 8, 2, start.date.day)) {
        return std::nullopt;
    }
    // The month is checked before daysInMonth is asked about it.
    if (start.date.year < 1 || start.date.month < 1 || start.date.month > 12 || start.date.day < 1 ||
        start.date.day > daysInMonth(start.date.year, start.date.month)) {
        return std::nullopt;
    }
    if (value.size() == 16) {
        TimeOfDay t;
        if ((value[10] != 'T' && value[10] != 't') || !readNumber(value, 11, 2, t.hour) || value[13] != ':' ||
            !readNumber(value, 14, 2, t.minute) || t.hour > 23 || t.minute > 59) {
            return std::nullopt;
        }
        start.time = t;
    }
    return start;
}

SimulatedStart systemStart() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0. The empty time lets startMilliseconds fill in
    // the real one.
    return {{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday}, std::nullopt};
}

SimulatedClock::SimulatedClock(SimulatedStart start, std::optional<SimulatedStart> hardware, Clock& steady)
    : steady_(steady) {
    const std::int64_t system = startMilliseconds(start);
    offset_ = system - steady_.monotonicMilliseconds();
    if (hardware) hardwareAhead_ = startMilliseconds(*hardware) - system;
}

std::int64_t SimulatedClock::now() { return steady_.monotonicMilliseconds() + offset_ + hardwareAhead_.value_or(0); }

void SimulatedClock::setJudged(std::int64_t milliseconds) {
    // Amounts to the wanted time minus the steady count. With steady 1000, offset 5000 and
    // hardware 200 ahead, now() is 6200; setting 10000 adds 4000, and 1000 + 9000 gives 10000.
    offset_ += milliseconds - now() + hardwareAhead_.value_or(0);
    // Zero rather than empty: both clocks now agree, but the hardware clock still exists and is
    // still the one judged.
    if (hardwareAhead_) hardwareAhead_ = 0;
}

CalendarDate SimulatedClock::readDate() { return dateOf(now()); }

CalendarDate SimulatedClock::systemClockDate() { return dateOf(steady_.monotonicMilliseconds() + offset_); }

TimeOfDay SimulatedClock::readTime() {
    std::int64_t ms = now() - floorDiv(now(), MillisecondsPerDay) * MillisecondsPerDay;
    return {static_cast<int>(ms / 3600000), static_cast<int>(ms / 60000 % 60), static_cast<int>(ms / 1000 % 60),
            static_cast<int>(ms / 10 % 100)};
}

SetResult SimulatedClock::setDate(CalendarDate date) {
    if (!dateFieldsAcceptable(date)) return SetOutcome::Refused;
    // Read once, so that day and time of day come from the same moment.
    std::int64_t current = now();
    std::int64_t timeOfDay = current - floorDiv(current, MillisecondsPerDay) * MillisecondsPerDay;
    setJudged(dayIndex(date) * MillisecondsPerDay + timeOfDay);
    return SetOutcome::Done;
}

SetResult SimulatedClock::setTime(TimeOfDay time) {
    if (!timeFieldsAcceptable(time)) return SetOutcome::Refused;
    // The day kept is the judged clock's, so with a hardware clock the system clock takes over
    // that day too.
    std::int64_t midnight = floorDiv(now(), MillisecondsPerDay) * MillisecondsPerDay;
    setJudged(midnight + millisecondsOf(time));
    return SetOutcome::Done;
}

// Setting the date or time does not move this, so waits measured on it are undisturbed.
std::int64_t SimulatedClock::monotonicMilliseconds() { return steady_.monotonicMilliseconds(); }

JudgedClock SimulatedClock::judgedClock() { return hardwareAhead_ ? JudgedClock::Hardware : JudgedClock::System; }

}  // namespace calward::platform
