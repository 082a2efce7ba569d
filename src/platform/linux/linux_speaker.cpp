#include "platform/linux/linux_speaker.hpp"

#include <fcntl.h>
#include <linux/kd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

#include "platform/linux/bounded_write.hpp"
#include "platform/linux/posix_time.hpp"
#include "platform/linux/terminal_device.hpp"

namespace calward::platform {
namespace {
// The PC's timer clock; the speaker divides it down to the tone.
constexpr long TimerHertz = 1193180;
// The timer cannot make this or less.
constexpr int LowestFrequency = 18;
// KDMKTONE takes the length in milliseconds in 16 bits.
constexpr long long LongestToneMilliseconds = 0xFFFF;

// A zero tone silences the speaker: harmless, and it says whether the device makes tones.
bool makesTones(int fd) { return fd >= 0 && ::ioctl(fd, KDMKTONE, 0) == 0; }
}  // namespace

LinuxSpeaker::LinuxSpeaker() : LinuxSpeaker(LinuxSpeakerOptions{}) {}

LinuxSpeaker::LinuxSpeaker(const LinuxSpeakerOptions& options)
    : speakerPaths_(options.speaker), tell_(options.tell), consoleTones_(options.consoleTones) {
    terminalFd_ = openProgramTerminal(options.device, options.orStandardStreams, O_WRONLY);
    if (consoleTones_) {
        // A console of the test's.
    } else if (makesTones(terminalFd_)) {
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
    player_.reset();  // what was asked is played out first
    if (ownsToneFd_) ::close(toneFd_);
    if (terminalFd_ >= 0) ::close(terminalFd_);
}

// Made at the first tone: a run that sounds none (a good boot) pays nothing for it.
TonePlayer& LinuxSpeaker::player() {
    if (player_) return *player_;
    TonePlayerParts parts;
    parts.sound = [this](const Tone& tone) { sound(tone); };
    if (makesConsoleTones()) {
        parts.speakerReady = [this] { return speakerPresence(speakerPaths_) != SpeakerPresence::Coming; };
        parts.speakerWaitMilliseconds = SpeakerDriverWaitMilliseconds;
        parts.speakerLate = [this] {
            if (tell_) {
                tell_(std::string(speakerPaths_.platformDevice) + " had no driver after " +
                      std::to_string(SpeakerDriverWaitMilliseconds / MillisecondsPerSecond) +
                      " s; its tones are sounded all the same, and may not be heard");
            }
        };
    }
    parts.now = [] { return monotonicMilliseconds(); };
    player_ = std::make_unique<TonePlayer>(std::move(parts));
    return *player_;
}

// Before the first tone on a console: a machine whose speaker's driver is still coming holds
// that tone until it is there, within the bound; one with no speaker at all says so.
void LinuxSpeaker::beforeFirstTone() {
    if (toneAsked_ || !makesConsoleTones()) return;
    toneAsked_ = true;
    if (speakerPresence(speakerPaths_) == SpeakerPresence::None) {
        if (tell_) tell_("no speaker on this machine sounds the console's tones: they are not heard");
        return;
    }
    player().waitForSpeakerFirst();
}

void LinuxSpeaker::tone(int frequency, int hundredths) {
    if (hundredths <= 0) return;
    beforeFirstTone();
    player().play(
        {frequency > LowestFrequency ? frequency : 0, static_cast<int>(hundredths * MillisecondsPerHundredth)});
}

// Started here; the kernel ends a console's tone after its length. A terminal's bell has none.
void LinuxSpeaker::sound(const Tone& tone) {
    if (tone.frequency == 0) return;  // the same length of silence
    if (consoleTones_) {
        consoleTones_(tone);
    } else if (toneFd_ >= 0) {
        const long divisor = TimerHertz / tone.frequency;
        const auto length = static_cast<unsigned long>(std::min<long long>(tone.milliseconds, LongestToneMilliseconds));
        ::ioctl(toneFd_, KDMKTONE, (length << 16) | static_cast<unsigned long>(divisor));
    } else if (terminalFd_ >= 0) {
        writeBounded(terminalFd_, "\a");
    }
}

}  // namespace calward::platform
