// Keys the date field refuses, sent in a flood: each sounds its tone, none holds up the keys
// typed behind it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <string_view>

#include "e2e/calward_roads.hpp"
#include "e2e/vterm_harness.hpp"

namespace calward::e2e {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr std::string_view Backspace = "\x7f";
constexpr int Flood = 100;
// As long as the same count of keys the field takes, give or take what a loaded machine adds.
constexpr double MostRatio = 4.0;

// How long the keys take, sent at once, until the date field reads `expected`.
std::chrono::duration<double, std::milli> typedUntil(Session& s, const std::string& keys, std::string_view expected) {
    const Clock::time_point sent = Clock::now();
    s.sendKeys(keys);
    EXPECT_TRUE(s.waitUntil([&] { return s.text(17, 26, 10) == expected; }, expected, 60s));
    return Clock::now() - sent;
}

TEST(RefusedKeys, AFloodIntoAFullFieldTakesNoLongerThanAsManyKeysTheFieldTakes) {
    Session s({"--simulate-date=1980-01-01T12:00"});
    ASSERT_TRUE(toCorrectionScreen(s));
    s.sendKeys("10/05/1999");
    ASSERT_TRUE(s.waitUntil([&] { return s.text(17, 26, 10) == "10/05/1999"; }, "the date typed"));
    // The correction's own two tones over, so that the flood's first tone plays rather than waits.
    s.readFor(1200ms);

    // The quicker of three rounds each, so that a moment the machine was busy elsewhere counts
    // against neither.
    constexpr int Rounds = 3;
    const int bellsBefore = s.bellCount();
    std::chrono::duration<double, std::milli> takenTime{1e9};
    std::chrono::duration<double, std::milli> refusedTime{1e9};
    for (int round = 0; round < Rounds; ++round) {
        // Each round's last digits differ, so that the field shows when a flood is through.
        const char takenLast = static_cast<char>('2' + 2 * round);
        const char refusedLast = static_cast<char>('3' + 2 * round);
        // Taken: a digit rubbed out and typed again.
        std::string taken;
        for (int i = 0; i < Flood / 2 - 1; ++i) taken += std::string(Backspace) + "9";
        taken += std::string(Backspace) + takenLast;
        takenTime = std::min(takenTime, typedUntil(s, taken, std::string("10/05/199") + takenLast));
        // Refused: digits into the full field, then the same last two keys, which must be taken.
        const std::string refused =
            std::string(static_cast<std::size_t>(Flood - 2), '1') + std::string(Backspace) + refusedLast;
        refusedTime = std::min(refusedTime, typedUntil(s, refused, std::string("10/05/199") + refusedLast));
    }
    EXPECT_LE(refusedTime.count(), MostRatio * takenTime.count())
        << Flood << " keys refused took " << refusedTime.count() << " ms, as many taken " << takenTime.count() << " ms";
    // Their tones are heard: the first of a flood, and one that followed; the rest were dropped.
    s.readFor(400ms);
    EXPECT_GE(s.bellCount() - bellsBefore, 2);
    EXPECT_LE(s.bellCount() - bellsBefore, 2 * Rounds);
}

}  // namespace
}  // namespace calward::e2e
