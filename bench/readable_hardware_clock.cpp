// calward as the release binary runs it, on a kernel whose hardware clock can be read: for the
// start-up count on machines with an RTC, which this host does not have. The hardware clock is
// opened and asked just as the real one is (here /dev/null, which refuses the request), then
// answered with the system clock's UTC fields, which a real RTC hands over for nothing; with the
// argument "local" they are taken as local time, as /etc/adjtime would say after it is read (on
// a host whose zone is UTC, as the benchmark host's is, the same fields). Nothing is ever set.
#include <fcntl.h>
#include <linux/rtc.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>

#include "flow/startup.hpp"
#include "platform/linux/hardware_clock.hpp"
#include "platform/linux/linux_clock.hpp"
#include "platform/linux/linux_speaker.hpp"
#include "platform/linux/linux_system.hpp"
#include "platform/linux/linux_terminal.hpp"

namespace {

using namespace calward::platform;

class ReadableHardwareClock final : public KernelClock {
public:
    explicit ReadableHardwareClock(bool local) : local_(local) {}
    timespec now() override { return real_.now(); }
    int set(const timespec&) override { return EPERM; }
    void sleepFor(long) override {}
    std::string adjtime() override {
        real_.adjtime();  // the file read costs what it costs
        return local_ ? "0.0 0 0\n0\nLOCAL\n" : "0.0 0 0\n0\nUTC\n";
    }
    HardwareClockReading readHardwareClock() override {
        int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        rtc_time rtc{};
        if (fd >= 0) {
            (void)::ioctl(fd, RTC_RD_TIME, &rtc);
            ::close(fd);
        }
        return {HardwareClockAccess::Done, 0, hardwareClockFieldsFor(real_.now().tv_sec, false), {}};
    }
    HardwareClockReading writeHardwareClock(const HardwareClockFields&) override {
        return {HardwareClockAccess::Failed, EPERM, {}, "RTC_SET_TIME on the benchmark's clock"};
    }
    std::string hardwareClockName() override { return {}; }

private:
    LinuxKernelClock real_;
    bool local_;
};

}  // namespace

int main(int argc, char** argv) {
    const bool local = argc > 1 && std::string_view(argv[1]) == "local";
    ReadableHardwareClock kernel(local);
    LinuxClock clock(kernel);
    LinuxSystem system("");
    LinuxTerminal terminal;
    LinuxSpeaker speaker;
    install(Platform{&system, &clock, &terminal, &speaker});
    calward::runProgram();
    return system.exitCode();
}
