// A kernel for the real clock's logic: a system clock that stands still until set or slept
// past, a hardware clock that can be absent, unreadable, failing or hold anything, and a
// record of what the clock asked for. Also a time zone held for the length of a test.
#pragma once

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/hardware_clock.hpp"

namespace calward::testing {

class FakeKernelClock final : public platform::KernelClock {
public:
    timespec current{};
    int refusal = 0;  // errno for a setting of the system clock; 0 takes it
    std::string adjtimeText;
    std::string hardwareName = "rtc-fake";  // the driver's name sysfs gives; not the PC's CMOS clock
    platform::HardwareClockReading hardware{platform::HardwareClockAccess::Absent, ENOENT, {}, {}};
    // What a write of the hardware clock meets; Done takes it (and it reads so afterwards).
    platform::HardwareClockReading writeResult{platform::HardwareClockAccess::Done, 0, {}, {}};

    // Somebody else's setting while the next sleep lasts: the system clock moves this far.
    long long stepDuringSleep = 0;  // nanoseconds, back when negative
    long long monotonicSlept = 0;   // nanoseconds, as a clock that setting never moves counts

    std::optional<timespec> setTo;
    std::vector<timespec> sleeps;  // the system clock each sleep was to reach
    std::vector<platform::HardwareClockFields> written;
    std::vector<timespec> writtenAt;  // the system clock at each write
    int hardwareReads = 0;

    void giveHardwareClock(const platform::HardwareClockFields& fields) {
        hardware = {platform::HardwareClockAccess::Done, 0, fields, {}};
    }

    timespec now() override { return current; }
    int set(const timespec& when) override {
        if (refusal != 0) return refusal;
        setTo = when;
        current = when;
        return 0;
    }
    void sleepFor(long nanoseconds) override {
        sleeps.push_back(after(current, nanoseconds));  // where the system clock would be
        monotonicSlept += nanoseconds;
        current = after(current, nanoseconds);
        step();
    }
    std::string adjtime() override { return adjtimeText; }
    platform::HardwareClockReading readHardwareClock() override {
        ++hardwareReads;
        return hardware;
    }
    platform::HardwareClockReading writeHardwareClock(const platform::HardwareClockFields& fields) override {
        if (writeResult.access != platform::HardwareClockAccess::Done) return writeResult;
        written.push_back(fields);
        writtenAt.push_back(current);
        hardware = {platform::HardwareClockAccess::Done, 0, fields, {}};
        return hardware;
    }
    std::string hardwareClockName() override { return hardwareName; }

    static long long nanosecondsBetween(timespec from, timespec to) {
        return (static_cast<long long>(to.tv_sec) - from.tv_sec) * 1'000'000'000LL + to.tv_nsec - from.tv_nsec;
    }
    static timespec after(timespec from, long long nanoseconds) {
        const long long total = static_cast<long long>(from.tv_sec) * 1'000'000'000LL + from.tv_nsec + nanoseconds;
        long long seconds = total / 1'000'000'000LL;
        long long rest = total % 1'000'000'000LL;
        if (rest < 0) {
            rest += 1'000'000'000LL;
            --seconds;
        }
        return {static_cast<std::time_t>(seconds), static_cast<long>(rest)};
    }

private:
    void step() {
        current = after(current, stepDuringSleep);
        stepDuringSleep = 0;
    }
};

// TZ set for as long as this lives, then as it was.
class ZoneForTest {
public:
    explicit ZoneForTest(const char* zone) {
        if (const char* old = std::getenv("TZ"); old != nullptr) saved_ = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ZoneForTest() {
        if (saved_) {
            setenv("TZ", saved_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    ZoneForTest(const ZoneForTest&) = delete;
    ZoneForTest& operator=(const ZoneForTest&) = delete;

private:
    std::optional<std::string> saved_;
};

// A moment given in UTC fields.
inline std::time_t utcMoment(int year, int month, int day, int hour, int minute, int second = 0) {
    std::tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    return timegm(&fields);
}

}  // namespace calward::testing
