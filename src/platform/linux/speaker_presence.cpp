#include "platform/linux/speaker_presence.hpp"

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "platform/linux/hardware_clock.hpp"

namespace calward::platform {
namespace {

// The sounds an input device makes (linux/input-event-codes.h): a console's tone goes to a
// device with either.
constexpr unsigned long SoundBell = 1UL << 0x01;
constexpr unsigned long SoundTone = 1UL << 0x02;
constexpr std::size_t CapabilityLimit = 64;

struct DirectoryCloser {
    void operator()(DIR* directory) const { ::closedir(directory); }
};

bool makesConsoleTones(const std::string& device) {
    // A bit mask in hexadecimal, its lowest word last.
    const std::string text = smallFile((device + "/capabilities/snd").c_str(), CapabilityLimit);
    const std::string_view mask(text);
    const std::size_t lastWord = mask.find_last_of(' ');
    const std::string word(mask.substr(lastWord == std::string_view::npos ? 0 : lastWord + 1));
    return (std::strtoul(word.c_str(), nullptr, 16) & (SoundBell | SoundTone)) != 0;
}

}  // namespace

SpeakerPresence speakerPresence(const SpeakerPaths& paths) {
    const std::string inputDevices(paths.inputDevices);
    if (std::unique_ptr<DIR, DirectoryCloser> inputs{::opendir(inputDevices.c_str())}) {
        while (const dirent* entry = ::readdir(inputs.get())) {
            const std::string_view name(entry->d_name);
            if (name.starts_with("input") && makesConsoleTones(inputDevices + "/" + entry->d_name)) {
                return SpeakerPresence::Ready;
            }
        }
    }
    const std::string platformDevice(paths.platformDevice);
    return ::access(platformDevice.c_str(), F_OK) == 0 ? SpeakerPresence::Coming : SpeakerPresence::None;
}

}  // namespace calward::platform
