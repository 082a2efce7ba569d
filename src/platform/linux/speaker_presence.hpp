// Whether the machine's speaker is there to sound a Linux console's tones: the kernel sends a
// console's tone to every input device that makes sounds, and a PC's speaker driver (pcspkr) is
// loaded by udev, later in the boot than calward may run.
#pragma once

#include <string_view>

namespace calward::platform {

enum class SpeakerPresence {
    Ready,   // an input device makes the console's tones
    Coming,  // the PC speaker is there but its driver is not yet
    None,    // nothing that could make them
};

// Views of paths that outlive the speaker (others only in tests): nothing to copy on a run
// that sounds no tone.
struct SpeakerPaths {
    std::string_view platformDevice = "/sys/devices/platform/pcspkr";
    std::string_view inputDevices = "/sys/class/input";
    // The input devices with their handlers: a tone reaches a device only once the console's
    // handler (kbd) has taken it, a moment after its sysfs folder is there.
    std::string_view inputList = "/proc/bus/input/devices";
};

SpeakerPresence speakerPresence(const SpeakerPaths& paths);

}  // namespace calward::platform
