#include "platform/linux/hardware_clock.hpp"

#include <fcntl.h>
#include <linux/rtc.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <ctime>

#include "platform/clock_fields.hpp"
#include "platform/linux/linux_clock.hpp"
#include "platform/linux/posix_time.hpp"

namespace calward::platform {
namespace {

std::string_view withoutTrailingBlanks(std::string_view text) {
    while (!text.empty() && (text.back() == '\r' || text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

struct OpenedClock {
    int fd = -1;
    HardwareClockAccess access = HardwareClockAccess::Absent;
    int error = ENOENT;
    std::string device;
    std::string failedCall;  // when not opened
};

// The rtc class, where sysfs can tell (an initramfs may not have it mounted).
bool ofClockClass(const struct stat& device) {
    std::array<char, 64> path{};
    std::snprintf(path.data(), path.size(), "/sys/dev/char/%u:%u/subsystem", major(device.st_rdev),
                  minor(device.st_rdev));
    std::array<char, 256> target{};
    ssize_t n = ::readlink(path.data(), target.data(), target.size() - 1);
    if (n < 0) return errno == ENOENT && ::access("/sys/dev/char", F_OK) != 0;
    std::string_view subsystem(target.data(), static_cast<std::size_t>(n));
    return subsystem.substr(subsystem.find_last_of('/') + 1) == "rtc";
}

// The rtc device opens for one process at a time (EBUSY meanwhile): another calward writing
// the clock it has just set, or hwclock, holds it for a moment. Waited for, within a bound.
constexpr int BusyTries = 100;
constexpr long BusyPauseNanoseconds = 10 * NanosecondsPerMillisecond;  // a second in all

int openWhenFree(const char* device) {
    for (int tries = 1;; ++tries) {
        const int fd = ::open(device, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (fd >= 0 || errno != EBUSY || tries == BusyTries) return fd;
        const struct timespec pause {0, BusyPauseNanoseconds};
        ::nanosleep(&pause, nullptr);
    }
}

// Opened without waiting (a FIFO or a line in its place would block open for good), then
// taken only when it is a character device of the rtc class: anything else cannot be read.
OpenedClock openClockDevice(const char* device) {
    int fd = openWhenFree(device);
    if (fd < 0) return {-1, HardwareClockAccess::Absent, errno, device, "open " + std::string(device)};
    struct stat node {};
    if (::fstat(fd, &node) != 0 || !S_ISCHR(node.st_mode) || !ofClockClass(node)) {
        ::close(fd);
        return {-1, HardwareClockAccess::CannotOpen, ENODEV, device, std::string(device) + " is no rtc device"};
    }
    return {fd, HardwareClockAccess::Done, 0, device, {}};
}

// Absent: as the first device, the one udev names, was found.
OpenedClock openHardwareClock(const std::array<std::string, 2>& devices) {
    OpenedClock absent;
    for (const std::string& device : devices) {
        OpenedClock opened = openClockDevice(device.c_str());
        if (opened.access != HardwareClockAccess::Absent) return opened;
        // Only a node that is not there (or has no driver behind it) means no hardware clock.
        if (opened.error != ENOENT && opened.error != ENODEV && opened.error != ENXIO) {
            opened.access = HardwareClockAccess::CannotOpen;
            return opened;
        }
        if (absent.device.empty()) absent = std::move(opened);
    }
    return absent;
}

// What failed, for a reading that is not Done.
HardwareClockReading failedAccess(const OpenedClock& opened) {
    return {opened.access, opened.error, {}, opened.failedCall};
}

}  // namespace

// Opened without waiting and read only when it is a regular file: a FIFO in its place would
// hold the open (and the read) for good.
std::string smallFile(const char* path, std::size_t limit) {
    int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return {};
    struct stat file {};
    if (::fstat(fd, &file) != 0 || !S_ISREG(file.st_mode)) {
        ::close(fd);
        return {};
    }
    std::string text;
    std::array<char, 512> buffer{};
    ssize_t n = 0;
    while (text.size() < limit && (n = ::read(fd, buffer.data(), buffer.size())) > 0) {
        text.append(buffer.data(), static_cast<std::size_t>(n));
    }
    ::close(fd);
    return text;
}

// Skips two line ends, then judges what follows. In "0.0 0 0\n0\nLOCAL\n" start goes to 8, then
// 10, and the third line is LOCAL. Fewer than two line ends means there is no third line, hence
// UTC.
HardwareClockZone hardwareClockZone(std::string_view adjtime) {
    std::size_t start = 0;
    for (int line = 1; line < 3; ++line) {
        std::size_t end = adjtime.find('\n', start);
        if (end == std::string_view::npos) return HardwareClockZone::Utc;
        start = end + 1;
    }
    // Without a final line end, find gives npos and the count becomes huge; substr cuts it to what
    // is left.
    std::string_view third = withoutTrailingBlanks(adjtime.substr(start, adjtime.find('\n', start) - start));
    if (third.empty() || third == "UTC") return HardwareClockZone::Utc;
    if (third == "LOCAL") return HardwareClockZone::Local;
    return HardwareClockZone::Malformed;
}

HardwareClockFields hardwareClockFieldsFor(std::time_t when, bool localTime) {
    std::tm fields{};
    if (localTime) {
        localtime_r(&when, &fields);
    } else {
        gmtime_r(&when, &fields);
    }
    return {fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday, fields.tm_hour, fields.tm_min, fields.tm_sec};
}

long hardwareClockFirstTick(std::string_view name) {
    // Newer kernels name the device after the driver: "rtc_cmos 00:05".
    const std::string_view driver = name.substr(0, name.find_first_of(" \t\n"));
    return driver.empty() || driver == "rtc_cmos" ? NanosecondsPerSecond / 2 : NanosecondsPerSecond;
}

// The month is tested before the day, so daysInMonth is asked only about months 1 to 12. A leap
// second, 60, is refused.
bool hardwareClockFieldsPossible(const HardwareClockFields& f) {
    return f.year >= 1 && f.year <= 9999 && f.month >= 1 && f.month <= 12 && f.day >= 1 &&
           f.day <= daysInMonth(f.year, f.month) && f.hour >= 0 && f.hour <= 23 && f.minute >= 0 && f.minute <= 59 &&
           f.second >= 0 && f.second <= 59;
}

timespec LinuxKernelClock::now() {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return t;
}

int LinuxKernelClock::set(const timespec& when) { return clock_settime(CLOCK_REALTIME, &when) == 0 ? 0 : errno; }

void LinuxKernelClock::sleepFor(long nanoseconds) {
    timespec until{};
    clock_gettime(CLOCK_MONOTONIC, &until);
    until.tv_nsec += nanoseconds;
    until.tv_sec += until.tv_nsec / NanosecondsPerSecond;
    until.tv_nsec %= NanosecondsPerSecond;
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

LinuxKernelClock::LinuxKernelClock(KernelClockPaths paths) : paths_(std::move(paths)) {}

std::string LinuxKernelClock::adjtime() { return smallFile(paths_.adjtime.c_str(), AdjtimeLimit); }

HardwareClockReading LinuxKernelClock::readHardwareClock() {
    OpenedClock opened = openHardwareClock(paths_.devices);
    if (opened.fd < 0) return failedAccess(opened);
    rtc_time rtc{};
    HardwareClockReading reading;
    if (::ioctl(opened.fd, RTC_RD_TIME, &rtc) == 0) {
        reading.access = HardwareClockAccess::Done;
        reading.fields = {rtc.tm_year + 1900, rtc.tm_mon + 1, rtc.tm_mday, rtc.tm_hour, rtc.tm_min, rtc.tm_sec};
    } else {
        reading.access = HardwareClockAccess::Failed;
        reading.error = errno;
        reading.failedCall = "RTC_RD_TIME on " + opened.device;
    }
    ::close(opened.fd);
    return reading;
}

HardwareClockReading LinuxKernelClock::writeHardwareClock(const HardwareClockFields& fields) {
    OpenedClock opened = openHardwareClock(paths_.devices);
    if (opened.fd < 0) return failedAccess(opened);
    rtc_time rtc{};
    rtc.tm_year = fields.year - 1900;
    rtc.tm_mon = fields.month - 1;
    rtc.tm_mday = fields.day;
    rtc.tm_hour = fields.hour;
    rtc.tm_min = fields.minute;
    rtc.tm_sec = fields.second;
    HardwareClockReading result{HardwareClockAccess::Done, 0, fields, {}};
    if (::ioctl(opened.fd, RTC_SET_TIME, &rtc) != 0) {
        result = {HardwareClockAccess::Failed, errno, fields, "RTC_SET_TIME on " + opened.device};
    }
    ::close(opened.fd);
    return result;
}

// The name sysfs gives the device node opened, so that /dev/rtc finds the clock it stands for.
std::string LinuxKernelClock::hardwareClockName() {
    OpenedClock opened = openHardwareClock(paths_.devices);
    if (opened.fd < 0) return {};
    struct stat device {};
    const bool character = ::fstat(opened.fd, &device) == 0 && S_ISCHR(device.st_mode);
    ::close(opened.fd);
    if (!character) return {};
    std::array<char, 64> path{};
    std::snprintf(path.data(), path.size(), "/sys/dev/char/%u:%u/name", major(device.st_rdev), minor(device.st_rdev));
    return smallFile(path.data(), 128);
}

}  // namespace calward::platform
