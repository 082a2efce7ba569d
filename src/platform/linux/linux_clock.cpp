#include "platform/linux/linux_clock.hpp"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/clock_fields.hpp"
#include "platform/linux/clock_set_watch.hpp"
#include "platform/linux/local_time.hpp"
#include "platform/linux/posix_time.hpp"

namespace calward::platform {

TimeOfDay systemTimeOfDay() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm local{};
    localtime_r(&now.tv_sec, &local);
    return {local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(now.tv_nsec / NanosecondsPerHundredth)};
}

namespace {

// Only digits and separators: what the hardware clock holds never reaches a terminal raw.
std::string fieldsText(const HardwareClockFields& f) {
    std::array<char, 80> text{};
    std::snprintf(text.data(), text.size(), "%04d-%02d-%02d %02d:%02d:%02d", f.year, f.month, f.day, f.hour, f.minute,
                  f.second);
    return text.data();
}

}  // namespace

LinuxClock::LinuxClock() : kernel_(ownKernel_) {}
LinuxClock::LinuxClock(KernelClock& kernel) : kernel_(kernel) {}

// Once, at the first question: the hardware clock as the machine booted with it.
void LinuxClock::start() {
    if (source_ != Source::Unread) return;
    source_ = Source::System;
    const HardwareClockReading reading = kernel_.readHardwareClock();
    if (reading.access == HardwareClockAccess::Absent) return;
    hardwarePresent_ = true;
    const HardwareClockZone zone = hardwareClockZone(kernel_.adjtime());
    hardwareLocal_ = zone == HardwareClockZone::Local;
    if (zone == HardwareClockZone::Malformed) {
        // UTC is what the kernel and an absent line mean.
        notes_ += "calward: line 3 of /etc/adjtime is neither UTC nor LOCAL; the hardware clock is taken as UTC\n";
    }
    if (reading.access == HardwareClockAccess::CannotOpen) {
        notes_ += "calward: cannot read the hardware clock (" + std::string(std::strerror(reading.error)) +
                  "); the system clock is judged instead\n";
        return;
    }
    // A clock that gives no date is a bad clock: the system clock may have been moved since
    // boot (systemd's clock epoch), so it is no witness for the date.
    if (reading.access == HardwareClockAccess::Failed) {
        source_ = Source::HardwareWithoutDate;
        notes_ += "calward: the hardware clock gives no reading (" + std::string(std::strerror(reading.error)) +
                  "); its date is judged bad\n";
        return;
    }
    if (!hardwareClockFieldsPossible(reading.fields)) {
        source_ = Source::HardwareWithoutDate;
        notes_ += "calward: the hardware clock reads an impossible date (" + fieldsText(reading.fields) +
                  "); its date is judged bad\n";
        return;
    }
    const timespec system = kernel_.now();
    std::time_t moment = fieldsAsUtc(reading.fields);
    std::optional<std::tm> systemFields;
    if (hardwareLocal_) {
        systemFields.emplace();
        localtime_r(&system.tv_sec, &*systemFields);
        moment = momentOfLocalFields(reading.fields, systemFields->tm_gmtoff, SkippedTime::After).value_or(0);
    }
    const std::time_t ahead = moment - system.tv_sec;
    // It counts whole seconds: a second either way is only where within its second it was read.
    hardwareAhead_ = ahead >= -1 && ahead <= 1 ? 0 : ahead;
    source_ = Source::Hardware;
    if (systemFields && hardwareAhead_ == 0) {
        shownSecond_ = system.tv_sec;
        shownFields_ = *systemFields;
    }
}

LinuxClock::Now LinuxClock::judgedNow() {
    start();
    const timespec system = kernel_.now();
    Now now;
    const std::time_t seconds = system.tv_sec + (source_ == Source::Hardware ? hardwareAhead_ : 0);
    // Within one second the local fields stay the same: a boot reads the date several times.
    if (!shownSecond_ || *shownSecond_ != seconds) {
        localtime_r(&seconds, &shownFields_);
        shownSecond_ = seconds;
    }
    now.fields = shownFields_;
    now.nanoseconds = system.tv_nsec;
    return now;
}

namespace {
// How far the system clock may run from the monotonic one over a wait of under a second (a
// late wake-up, the time service's slewing) and still be the same clock: beyond it, set.
constexpr long long JumpTolerance = 50 * NanosecondsPerMillisecond;
// A clock set again and again while we wait: after these tries it is written as it stands.
constexpr int EdgeTries = 3;

long long nanosecondsBetween(const timespec& from, const timespec& to) {
    return (static_cast<long long>(to.tv_sec) - from.tv_sec) * NanosecondsPerSecond + to.tv_nsec - from.tv_nsec;
}
}  // namespace

