#include "platform/linux_speaker.hpp"

#include <poll.h>

namespace calward::platform {

// Placeholder until the speaker lands: keeps the tone's length as silence.
void LinuxSpeaker::tone(int, int hundredths) {
    if (hundredths > 0) ::poll(nullptr, 0, hundredths * 10);
}

}  // namespace calward::platform
