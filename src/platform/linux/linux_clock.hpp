// The machine's real clock. Judged is the hardware clock the machine booted with, where it can
// be read (at boot the init system may already have moved the system clock); else the system
// clock. A setting goes to the system clock and then to the hardware clock.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

#include "platform/linux/hardware_clock.hpp"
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
    SetResult setDate(CalendarDate date) override;
    SetResult setTime(TimeOfDay time) override;
    std::int64_t monotonicMilliseconds() override;
    JudgedClock judgedClock() override;
    void systemClockWasSet() override;
    std::string clockNotes() override;
    CalendarDate systemClockDate() override;

private:
    enum class Source {
        Unread,               // nothing read yet
        System,               // no hardware clock, or one that cannot be opened
        Hardware,             // the hardware clock's reading, carried on by the system clock
        HardwareWithoutDate,  // a hardware clock that gives no date: judged bad until set
    };
    struct Now {
        std::tm fields{};
        long nanoseconds = 0;
    };
    void start();
    Now judgedNow();
    SetResult setAt(std::time_t seconds, long nanoseconds);
    timespec secondEdge(long lead);

    LinuxKernelClock ownKernel_;
    KernelClock& kernel_;
    Source source_ = Source::Unread;
    bool hardwarePresent_ = false;   // there is a hardware clock to write after the system clock
    bool hardwareLocal_ = false;     // it keeps local time
    std::time_t hardwareAhead_ = 0;  // seconds the hardware clock reads ahead of the system clock
    std::string notes_;
    std::optional<std::time_t> shownSecond_;  // the judged second last turned into local fields
    std::tm shownFields_{};
};

// The system clock's local time of day, the hardware clock left alone.
TimeOfDay systemTimeOfDay();

}  // namespace calward::platform