// The next moment of the system clock `lead` into a second, waited for on the monotonic clock:
// a clock set back meanwhile would make a sleep until that moment last as long as the step.
// A clock that moved otherwise than the wait is read again, as hwclock does.
timespec LinuxClock::secondEdge(long lead) {
    timespec now = kernel_.now();
    for (int tries = 1;; ++tries) {
        const timespec at{now.tv_sec + (now.tv_nsec > lead ? 1 : 0), lead};
        const long long wait = nanosecondsBetween(now, at);
        if (wait == 0) return at;
        kernel_.sleepFor(static_cast<long>(wait));
        const timespec after = kernel_.now();
        const long long moved = nanosecondsBetween(now, after);
        if (moved >= wait && moved - wait <= JumpTolerance) return at;
        if (tries == EdgeTries) return after;
        now = after;
    }
}

SetResult LinuxClock::setAt(std::time_t seconds, long nanoseconds) {
    const timespec before = kernel_.now();
    if (const int refusal = kernel_.set(timespec{seconds, nanoseconds}); refusal != 0) {
        return {refusal == EPERM ? SetOutcome::NoPrivilege : SetOutcome::SystemRefused, {"clock_settime", refusal}};
    }
    ClockSetWatch::forgetOwnSetting();  // what the program waits for is somebody else's setting
    if (!hardwarePresent_) return SetOutcome::Done;

    // Written so that its first tick falls on a whole second of the system clock, with the
    // second before it: a PC's clock at the half second, a clock that starts the second written
    // at the whole one. Else it runs up to a second off from the start.
    const long lead = NanosecondsPerSecond - hardwareClockFirstTick(kernel_.hardwareClockName());
    const timespec at = secondEdge(lead);
    const HardwareClockReading written = kernel_.writeHardwareClock(hardwareClockFieldsFor(at.tv_sec, hardwareLocal_));
    if (written.access == HardwareClockAccess::Done) {
        if (source_ == Source::HardwareWithoutDate) source_ = Source::Hardware;
        hardwareAhead_ = 0;
        return SetOutcome::Done;
    }
    // The hardware clock goes on from where it was, and stays the judged one.
    if (source_ == Source::Hardware) hardwareAhead_ += before.tv_sec - seconds;
    return {SetOutcome::HardwareClockNotWritten, {written.failedCall, written.error}};
}

CalendarDate LinuxClock::readDate() {
    const Now now = judgedNow();
    if (source_ == Source::HardwareWithoutDate) return {};
    return {now.fields.tm_year + 1900, now.fields.tm_mon + 1, now.fields.tm_mday};
}

TimeOfDay LinuxClock::readTime() {
    const Now now = judgedNow();
    return {now.fields.tm_hour, now.fields.tm_min, now.fields.tm_sec, static_cast<int>(now.nanoseconds / NanosecondsPerHundredth)};
}

// A date set keeps the time of day on view; where that time is skipped on the new day, the
// clock reads as far past the change as the time was.
SetResult LinuxClock::setDate(CalendarDate date) {
    if (!dateFieldsAcceptable(date)) return SetOutcome::Refused;
    const Now now = judgedNow();
    const WallClockFields wanted{date.year,          date.month,        date.day,
                                 now.fields.tm_hour, now.fields.tm_min, now.fields.tm_sec};
    const std::optional<std::time_t> moment = momentOfLocalFields(wanted, now.fields.tm_gmtoff, SkippedTime::After);
    if (!moment) return SetOutcome::Refused;
    return setAt(*moment, now.nanoseconds);
}

SetResult LinuxClock::setTime(TimeOfDay time) {
    if (!timeFieldsAcceptable(time)) return SetOutcome::Refused;
    const Now now = judgedNow();
    // No date to keep: only a date set can mend a hardware clock that gives none.
    if (source_ == Source::HardwareWithoutDate) return SetOutcome::Refused;
    const WallClockFields wanted{
        now.fields.tm_year + 1900, now.fields.tm_mon + 1, now.fields.tm_mday, time.hour, time.minute, time.second};
    const std::optional<std::time_t> moment = momentOfLocalFields(wanted, now.fields.tm_gmtoff, SkippedTime::Refuse);
    if (!moment) return SetOutcome::NoSuchLocalTime;
    return setAt(*moment, static_cast<long>(time.hundredths) * NanosecondsPerHundredth);
}

std::int64_t LinuxClock::monotonicMilliseconds() { return platform::monotonicMilliseconds(); }

void LinuxClock::systemClockWasSet() {
    start();
    // The hardware clock still holds what the machine booted with; the system clock holds what
    // somebody chose. It is still written after a setting of ours.
    source_ = Source::System;
    hardwareAhead_ = 0;
    shownSecond_.reset();
}

JudgedClock LinuxClock::judgedClock() {
    start();
    return source_ == Source::System ? JudgedClock::System : JudgedClock::Hardware;
}

std::string LinuxClock::clockNotes() {
    start();
    return notes_;
}

CalendarDate LinuxClock::systemClockDate() {
    const timespec system = kernel_.now();
    std::tm local{};
    localtime_r(&system.tv_sec, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

}  // namespace calward::platform
