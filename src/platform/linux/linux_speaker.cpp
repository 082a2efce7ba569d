#include "platform/linux/linux_speaker.hpp"

#include <fcntl.h>
#include <linux/kd.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/linux/bounded_write.hpp"
#include "platform/linux/posix_time.hpp"
#include "platform/linux/terminal_device.hpp"

namespace calward::platform {
namespace {
// The PC's timer clock; the speaker divides it down to the tone.
constexpr long TimerHertz = 1193180;

// A zero tone silences the speaker: harmless, and it says whether the device makes tones.
bool makesTones(int fd) { return fd >= 0 && ::ioctl(fd, KDMKTONE, 0) == 0; }

void pause(long long milliseconds) {
    const timespec until = monotonicAfter(milliseconds);
    while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}
}  // namespace

LinuxSpeaker::LinuxSpeaker() : LinuxSpeaker(LinuxSpeakerOptions{}) {}

LinuxSpeaker::LinuxSpeaker(const LinuxSpeakerOptions& options) {
    terminalFd_ = openProgramTerminal(options.device, options.orStandardStreams, O_WRONLY);
    if (makesTones(terminalFd_)) {
        toneFd_ = terminalFd_;
    } else if (terminalFd_ < 0) {
        // No terminal of our own; a remote terminal must never beep the machine's console.
        int console = openProgramTerminal(options.console, false, O_WRONLY);
        if (makesTones(console)) {
            toneFd_ = console;
            ownsToneFd_ = true;
        } else if (console >= 0) {
            ::close(console);
        }
    }
}

LinuxSpeaker::~LinuxSpeaker() {
    if (ownsToneFd_) ::close(toneFd_);
    if (terminalFd_ >= 0) ::close(terminalFd_);
}

void LinuxSpeaker::tone(int frequency, int hundredths) {
    if (hundredths <= 0) return;
    const long long milliseconds = hundredths * MillisecondsPerHundredth;
    // The timer cannot make 18 Hz or less: silence of the same length.
    if (frequency > 18) {
        if (toneFd_ >= 0) {
            long divisor = TimerHertz / frequency;
            if (divisor > 0) {
                // Length in milliseconds above, timer divisor below; the kernel ends the tone.
                unsigned long length = static_cast<unsigned long>(std::min(milliseconds, 0xFFFFLL));
                unsigned long request = (length << 16) | static_cast<unsigned long>(divisor);
                ::ioctl(toneFd_, KDMKTONE, request);
            }
        } else if (terminalFd_ >= 0) {
            writeBounded(terminalFd_, "\a");
        }
    }
    pause(milliseconds);
}

}  // namespace calward::platform
