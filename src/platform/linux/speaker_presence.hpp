// Whether the machine's speaker is there to sound a Linux console's tones: the kernel sends a
// console's tone to every input device that makes sounds, and a PC's speaker driver (pcspkr) is
// loaded by udev, later in the boot than calward may run.
#pragma once

#include <string>

namespace calward::platform {

enum class SpeakerPresence {
    Ready,   // an input device makes the console's tones
    Coming,  // the PC speaker is there but its driver is not yet
    None,    // nothing that could make them
};

struct SpeakerPaths {
    std::string platformDevice = "/sys/devices/platform/pcspkr";
    std::string inputDevices = "/sys/class/input";
};

SpeakerPresence speakerPresence(const SpeakerPaths& paths);

}  // namespace calward::platform
