// The speaker's tones beside the program, and its wait at boot for the PC speaker's driver.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/linux/linux_speaker.hpp"
#include "platform/linux/posix_time.hpp"
#include "platform/linux/speaker_presence.hpp"
#include "support/temporary_folder.hpp"

namespace calward::platform {
namespace {

using namespace std::chrono_literals;

// A sysfs of the test's: the PC speaker's platform device, and input devices with the sounds
// they make.
class FakeSysfs {
    testing::TemporaryFolder folder_;  // first: the paths are in it
    std::string platformDevice_ = folder_.file("devices/platform/pcspkr");
    std::string inputDevices_ = folder_.file("class/input");
    std::string inputList_ = folder_.file("bus-input-devices");  // none unless a test writes it

public:
    SpeakerPaths paths{platformDevice_, inputDevices_, inputList_};
    FakeSysfs() { std::filesystem::create_directories(inputDevices_); }
    void platformDevice() const { std::filesystem::create_directories(platformDevice_); }
    void inputDevice(const std::string& name, const std::string& sounds) const {
        const std::string device = inputDevices_ + "/" + name;
        std::filesystem::create_directories(device + "/capabilities");
        std::ofstream(device + "/capabilities/snd") << sounds << "\n";
    }
    void inputList(const std::string& text) const { std::ofstream(inputList_) << text; }
};

TEST(SpeakerPresence, AnInputDeviceThatSoundsMakesItReadyAPlatformDeviceWithoutOneIsComing) {
    struct Case {
        const char* name;
        bool platformDevice;
        std::vector<std::pair<std::string, std::string>> inputs;  // name, sounds
        SpeakerPresence expected;
    };
    const Case cases[] = {
        {"the PC speaker's driver bound", true, {{"input0", "0"}, {"input3", "6"}}, SpeakerPresence::Ready},
        {"a keyboard that only clicks", false, {{"input0", "0"}}, SpeakerPresence::None},
        {"a bell without the platform device", false, {{"input5", "2"}}, SpeakerPresence::Ready},
        {"the platform device, its driver not yet", true, {{"input0", "0"}}, SpeakerPresence::Coming},
        {"no speaker at all", false, {}, SpeakerPresence::None},
        {"a tone in the low word of a longer mask", true, {{"input2", "0 4"}}, SpeakerPresence::Ready},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSysfs sysfs;
        if (c.platformDevice) sysfs.platformDevice();
        for (const auto& [name, sounds] : c.inputs) sysfs.inputDevice(name, sounds);
        EXPECT_EQ(speakerPresence(sysfs.paths), c.expected);
    }
}

// The kernel's list says whether the console's handler has the device yet: its sysfs folder comes
// a moment before, and a tone sent in that moment is lost.
TEST(SpeakerPresence, AToneDeviceCountsOnceTheConsolesHandlerHasIt) {
    const std::string keyboard =
        "I: Bus=0011 Vendor=0001 Product=0001 Version=ab41\nN: Name=\"AT Translated Set 2 keyboard\"\n"
        "H: Handlers=sysrq kbd event0 leds\nB: EV=120013\n\n";
    const std::string speakerTaken =
        "I: Bus=0010 Vendor=001f Product=0001 Version=0100\nN: Name=\"PC Speaker\"\n"
        "H: Handlers=kbd event2 \nB: EV=40001\nB: SND=6\n\n";
    const std::string speakerNotYet =
        "I: Bus=0010 Vendor=001f Product=0001 Version=0100\nN: Name=\"PC Speaker\"\n"
        "H: Handlers=\nB: EV=40001\nB: SND=6\n\n";
    struct Case {
        const char* name;
        bool platformDevice;
        std::string list;
        SpeakerPresence expected;
    };
    const Case cases[] = {
        {"the PC speaker taken by the console's handler", true, keyboard + speakerTaken, SpeakerPresence::Ready},
        {"its sysfs folder there, the handler not yet", true, keyboard + speakerNotYet, SpeakerPresence::Coming},
        {"the keyboard's kbd handler is no speaker's", true, keyboard, SpeakerPresence::Coming},
        {"a bell handled, no platform speaker", false, speakerTaken, SpeakerPresence::Ready},
        {"no device that sounds", false, keyboard, SpeakerPresence::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSysfs sysfs;
        if (c.platformDevice) sysfs.platformDevice();
        sysfs.inputDevice("input2", "6");  // sysfs alone would say ready
        sysfs.inputList(c.list);
        EXPECT_EQ(speakerPresence(sysfs.paths), c.expected);
    }
}

// What a console of the test's was asked to sound, and when.
struct HeardTones {
    std::mutex mutex;
    std::vector<std::pair<Tone, std::int64_t>> heard;
    void add(const Tone& tone) {
        std::lock_guard lock(mutex);
        heard.emplace_back(tone, monotonicMilliseconds());
    }
    std::vector<std::pair<Tone, std::int64_t>> copy() {
        std::lock_guard lock(mutex);
        return heard;
    }
};

struct ConsoleSpeaker {
    FakeSysfs sysfs;
    HeardTones tones;
    std::vector<std::string> told;
    LinuxSpeakerOptions options() {
        LinuxSpeakerOptions o;
        o.device = "/nonexistent/tty";
        o.console = "/nonexistent/console";
        o.speaker = sysfs.paths;
        o.tell = [this](std::string_view line) { told.emplace_back(line); };
        o.consoleTones = [this](const Tone& tone) { tones.add(tone); };
        return o;
    }
};

// The alarm's two tones asked for before udev has loaded the PC speaker's driver: neither is
// lost, the first sounds once the driver is there, the second after it; the program goes on.
TEST(LinuxSpeaker, TheFirstToneWaitsForASpeakerDriverThatIsComing) {
    ConsoleSpeaker machine;
    machine.sysfs.platformDevice();
    machine.sysfs.inputDevice("input0", "0");  // the keyboard
    std::int64_t asked = 0;
    std::int64_t driverCame = 0;
    {
        LinuxSpeaker speaker(machine.options());
        const std::int64_t before = monotonicMilliseconds();
        speaker.tone(800, 50);
        speaker.tone(400, 50);
        asked = monotonicMilliseconds() - before;
        std::this_thread::sleep_for(300ms);
        EXPECT_TRUE(machine.tones.copy().empty()) << "sounded before the speaker was there";
        driverCame = monotonicMilliseconds();
        machine.sysfs.inputDevice("input4", "6");
    }  // ends once what was asked has been sounded
    EXPECT_LT(asked, 500) << "the program waited for the speaker";
    const auto heard = machine.tones.copy();
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].first, (Tone{800, 500}));
    EXPECT_EQ(heard[1].first, (Tone{400, 500}));
    EXPECT_GE(heard[0].second, driverCame);
    EXPECT_GE(heard[1].second - heard[0].second, 500);
    EXPECT_TRUE(machine.told.empty());
}

// Escape pressed as the alarm shows, the speaker's driver there: the speaker is given back while
// the first tone plays, and the second is still started at the first's end, not lost with the
// program. The kernel ends it; nothing waits for that.
TEST(LinuxSpeaker, TheAlarmEndedDuringItsFirstToneStillStartsTheSecondAtItsTurn) {
    ConsoleSpeaker machine;
    machine.sysfs.platformDevice();
    machine.sysfs.inputDevice("input2", "6");
    std::int64_t given = 0;
    {
        LinuxSpeaker speaker(machine.options());
        speaker.tone(800, 50);
        speaker.tone(400, 50);
        given = monotonicMilliseconds();
    }
    const auto heard = machine.tones.copy();
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].first, (Tone{800, 500}));
    EXPECT_EQ(heard[1].first, (Tone{400, 500}));
    EXPECT_LE(heard[0].second, given) << "the first tone waited";
    EXPECT_GE(heard[1].second - heard[0].second, 500);
    EXPECT_TRUE(machine.told.empty());
}

