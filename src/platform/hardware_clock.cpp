/*
 * Reads and sets the Linux system clock and writes a moment to the hardware clock. The text from
 * adjtime() tells hardwareClockKeepsLocalTime which zone applies, its answer selects the zone in
 * hardwareClockFieldsFor, and writeHardwareClock takes the resulting fields.
 */
#include "platform/hardware_clock.hpp"

#include <fcntl.h>
#include <linux/rtc.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <array>

namespace calward::platform {

// Steps over two line ends to reach the third line. Text with fewer, the empty string included,
// counts as UTC.
bool hardwareClockKeepsLocalTime(std::string_view adjtime) {
    int line = 1;
    std::size_t start = 0;
    while (line < 3) {
        std::size_t end = adjtime.find('\n', start);
        if (end == std::string_view::npos) return false;
        start = end + 1;
        ++line;
    }
    // Without a final newline the length is huge, and substr cuts it to the end of the text.
    std::string_view third = adjtime.substr(start, adjtime.find('\n', start) - start);
    while (!third.empty() && (third.back() == '\r' || third.back() == ' ' || third.back() == '\t')) {
        third.remove_suffix(1);
    }
    return third == "LOCAL";
}

HardwareClockFields hardwareClockFieldsFor(std::time_t when, bool localTime) {
    std::tm fields{};
    if (localTime) {
        localtime_r(&when, &fields);
    } else {
        gmtime_r(&when, &fields);
    }
    // tm counts years from 1900 and months from 0; writeHardwareClock takes the same offsets off
    // again.
    return {fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday, fields.tm_hour, fields.tm_min, fields.tm_sec};
}

timespec LinuxKernelClock::now() {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return t;
}

bool LinuxKernelClock::set(const timespec& when) { return clock_settime(CLOCK_REALTIME, &when) == 0; }

std::string LinuxKernelClock::adjtime() {
    int fd = ::open("/etc/adjtime", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    std::string text;
    std::array<char, 512> buffer{};
    ssize_t n = 0;
    // The limit is tested before each read, so the text can pass 4096 by up to 511 bytes. A read
    // error ends the loop like the end of the file.
    while (text.size() < 4096 && (n = ::read(fd, buffer.data(), buffer.size())) > 0) {
        text.append(buffer.data(), static_cast<std::size_t>(n));
    }
    ::close(fd);
    return text;
}

bool LinuxKernelClock::writeHardwareClock(const HardwareClockFields& fields) {
    int fd = ::open("/dev/rtc0", O_RDONLY | O_CLOEXEC);
    if (fd < 0) fd = ::open("/dev/rtc", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;  // no hardware clock: nothing more to keep
    rtc_time rtc{};
    rtc.tm_year = fields.year - 1900;
    rtc.tm_mon = fields.month - 1;
    rtc.tm_mday = fields.day;
    rtc.tm_hour = fields.hour;
    rtc.tm_min = fields.minute;
    rtc.tm_sec = fields.second;
    bool written = ::ioctl(fd, RTC_SET_TIME, &rtc) == 0;
    ::close(fd);
    return written;
}

}  // namespace calward::platform
