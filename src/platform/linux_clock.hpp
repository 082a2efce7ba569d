// The machine's real clock: local date and time read and set through the kernel.
#pragma once

#include "platform/hardware_clock.hpp"
#include "platform/platform.hpp"

namespace calward::platform {

class LinuxClock final : public Clock {
public:
    LinuxClock();
    explicit LinuxClock(KernelClock& kernel);
    LinuxClock(const LinuxClock&) = delete;
    LinuxClock& operator=(const LinuxClock&) = delete;
    CalendarDate readDate() override;
    TimeOfDay readTime() override;
    bool setDate(CalendarDate date) override;
    bool setTime(TimeOfDay time) override;
    std::int64_t monotonicMilliseconds() override;

private:
    bool setLocal(std::tm wanted, long nanoseconds);
    LinuxKernelClock ownKernel_;
    KernelClock& kernel_;
};

// Fields DOS would have accepted: year 1980..2099 and a real day of that month.
bool dateFieldsAcceptable(CalendarDate date);
bool timeFieldsAcceptable(TimeOfDay time);
int daysInMonth(int year, int month);

}  // namespace calward::platform
