// The battery-backed hardware clock: written after the system clock, so a correction
// still holds at the next boot.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace calward::platform {

struct HardwareClockFields {
    int year = 0;  // full year
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    friend bool operator==(const HardwareClockFields&, const HardwareClockFields&) = default;
};

// Line 3 of /etc/adjtime says "LOCAL" when the hardware clock keeps local time; else UTC.
bool hardwareClockKeepsLocalTime(std::string_view adjtime);

// The fields to write for the moment `when`, in UTC or in the local zone.
HardwareClockFields hardwareClockFieldsFor(std::time_t when, bool localTime);

// What the clock needs of the kernel; replaced in tests.
class KernelClock {
public:
    virtual ~KernelClock() = default;
    virtual timespec now() = 0;
    virtual bool set(const timespec& when) = 0;        // false when refused
    virtual std::string adjtime() = 0;                 // empty when there is none
    virtual bool writeHardwareClock(const HardwareClockFields& fields) = 0;  // false: none, or refused
};

// /dev/rtc0 (or /dev/rtc), clock_settime and /etc/adjtime.
class LinuxKernelClock final : public KernelClock {
public:
    timespec now() override;
    bool set(const timespec& when) override;
    std::string adjtime() override;
    bool writeHardwareClock(const HardwareClockFields& fields) override;
};

}  // namespace calward::platform
