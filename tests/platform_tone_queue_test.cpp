// Which tone plays when: one at a time, one waiting at most, a held first tone.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/tone_queue.hpp"

namespace calward::platform {
namespace {

using Asked = ToneQueue::Asked;
constexpr Tone High{800, 500};
constexpr Tone Low{400, 500};
constexpr Tone Refused{150, 160};

TEST(ToneQueue, ATonePlaysAtOnceOneFollowsAndFurtherOnesAreDropped) {
    struct Step {
        std::int64_t at;
        Tone tone;
        Asked asked;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"the alarm's two tones", {{0, High, Asked::Started}, {0, Low, Asked::Follows}}},
        {"a flood of refused keys",
         {{0, Refused, Asked::Started},
          {1, Refused, Asked::Follows},
          {2, Refused, Asked::Dropped},
          {3, Refused, Asked::Dropped}}},
        {"one after the other's end", {{0, Refused, Asked::Started}, {160, Refused, Asked::Started}}},
        {"the alarm again before its tones ended",
         {{0, High, Asked::Started}, {0, Low, Asked::Follows}, {10, High, Asked::Dropped}, {10, Low, Asked::Dropped}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToneQueue queue;
        for (const Step& step : c.steps) EXPECT_EQ(queue.ask(step.tone, step.at), step.asked) << step.at;
    }
}

TEST(ToneQueue, TheToneWaitingStartsAsTheOnePlayingEnds) {
    ToneQueue queue;
    ASSERT_EQ(queue.ask(High, 0), Asked::Started);
    ASSERT_EQ(queue.ask(Low, 100), Asked::Follows);
    EXPECT_EQ(queue.dueAt(), std::optional<std::int64_t>(500));
    EXPECT_EQ(queue.due(499), std::nullopt);
    EXPECT_EQ(queue.due(500), std::optional<Tone>(Low));
    EXPECT_TRUE(queue.empty());
    // Playing until 1000: a tone asked meanwhile waits its turn again.
    EXPECT_EQ(queue.ask(Refused, 600), Asked::Follows);
    EXPECT_EQ(queue.dueAt(), std::optional<std::int64_t>(1000));
}

// The speaker's driver not there yet: the first tone waits for it, the second behind it; none
// is dropped for having come too early.
TEST(ToneQueue, AHeldFirstToneStartsWhenReleasedAndTheNextFollowsIt) {
    ToneQueue queue;
    queue.hold();
    EXPECT_EQ(queue.ask(High, 0), Asked::Follows);
    EXPECT_EQ(queue.ask(Low, 0), Asked::Follows);
    EXPECT_EQ(queue.ask(High, 0), Asked::Dropped);
    EXPECT_EQ(queue.dueAt(), std::nullopt);
    EXPECT_EQ(queue.due(10000), std::nullopt) << "nothing starts while held";
    EXPECT_EQ(queue.release(2000), std::optional<Tone>(High));
    EXPECT_EQ(queue.dueAt(), std::optional<std::int64_t>(2500));
    EXPECT_EQ(queue.due(2500), std::optional<Tone>(Low));
    EXPECT_TRUE(queue.empty());
}

}  // namespace
}  // namespace calward::platform
