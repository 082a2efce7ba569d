#include "platform/linux/clock_set_watch.hpp"

#include <sys/timerfd.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <ctime>

namespace calward::platform {
namespace {
// Far enough that it never expires while anybody waits, near enough for any time_t.
constexpr std::time_t TenYears = 10L * 366 * 24 * 60 * 60;

// The watches of the program's terminals: one each console of a round.
constexpr std::size_t MostWatches = 16;
std::array<ClockSetWatch*, MostWatches> watches{};
}  // namespace

ClockSetWatch::ClockSetWatch() {
    fd_ = ::timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    arm();
    for (ClockSetWatch*& watch : watches) {
        if (watch != nullptr) continue;
        watch = this;
        break;
    }
}

ClockSetWatch::~ClockSetWatch() {
    for (ClockSetWatch*& watch : watches) {
        if (watch == this) watch = nullptr;
    }
    if (fd_ >= 0) ::close(fd_);
}

// The kernel cancels the timer within the setting itself, so the word is there to take at once.
void ClockSetWatch::forgetOwnSetting() {
    for (ClockSetWatch* watch : watches) {
        if (watch != nullptr) watch->takeSetting();
    }
}

void ClockSetWatch::arm() {
    if (fd_ < 0) return;
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    itimerspec far{};
    far.it_value.tv_sec = now.tv_sec + TenYears;
    if (::timerfd_settime(fd_, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &far, nullptr) != 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

bool ClockSetWatch::takeSetting() {
    if (fd_ < 0) return false;
    std::uint64_t expirations = 0;
    const ssize_t n = ::read(fd_, &expirations, sizeof expirations);
    if (n < 0 && errno == ECANCELED) {
        arm();  // a cancelled timer must be set again to watch on
        return true;
    }
    return false;
}

}  // namespace calward::platform
