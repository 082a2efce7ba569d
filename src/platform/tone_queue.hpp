// Which tone sounds when: tones play beside the program, one at a time; a tone asked for while
// another plays follows it, at most one waiting, and further ones are dropped. Pure, on
// milliseconds of a clock that setting the date never moves.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>

namespace calward::platform {

struct Tone {
    int frequency = 0;  // 0: silence of the same length
    int milliseconds = 0;
    friend bool operator==(const Tone&, const Tone&) = default;
};

class ToneQueue {
public:
    enum class Asked {
        Started,  // sound it now
        Follows,  // it waits its turn
        Dropped,  // one waits already
    };
    Asked ask(Tone tone, std::int64_t now);
    // Until released, the first tone asked waits as if another played (the speaker not there yet).
    void hold();
    // The tone held, started now; none when nothing was asked meanwhile.
    std::optional<Tone> release(std::int64_t now);
    bool held() const { return held_; }
    // The tone waiting, started now, once its turn has come by `now`.
    std::optional<Tone> due(std::int64_t now);
    // When the tone waiting has its turn; none when nothing waits (or the first is held).
    std::optional<std::int64_t> dueAt() const;
    // Nothing held, nothing waiting: what was asked has been started.
    bool empty() const { return !heldTone_ && !waiting_; }

private:
    std::int64_t playingUntil_ = std::numeric_limits<std::int64_t>::min();
    bool held_ = false;
    std::optional<Tone> heldTone_;
    std::optional<Tone> waiting_;
};

}  // namespace calward::platform