// A PC speaker whose driver never comes (blacklisted, say): the tones wait the bound, are
// sounded all the same, and the log says so; a machine without one says so at once.
TEST(LinuxSpeaker, ASpeakerThatNeverComesOrIsNotThereIsToldInTheLog) {
    {
        ConsoleSpeaker machine;
        machine.sysfs.platformDevice();
        const std::int64_t before = monotonicMilliseconds();
        {
            LinuxSpeaker speaker(machine.options());
            speaker.tone(800, 50);
        }
        const auto heard = machine.tones.copy();
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_GE(heard[0].second - before, LinuxSpeaker::SpeakerDriverWaitMilliseconds);
        ASSERT_EQ(machine.told.size(), 1u);
        EXPECT_EQ(machine.told[0], std::string(machine.sysfs.paths.platformDevice) +
                                       " had no driver after 5 s; its tones are sounded all the same, and may "
                                       "not be heard");
    }
    {
        ConsoleSpeaker machine;
        {
            LinuxSpeaker speaker(machine.options());
            speaker.tone(800, 50);
            speaker.tone(400, 50);
        }
        EXPECT_EQ(machine.tones.copy().size(), 2u);
        EXPECT_EQ(machine.told, std::vector<std::string>{
                                    "no speaker on this machine sounds the console's tones: they are not heard"});
    }
}

}  // namespace
}  // namespace calward::platform
