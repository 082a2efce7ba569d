// The battery-backed hardware clock (RTC) and what the clock needs of the kernel: the RTC is
// read at start as the clock the machine booted with, and written after the system clock, so a
// correction still holds at the next boot.
#pragma once

#include <array>
#include <ctime>
#include <string>
#include <string_view>

#include "platform/linux/local_time.hpp"

namespace calward::platform {

// What the hardware clock holds: a date and a time of day, in UTC or local time.
using HardwareClockFields = WallClockFields;

// Line 3 of /etc/adjtime: "UTC", "LOCAL", or absent (UTC, as the kernel takes it).
enum class HardwareClockZone { Utc, Local, Malformed };
HardwareClockZone hardwareClockZone(std::string_view adjtime);

// The fields to write for the moment `when`, in UTC or in the local zone.
HardwareClockFields hardwareClockFieldsFor(std::time_t when, bool localTime);

// A calendar date and a time of day that exist (any year from 1 to 9999).
bool hardwareClockFieldsPossible(const HardwareClockFields& fields);

// Nanoseconds from a setting to the clock's first tick, by the driver's name (sysfs "name"): the
// PC's CMOS clock (rtc_cmos) restarts its divider and ticks half a second later; most others
// start the second written. A clock of no known name is taken as the PC's, as hwclock takes it.
long hardwareClockFirstTick(std::string_view name);

enum class HardwareClockAccess {
    Done,
    Absent,      // no /dev/rtc0 nor /dev/rtc: a board without a hardware clock
    CannotOpen,  // there is one, but it could not be opened (permission, busy)
    Failed,      // opened, but the kernel refused the reading or the setting
};

struct HardwareClockReading {
    HardwareClockAccess access = HardwareClockAccess::Absent;
    int error = 0;  // errno when not Done
    HardwareClockFields fields;
    std::string failedCall;  // when not Done, what failed on which device: "RTC_SET_TIME on /dev/rtc0"
};

// What the clock needs of the kernel; replaced in tests.
class KernelClock {
public:
    virtual ~KernelClock() = default;
    virtual timespec now() = 0;
    virtual int set(const timespec& when) = 0;          // 0, or the errno of the refusal
    // Measured on the monotonic clock, which nobody's setting moves; less than a second.
    virtual void sleepFor(long nanoseconds) = 0;
    virtual std::string adjtime() = 0;                  // empty when there is none
    virtual HardwareClockReading readHardwareClock() = 0;
    virtual HardwareClockReading writeHardwareClock(const HardwareClockFields& fields) = 0;
    virtual std::string hardwareClockName() = 0;  // its driver's name; empty when unknown
};

// Where the hardware clock and its zone setting are found; others only in tests.
struct KernelClockPaths {
    // The device nodes of the first hardware clock, in the order udev and older systems name it.
    std::array<std::string, 2> devices{"/dev/rtc0", "/dev/rtc"};
    std::string adjtime = "/etc/adjtime";
};

// At most `limit` bytes of a regular file; empty when it is none or cannot be read.
std::string smallFile(const char* path, std::size_t limit);

// clock_gettime and clock_settime, /dev/rtc0 (or /dev/rtc) with its name in sysfs, and /etc/adjtime.
class LinuxKernelClock final : public KernelClock {
public:
    explicit LinuxKernelClock(KernelClockPaths paths = {});
    timespec now() override;
    int set(const timespec& when) override;
    void sleepFor(long nanoseconds) override;
    std::string adjtime() override;
    HardwareClockReading readHardwareClock() override;
    HardwareClockReading writeHardwareClock(const HardwareClockFields& fields) override;
    std::string hardwareClockName() override;

private:
    static constexpr std::size_t AdjtimeLimit = 4096;  // three short lines, with room
    KernelClockPaths paths_;
};

}  // namespace calward::platform
