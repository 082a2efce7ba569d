// The speaker on Linux: a real tone on the Linux console, the terminal bell elsewhere, and
// in every case the tone's full length, so the program's pacing stays the same.
#pragma once

#include <string>

#include "platform/platform.hpp"

namespace calward::platform {

struct LinuxSpeakerOptions {
    std::string device = "/dev/tty";
    // With no terminal at `device`, the one on the standard streams (as the screens use).
    bool orStandardStreams = true;
    // Tried only when there is no terminal of our own (started by init, for instance).
    std::string console = "/dev/console";
};

class LinuxSpeaker final : public Speaker {
public:
    LinuxSpeaker();
    explicit LinuxSpeaker(const LinuxSpeakerOptions& options);
    ~LinuxSpeaker() override;
    LinuxSpeaker(const LinuxSpeaker&) = delete;
    LinuxSpeaker& operator=(const LinuxSpeaker&) = delete;

    void tone(int frequency, int hundredths) override;

private:
    int terminalFd_ = -1;  // the bell goes here
    int toneFd_ = -1;      // a Linux console that makes tones
    bool ownsToneFd_ = false;
};

}  // namespace calward::platform
