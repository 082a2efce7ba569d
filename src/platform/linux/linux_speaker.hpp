// The speaker on Linux: a real tone on the Linux console, the terminal bell elsewhere. Tones
// play beside the program (a tone asked for while another plays follows it, at most one
// waiting); nothing waits for them but a PC speaker whose driver is still coming at boot.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/linux/speaker_presence.hpp"
#include "platform/linux/tone_player.hpp"
#include "platform/platform.hpp"

namespace calward::platform {

struct LinuxSpeakerOptions {
    std::string device = "/dev/tty";
    // With no terminal at `device`, the one on the standard streams (as the screens use).
    bool orStandardStreams = true;
    // Tried only when there is no terminal of our own (started by init, for instance).
    std::string console = "/dev/console";
    SpeakerPaths speaker;
    // A line for the system log: the machine has no speaker, or its driver came too late.
    std::function<void(std::string_view)> tell;
    // In tests: a console that makes tones, in place of the terminal's KDMKTONE.
    std::function<void(const Tone&)> consoleTones;
};

class LinuxSpeaker final : public Speaker {
public:
    LinuxSpeaker();
    explicit LinuxSpeaker(const LinuxSpeakerOptions& options);
    ~LinuxSpeaker() override;
    LinuxSpeaker(const LinuxSpeaker&) = delete;
    LinuxSpeaker& operator=(const LinuxSpeaker&) = delete;

    void tone(int frequency, int hundredths) override;

    // udev loads the PC speaker's driver from its platform device, at boot often a second or
    // two after calward shows the alarm; the first tone waits this long for it, beside the program.
    static constexpr int SpeakerDriverWaitMilliseconds = 5000;

private:
    TonePlayer& player();
    void sound(const Tone& tone);
    void beforeFirstTone();
    bool makesConsoleTones() const { return toneFd_ >= 0 || consoleTones_; }

    int terminalFd_ = -1;  // the bell goes here
    int toneFd_ = -1;      // a Linux console that makes tones
    bool ownsToneFd_ = false;
    bool toneAsked_ = false;  // the first tone was asked for
    SpeakerPaths speakerPaths_;
    std::function<void(std::string_view)> tell_;
    std::function<void(const Tone&)> consoleTones_;
    std::unique_ptr<TonePlayer> player_;  // last: it plays out on the descriptors above
};

}  // namespace calward::platform
