/*
 * Reads and sets the local date and time through a KernelClock. Each read takes one instant and
 * splits it into local fields. Each set checks its input, replaces the date or the time part of
 * the current local fields and passes the result to setLocal(), which converts it, sets the system
 * clock and then writes the hardware clock.
 */
#include "platform/linux_clock.hpp"

#include <ctime>

namespace calward::platform {

int daysInMonth(int year, int month) {
    static constexpr int Lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    // 2000 is a leap year through the rule of 400, while 2100 is not and gives 28 for February.
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : Lengths[month - 1];
}

bool dateFieldsAcceptable(CalendarDate date) {
    return date.year >= 1980 && date.year <= 2099 && date.month >= 1 && date.month <= 12 && date.day >= 1 &&
           date.day <= daysInMonth(date.year, date.month);
}

bool timeFieldsAcceptable(TimeOfDay time) {
    return time.hour >= 0 && time.hour <= 23 && time.minute >= 0 && time.minute <= 59 && time.second >= 0 &&
           time.second <= 59 && time.hundredths >= 0 && time.hundredths <= 99;
}

namespace {
// Fields and nanoseconds come from the same reading, so the fraction belongs to the second beside
// it.
struct LocalNow {
    std::tm fields{};
    long nanoseconds = 0;
};

LocalNow localNow(KernelClock& kernel) {
    timespec now = kernel.now();
    LocalNow local;
    time_t seconds = now.tv_sec;
    localtime_r(&seconds, &local.fields);
    local.nanoseconds = now.tv_nsec;
    return local;
}

}  // namespace

// kernel_ refers to the object's own member here, so a copy would refer into the object it was
// copied from.
LinuxClock::LinuxClock() : kernel_(ownKernel_) {}
LinuxClock::LinuxClock(KernelClock& kernel) : kernel_(kernel) {}

// mktime must not move a date silently: the result has to carry the fields we asked for.
bool LinuxClock::setLocal(std::tm wanted, long nanoseconds) {
    // mktime() normalises its argument in place, so a copy is converted and the request kept for
    // comparison: 31 April would come back as 1 May and be refused.
    std::tm asked = wanted;
    // Lets mktime() work out whether summer time applies on the new date instead of carrying over
    // today's answer.
    asked.tm_isdst = -1;
    time_t seconds = mktime(&asked);
    if (seconds == static_cast<time_t>(-1)) return false;
    if (asked.tm_year != wanted.tm_year || asked.tm_mon != wanted.tm_mon || asked.tm_mday != wanted.tm_mday) {
        return false;
    }
    timespec target{seconds, nanoseconds};
    // When the system clock refuses, the hardware clock is left alone.
    if (!kernel_.set(target)) return false;
    // The system clock alone forgets the correction at the next boot. A machine without a
    // hardware clock, or one that refuses the write, loses nothing else.
    kernel_.writeHardwareClock(hardwareClockFieldsFor(seconds, hardwareClockKeepsLocalTime(kernel_.adjtime())));
    return true;
}

CalendarDate LinuxClock::readDate() {
    LocalNow now = localNow(kernel_);
    // std::tm counts years from 1900 and months from 0, so 124 and 0 mean January 2024.
    return {now.fields.tm_year + 1900, now.fields.tm_mon + 1, now.fields.tm_mday};
}

TimeOfDay LinuxClock::readTime() {
    LocalNow now = localNow(kernel_);
    // A hundredth is 10,000,000 nanoseconds, cut and not rounded: 987,654,321 gives 98.
    return {now.fields.tm_hour, now.fields.tm_min, now.fields.tm_sec, static_cast<int>(now.nanoseconds / 10000000)};
}

bool LinuxClock::setDate(CalendarDate date) {
    if (!dateFieldsAcceptable(date)) return false;
    LocalNow now = localNow(kernel_);
    std::tm wanted = now.fields;
    wanted.tm_year = date.year - 1900;
    wanted.tm_mon = date.month - 1;
    wanted.tm_mday = date.day;
    // The time of day just read goes back with the new date, down to the nanoseconds.
    return setLocal(wanted, now.nanoseconds);
}

bool LinuxClock::setTime(TimeOfDay time) {
    if (!timeFieldsAcceptable(time)) return false;
    LocalNow now = localNow(kernel_);
    std::tm wanted = now.fields;
    wanted.tm_hour = time.hour;
    wanted.tm_min = time.minute;
    wanted.tm_sec = time.second;
    return setLocal(wanted, static_cast<long>(time.hundredths) * 10000000L);
}

std::int64_t LinuxClock::monotonicMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // This clock does not jump when the date or time is set, so intervals measured across a change
    // stay right. 2 s and 345,678,901 ns give 2345.
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace calward::platform
