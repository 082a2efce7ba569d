// Word that somebody set the system clock while the program waits: a timer far in the future
// that the kernel cancels whenever CLOCK_REALTIME is set (timerfd, TFD_TIMER_CANCEL_ON_SET).
#pragma once

namespace calward::platform {

class ClockSetWatch {
public:
    ClockSetWatch();
    ~ClockSetWatch();
    ClockSetWatch(const ClockSetWatch&) = delete;
    ClockSetWatch& operator=(const ClockSetWatch&) = delete;

    // Readable when the clock was set; -1 where the kernel has no such timer.
    int fd() const { return fd_; }
    // True, once, when the clock was set since the last look; the watch goes on.
    bool takeSetting();
    // This process has just set the clock itself: that is no news to the watch (if any).
    static void forgetOwnSetting();

private:
    void arm();
    int fd_ = -1;
};

}  // namespace calward::platform
