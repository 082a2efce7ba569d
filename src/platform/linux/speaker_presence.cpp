#include "platform/linux/speaker_presence.hpp"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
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
// Every input device's block of lines; a machine has a few dozen at most.
constexpr std::size_t InputListLimit = 64 * 1024;

struct DirectoryCloser {
    void operator()(DIR* directory) const { ::closedir(directory); }
};

// A bit mask in hexadecimal, its lowest word last.
bool soundsTones(std::string_view mask) {
    while (!mask.empty() && (mask.back() == '\n' || mask.back() == ' ')) mask.remove_suffix(1);
    const std::size_t lastWord = mask.find_last_of(' ');
    const std::string word(mask.substr(lastWord == std::string_view::npos ? 0 : lastWord + 1));
    return (std::strtoul(word.c_str(), nullptr, 16) & (SoundBell | SoundTone)) != 0;
}

bool makesConsoleTones(const std::string& device) {
    return soundsTones(smallFile((device + "/capabilities/snd").c_str(), CapabilityLimit));
}

bool hasWord(std::string_view words, std::string_view wanted) {
    while (!words.empty()) {
        const std::size_t end = std::min(words.find(' '), words.size());
        if (words.substr(0, end) == wanted) return true;
        words.remove_prefix(std::min(words.size(), end + 1));
    }
    return false;
}

// From the kernel's list ("B: SND=6", "H: Handlers=kbd event2" in a device's block): whether a
// device that sounds tones has the console's handler. Empty when the list cannot be read.
std::optional<bool> handledDeviceMakesTones(std::string_view listPath) {
    const std::string list = smallFile(std::string(listPath).c_str(), InputListLimit);
    if (list.empty()) return std::nullopt;
    bool sounds = false;
    bool console = false;
    std::string_view rest = list;
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(std::min(rest.size(), end + 1));
        if (line.starts_with("B: SND=")) sounds = soundsTones(line.substr(7));
        if (line.starts_with("H: Handlers=")) console = hasWord(line.substr(12), "kbd");
        if (sounds && console) return true;
        if (line.empty()) sounds = console = false;  // the next device's block
    }
    return false;
}

}  // namespace

SpeakerPresence speakerPresence(const SpeakerPaths& paths) {
    const std::string platformDevice(paths.platformDevice);
    const bool platformSpeaker = ::access(platformDevice.c_str(), F_OK) == 0;
    if (const std::optional<bool> handled = handledDeviceMakesTones(paths.inputList)) {
        if (*handled) return SpeakerPresence::Ready;
        return platformSpeaker ? SpeakerPresence::Coming : SpeakerPresence::None;
    }
    // Without the kernel's list: sysfs alone.
    const std::string inputDevices(paths.inputDevices);
    if (std::unique_ptr<DIR, DirectoryCloser> inputs{::opendir(inputDevices.c_str())}) {
        while (const dirent* entry = ::readdir(inputs.get())) {
            const std::string_view name(entry->d_name);
            if (name.starts_with("input") && makesConsoleTones(inputDevices + "/" + entry->d_name)) {
                return SpeakerPresence::Ready;
            }
        }
    }
    return platformSpeaker ? SpeakerPresence::Coming : SpeakerPresence::None;
}

}  // namespace calward::platform
