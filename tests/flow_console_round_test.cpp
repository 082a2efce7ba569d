// A bad date at boot shown on several consoles at once: the first console answered takes it,
// the others say where and end as the clocks stand, and only the answering one logs and writes.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "flow/startup.hpp"
#include "support/correction_run.hpp"
#include "support/simulated_platform.hpp"
#include "ui/key_codes.hpp"

namespace calward {
namespace {

using platform::AnswerKind;
using platform::RoundNews;
using testing::Script;
using testing::SimulatedPlatform;
using testing::start;

RoundNews answered(AnswerKind how) { return {RoundNews::State::Answered, how, "ttyS0", false}; }

// The other consoles, as this one sees them: the test moves `news` from the script.
struct SimulatedRound final : platform::ConsoleRound {
    bool showsHere = true;  // no other process shows the alarm on this console
    bool others = true;
    bool wins = true;  // this console's claim comes first
    RoundNews now;
    int joins = 0;
    std::vector<AnswerKind> claims;
    std::vector<bool> outcomes;  // clockSet of each outcome told
    std::vector<bool> refusals;  // and whether the hardware clock refused it

    bool join() override {
        ++joins;
        return showsHere;
    }
    std::string console() override { return "tty1"; }
    bool shared() override { return others; }
    bool claimAnswer(AnswerKind how) override {
        claims.push_back(how);
        if (!wins) now = answered(AnswerKind::Correcting);  // taken a moment before, on ttyS0
        return wins;
    }
    RoundNews news() override { return now; }
    void tellOutcome(bool clockSet, bool hardwareClockRefused) override {
        outcomes.push_back(clockSet);
        refusals.push_back(hardwareClockRefused);
    }
};

const std::string GoodBannerDate = "BIOS date within acceptable parameters: March  4, 2030";
const std::string ClosingBox = "End of CALWARD Program Information";

// A flat battery: the hardware clock judged says 1980.
void bootWithFlatBattery(SimulatedPlatform& machine, SimulatedRound& round) {
    machine.round = &round;
    start(machine, "", 2026, 4, 27, 9, 30);
    machine.setHardwareClock(1980, 1, 1, 9, 30);
    machine.historyKept = true;
}

TEST(ConsoleRound, AnotherConsoleAnswersFirstAndThisOneEndsAsTheClocksStand) {
    struct Case {
        AnswerKind how;
        bool clockSet;  // the answering console corrected the clock
        bool hardwareClockRefused;
        std::string words;
        std::string closing;
        int exitCode;
    };
    const std::string correcting = "  --[ The date is being corrected on ttyS0: this console waits for it...";
    const Case cases[] = {
        {AnswerKind::Correcting, true, false, correcting, GoodBannerDate, 0},
        {AnswerKind::Correcting, false, false, correcting, ClosingBox, 1},
        {AnswerKind::Escaped, false, false, "  --[ Answered on ttyS0 with [ESC]: the date stays as it is.", ClosingBox,
         1},
        {AnswerKind::TimedOut, false, false, "  --[ No key answered the alarm on any console in time.", ClosingBox, 1},
        // The system clock is good, the hardware clock still not: the next boot raises the alarm
        // again, and this console, whose exit may be the unit's, says no success either.
        {AnswerKind::Correcting, true, true, correcting, GoodBannerDate, 1},
        {AnswerKind::ClockGood, true, true, "  --[ The clock was set meanwhile (seen on ttyS0): its date is good.",
         GoodBannerDate, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words + (c.clockSet ? " (clock set)" : "") + (c.hardwareClockRefused ? " (refused)" : ""));
        SimulatedPlatform machine;
        SimulatedRound round;
        bootWithFlatBattery(machine, round);
        machine.pause(600);
        machine.then([&] { round.now = answered(c.how); });
        machine.pause(600);
        machine.then([&] { EXPECT_NE(machine.out.find(c.words), std::string::npos) << "told before the end"; });
        machine.pause(600);
        machine.key(Key::Enter);  // ignored here: the correction is the other console's
        machine.pause(600);
        machine.then([&] {
            if (c.clockSet) machine.setNow(2030, 3, 4, 9, 31);  // as the other console set it
            round.now.state = RoundNews::State::Ended;
            round.now.clockSet = c.clockSet;
            round.now.hardwareClockRefused = c.hardwareClockRefused;
        });
        runProgram();

        EXPECT_LE(c.words.size(), 80u) << "one line of the console";
        EXPECT_NE(machine.out.find(c.closing), std::string::npos);
        EXPECT_EQ(machine.exitCode, std::optional<int>(c.exitCode));
        EXPECT_EQ(machine.framesPresented, 0) << "no screen here";
        EXPECT_TRUE(machine.log.empty()) << "the console that answered logs the run";
        EXPECT_TRUE(machine.historyWrites.empty());
        EXPECT_TRUE(machine.dateSettings.empty()) << "nor does this one write a clock";
        EXPECT_TRUE(round.claims.empty());
        EXPECT_TRUE(round.outcomes.empty());
    }
}

TEST(ConsoleRound, TheFirstAnswerIsTheRoundsAndItsLogLineNamesTheConsole) {
    struct Case {
        const char* name;
        std::optional<int> timeout;
        std::function<void(SimulatedPlatform&, Script&)> keys;
        AnswerKind claimed;
        bool clockSet;
        bool hardwareClockRefused;  // told to the others, whose exit code says it too
        std::string logged;
    };
    const auto clockSetMeanwhile = [](SimulatedPlatform& m, Script&) {
        m.pause(10);
        m.clockSetTo(2030, 3, 4);
    };
    const Case cases[] = {
        {"Escape", std::nullopt, [](SimulatedPlatform&, Script& s) { s.press(Key::Escape); }, AnswerKind::Escaped,
         false, false, "hardware clock 1980-01-01 outside 1999-2030: on tty1, left with Escape at the alarm;"},
        {"no key in time", 1, [](SimulatedPlatform&, Script&) {}, AnswerKind::TimedOut, false, false,
         "hardware clock 1980-01-01 outside 1999-2030: on every console, no key at the alarm within 1 s;"},
        {"corrected", std::nullopt,
         [](SimulatedPlatform&, Script& s) {
             s.toCorrectionScreen().type("03/04/2030").press(Key::Enter).press(Key::Enter).press(Key::Enter);
             s.exitWithGoodDate();
         },
         AnswerKind::Correcting, true, false,
         "hardware clock 1980-01-01 outside 1999-2030: on tty1, corrected to 2030-03-04;"},
        {"corrected, the hardware clock refusing", std::nullopt,
         [](SimulatedPlatform& m, Script& s) {
             m.refuseHardwareClockWrite = true;
             s.toCorrectionScreen().type("03/04/2030").press(Key::Enter).press(Key::Enter);
             s.press(Key::Enter).press(Key::Escape);  // "ERROR!": continue; "Try again?": no, and it ends
         },
         AnswerKind::Correcting, true, true,
         "hardware clock 1980-01-01 outside 1999-2030: on tty1, left with the date outside the limits; date not "
         "set: Hardware clock not written"},
        // Nobody answered anywhere: no console is named, and the clock judged was the hardware
        // clock, whatever is judged since.
        {"clock set meanwhile", std::nullopt, clockSetMeanwhile, AnswerKind::ClockGood, true, false,
         "hardware clock 1980-01-01 outside 1999-2030: the system clock set to 2030-03-04 while the alarm waited, "
         "kept;"},
        {"clock set meanwhile, the hardware clock refusing", std::nullopt,
         [&clockSetMeanwhile](SimulatedPlatform& m, Script& s) {
             m.refuseHardwareClockWrite = true;
             clockSetMeanwhile(m, s);
         },
         AnswerKind::ClockGood, true, true,
         "hardware clock 1980-01-01 outside 1999-2030: the system clock set to 2030-03-04 while the alarm waited; "
         "hardware clock not written from it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimulatedPlatform machine;
        SimulatedRound round;
        bootWithFlatBattery(machine, round);
        machine.alarmTimeout = c.timeout;
        Script script(machine);
        c.keys(machine, script);
        runProgram();

        EXPECT_EQ(round.claims, std::vector<AnswerKind>{c.claimed});
        EXPECT_EQ(round.outcomes, std::vector<bool>{c.clockSet}) << "the others are told as soon as it is known";
        EXPECT_EQ(round.refusals, std::vector<bool>{c.hardwareClockRefused});
        EXPECT_EQ(machine.pendingSteps(), 0u);
        ASSERT_EQ(machine.log.size(), 1u);
        EXPECT_NE(machine.log.back().text.find(c.logged), std::string::npos) << machine.log.back().text;
    }
}

// Alone on its console, the run's log line stays as it was.
TEST(ConsoleRound, AloneTheLogLineNamesNoConsole) {
    SimulatedPlatform machine;
    SimulatedRound round;
    round.others = false;
    bootWithFlatBattery(machine, round);
    Script(machine).press(Key::Escape);
    runProgram();
    ASSERT_EQ(machine.log.size(), 1u);
    EXPECT_NE(machine.log.back().text.find("outside 1999-2030: left with Escape at the alarm;"), std::string::npos)
        << machine.log.back().text;
}

// A key here at the moment another console's key was taken: the other one corrects, this one follows.
TEST(ConsoleRound, AKeyThatComesSecondFollowsTheFirst) {
    SimulatedPlatform machine;
    SimulatedRound round;
    round.wins = false;
    bootWithFlatBattery(machine, round);
    machine.pause(100);
    machine.key(Key::Enter);
    machine.pause(600);
    machine.then([&] {
        machine.setNow(2030, 3, 4, 9, 31);
        round.now.state = RoundNews::State::Ended;
        round.now.clockSet = true;
    });
    runProgram();
    EXPECT_EQ(round.claims, std::vector<AnswerKind>{AnswerKind::Correcting});
    EXPECT_EQ(machine.framesPresented, 0);
    EXPECT_NE(machine.out.find("being corrected on ttyS0"), std::string::npos);
    EXPECT_NE(machine.out.find(GoodBannerDate), std::string::npos);
    EXPECT_EQ(machine.exitCode, std::optional<int>(0));
    EXPECT_TRUE(machine.log.empty());
}

// Another process shows the alarm on this console already (calward@ttyS0.service beside the
// unit for every console): this one shows nothing and ends with the round.
TEST(ConsoleRound, AConsoleServedAlreadyShowsNothingAndEndsWithTheRound) {
    SimulatedPlatform machine;
    SimulatedRound round;
    round.showsHere = false;
    bootWithFlatBattery(machine, round);
    machine.pause(600);
    machine.then([&] {
        machine.setNow(2030, 3, 4, 9, 31);
        round.now = answered(AnswerKind::Correcting);
        round.now.state = RoundNews::State::Ended;
        round.now.clockSet = true;
    });
    runProgram();
    EXPECT_EQ(machine.out, "");
    EXPECT_TRUE(machine.tones.empty());
    EXPECT_EQ(machine.exitCode, std::optional<int>(0));
    EXPECT_TRUE(machine.log.empty());
    EXPECT_TRUE(round.claims.empty());
}

// A serial cable pulled at the alarm: that console's part ends, unanswered; the others wait on.
TEST(ConsoleRound, AConsoleThatGoesAwayEndsOnlyItsOwnPart) {
    SimulatedPlatform machine;
    SimulatedRound round;
    bootWithFlatBattery(machine, round);
    machine.pause(300);
    machine.hangUp();
    runProgram();
    EXPECT_TRUE(round.claims.empty()) << "a console gone answers nothing for the others";
    EXPECT_EQ(machine.exitCode, std::optional<int>(1));
    EXPECT_TRUE(machine.log.empty());
}

}  // namespace
}  // namespace calward
