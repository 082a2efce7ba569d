// A bad date shown on several consoles by one process: the console where a key comes takes the
// correction, the others are told where and end as the clocks stand; a console another calward
// served meanwhile is not answered twice; a console that goes away with the screens up hands
// the round back to the others.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "flow/startup.hpp"
#include "support/correction_run.hpp"
#include "support/simulated_platform.hpp"
#include "ui/key_codes.hpp"

namespace calward {
namespace {

using testing::Script;
using testing::SimulatedPlatform;
using testing::start;

// Another console of the round: what is written to it.
struct RecordedConsole final : platform::Terminal {
    std::string name;
    std::string text;
    explicit RecordedConsole(std::string console) : name(std::move(console)) {}
    bool available() override { return true; }
    platform::ConsoleStyle consoleStyle() override { return platform::ConsoleStyle::Plain; }
    void present(const platform::Frame&) override { ADD_FAILURE() << "a screen on " << name; }
    void leaveFullScreen() override {}
    platform::InputEvent readInput(int) override { return {platform::InputEvent::Kind::Closed}; }
    void setMouseEnabled(bool) override {}
    void setInterruptKeys(bool) override {}
    void writeConsoleText(std::string_view bytes) override { text.append(bytes); }
    void writeConsoleControl(std::string_view bytes) override { text.append(bytes); }
};

// The round as the flow sees it: the simulated terminal is the answering console, whichever
// console the test says a key came on; the rest are recorded.
struct SimulatedRound final : platform::ConsoleRound {
    RecordedConsole tty1{"tty1"};
    RecordedConsole ttyS0{"ttyS0"};
    std::string answering = "tty1";  // the terminal's console
    bool serial = true;              // ttyS0 takes part
    platform::RoundStart start;
    int joins = 0;
    int awaits = 0;
    bool backToOthers = true;  // a console is left when the answering one goes away

