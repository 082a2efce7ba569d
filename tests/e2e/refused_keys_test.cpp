// Keys the date field refuses, sent in a flood: each sounds its tone, none holds up the keys
// typed behind it.
#include <gtest/gtest.h>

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

    // Taken: a digit rubbed out and typed again, the last one an 8.
    std::string taken;
    for (int i = 0; i < Flood / 2 - 1; ++i) taken += std::string(Backspace) + "9";
    taken += std::string(Backspace) + "8";
    const auto takenTime = typedUntil(s, taken, "10/05/1998");

    // Refused: digits into the full field, then the same last two keys that must be taken.
    const int bellsBefore = s.bellCount();
    const std::string refused = std::string(static_cast<std::size_t>(Flood - 2), '1') + std::string(Backspace) + "7";
    const auto refusedTime = typedUntil(s, refused, "10/05/1997");

    EXPECT_LE(refusedTime.count(), MostRatio * takenTime.count())
        << Flood << " keys refused took " << refusedTime.count() << " ms, as many taken " << takenTime.count() << " ms";
    // Their tones are heard: the first, and the one that followed it; the rest were dropped.
    s.readFor(400ms);
    EXPECT_EQ(s.bellCount() - bellsBefore, 2);
}

}  // namespace
}  // namespace calward::e2e