    platform::RoundStart join() override {
        ++joins;
        return start;
    }
    void awaitAnswer() override { ++awaits; }
    std::string console() override { return serial ? answering : std::string(); }
    bool shared() override { return serial; }
    std::vector<platform::Terminal*> others() override {
        if (!serial) return {};
        if (answering == "tty1") return {&ttyS0};
        if (answering == "ttyS0") return {&tty1};
        return {};
    }
    bool answerAgain() override {
        if (!backToOthers) return false;
        answering = answering == "tty1" ? "ttyS0" : "tty1";
        serial = false;  // the one that went away is out of the round
        return true;
    }
};

const std::string GoodBannerDate = "BIOS date within acceptable parameters: March  4, 2030";
const std::string ClosingBox = "End of CALWARD Program Information";
const std::string AlarmLine = "Press any key to run CALWARD to correct the date, or press [ESC] to Exit...";

// A flat battery: the hardware clock judged says 1980.
void bootWithFlatBattery(SimulatedPlatform& machine, SimulatedRound& round) {
    machine.round = &round;
    start(machine, "", 2026, 4, 27, 9, 30);
    machine.setHardwareClock(1980, 1, 1, 9, 30);
    machine.historyKept = true;
}

void correctTo2030(Script& s) {
    s.toCorrectionScreen().type("03/04/2030").press(Key::Enter).press(Key::Enter).press(Key::Enter);
    s.exitWithGoodDate();
}

TEST(ConsoleRound, TheOtherConsolesShowTheAlarmAreToldWhereItIsAnsweredAndEndAsTheAnsweringOne) {
    struct Case {
        const char* name;
        std::string answering;  // where the key comes
        std::optional<int> timeout;
        std::function<void(Script&)> keys;
        std::string words;  // on the other console
        std::string closing;
        int exitCode;
        std::string logged;
    };
    const Case cases[] = {
        {"corrected on tty1", "tty1", std::nullopt, correctTo2030,
         "  --[ The date is being corrected on tty1: this console waits for it...", GoodBannerDate, 0,
         "outside 1999-2030: on tty1, corrected to 2030-03-04;"},
        {"corrected on ttyS0", "ttyS0", std::nullopt, correctTo2030,
         "  --[ The date is being corrected on ttyS0: this console waits for it...", GoodBannerDate, 0,
         "outside 1999-2030: on ttyS0, corrected to 2030-03-04;"},
        {"Escape on ttyS0", "ttyS0", std::nullopt, [](Script& s) { s.press(Key::Escape); },
         "  --[ Answered on ttyS0 with [ESC]: the date stays as it is.", ClosingBox, 1,
         "outside 1999-2030: on ttyS0, left with Escape at the alarm;"},
        {"no key in time", "tty1", 1, [](Script&) {}, "  --[ No key answered the alarm on any console in time.",
         ClosingBox, 1, "outside 1999-2030: on every console, no key at the alarm within 1 s;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimulatedPlatform machine;
        SimulatedRound round;
        bootWithFlatBattery(machine, round);
        machine.alarmTimeout = c.timeout;
        machine.pause(600);
        machine.then([&] { round.answering = c.answering; });  // the key comes there
        Script script(machine);
        c.keys(script);
        runProgram();

        // Before the key the terminal was tty1's, ttyS0 the other console.
        EXPECT_NE(round.ttyS0.text.find(AlarmLine), std::string::npos) << "the alarm on the other console";
        EXPECT_NE(machine.out.find(AlarmLine), std::string::npos);
        RecordedConsole& other = c.answering == "tty1" ? round.ttyS0 : round.tty1;
        const std::size_t told = other.text.find(c.words);
        ASSERT_NE(told, std::string::npos) << other.text;
        EXPECT_LE(c.words.size(), 80u) << "one line of the console";
        EXPECT_NE(other.text.find(c.closing, told), std::string::npos) << "its ending after the words";
        // After a correction the answering console has seen its date set on the screens.
        if (c.closing == ClosingBox) {
            EXPECT_NE(machine.out.find(c.closing), std::string::npos);
        }
        EXPECT_EQ(machine.exitCode, std::optional<int>(c.exitCode));
        EXPECT_EQ(round.joins, 1);
        EXPECT_GE(round.awaits, 1);
        ASSERT_EQ(machine.log.size(), 1u);
        EXPECT_NE(machine.log.back().text.find(c.logged), std::string::npos) << machine.log.back().text;
    }
}

// Alone on its console, the run's line stays as it was and nothing is told elsewhere.
TEST(ConsoleRound, AloneTheLogLineNamesNoConsole) {
    SimulatedPlatform machine;
    SimulatedRound round;
    round.serial = false;
    bootWithFlatBattery(machine, round);
    Script(machine).press(Key::Escape);
    runProgram();
    ASSERT_EQ(machine.log.size(), 1u);
    EXPECT_NE(machine.log.back().text.find("outside 1999-2030: left with Escape at the alarm;"), std::string::npos)
        << machine.log.back().text;
    EXPECT_TRUE(round.ttyS0.text.empty());
}

// Another calward served this console while this one waited for it: no alarm, no tone, and
// the clocks judged as that one left them.
TEST(ConsoleRound, AConsoleServedMeanwhileIsNotAnsweredTwice) {
    struct Case {
        const char* name;
        bool clockSet;  // the other one set the clock good
        int exitCode;
        std::string onConsole;
        std::string logged;
    };
    const Case cases[] = {
        {"corrected there", true, 0, GoodBannerDate,
         "outside 1999-2030: the console served meanwhile by calward (pid 412), the date good since: 2030-03-04;"},
        {"Escape there", false, 1, "",
         "outside 1999-2030: the console served meanwhile by calward (pid 412), the date still outside the limits;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimulatedPlatform machine;
        SimulatedRound round;
        round.serial = false;
        bootWithFlatBattery(machine, round);
        round.start = {true, "calward (pid 412)", c.clockSet};
        if (c.clockSet) machine.setNow(2030, 3, 4, 9, 31);
        runProgram();

        EXPECT_EQ(machine.exitCode, std::optional<int>(c.exitCode));
        EXPECT_TRUE(machine.tones.empty());
        EXPECT_EQ(machine.out.find(AlarmLine), std::string::npos) << "no alarm again";
        EXPECT_EQ(machine.framesPresented, 0);
        EXPECT_TRUE(machine.dateSettings.empty()) << "the clocks are the other one's to write";
        if (c.onConsole.empty()) {
            EXPECT_EQ(machine.err,
                      "calward: the date alarm on this console was answered by calward (pid 412); the date is still "
                      "outside the limits\n");
        } else {
            EXPECT_NE(machine.out.find(c.onConsole), std::string::npos);
            EXPECT_EQ(machine.err, "");
        }
        ASSERT_EQ(machine.log.size(), 1u);
        EXPECT_NE(machine.log.back().text.find(c.logged), std::string::npos) << machine.log.back().text;
    }
}

// The serial cable pulled with the correction screen up on ttyS0: tty1 is back at the alarm,
// and its key takes the correction there.
TEST(ConsoleRound, TheAnsweringConsoleGoneTheOthersGoBackToTheAlarm) {
    SimulatedPlatform machine;
    SimulatedRound round;
    bootWithFlatBattery(machine, round);
    machine.pause(600);
    machine.then([&] { round.answering = "ttyS0"; });
    Script script(machine);
    script.toCorrectionScreen();
    machine.pause(300);
    machine.hangUp();
    machine.pause(600);
    std::size_t alarmAgain = std::string::npos;
    machine.then([&] { alarmAgain = machine.out.rfind(AlarmLine); });
    correctTo2030(script);
    runProgram();

    EXPECT_NE(round.tty1.text.find("being corrected on ttyS0"), std::string::npos);
    // tty1 is the terminal again once ttyS0 has gone: the alarm shows there once more.
    EXPECT_NE(alarmAgain, std::string::npos);
    EXPECT_NE(machine.out.find(AlarmLine), alarmAgain) << "written twice";
    EXPECT_EQ(machine.exitCode, std::optional<int>(0));
    ASSERT_EQ(machine.log.size(), 1u);
    EXPECT_NE(machine.log.back().text.find("after the correction on ttyS0 ended with its console gone, corrected to "
                                           "2030-03-04;"),
              std::string::npos)
        << machine.log.back().text;
}

}  // namespace
}  // namespace calward
