// Tones played beside the program: a tone starts at once and the caller goes on; one that
// must follow another, or wait for the speaker's driver, is started by a thread of its own
// when its turn comes. Keys are read meanwhile.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/tone_queue.hpp"

namespace calward::platform {

struct TonePlayerParts {
    // Starts a tone; the device ends it by itself after its length.
    std::function<void(const Tone&)> sound;
    // Whether the speaker can sound it yet; asked before the first tone, and then while it is
    // waited for. None: it always can.
    std::function<bool()> speakerReady;
    // How long the first tone waits for a speaker that is not there yet.
    int speakerWaitMilliseconds = 0;
    // Called once when the wait for the speaker ran out; the tone is sounded all the same.
    std::function<void()> speakerLate;
    std::function<std::int64_t()> now;  // milliseconds on the monotonic clock
};

class TonePlayer {
public:
    explicit TonePlayer(TonePlayerParts parts);
    // What was asked is played out (a tone waiting, one held for the speaker, within its bound).
    ~TonePlayer();
    TonePlayer(const TonePlayer&) = delete;
    TonePlayer& operator=(const TonePlayer&) = delete;

    // Returns at once.
    void play(const Tone& tone);
    // The first tone waits for the speaker, within the bound, before it is asked.
    void waitForSpeakerFirst();

private:
    void run();
    void ensureThread();

    TonePlayerParts parts_;
    std::mutex mutex_;
    std::condition_variable changed_;
    ToneQueue queue_;
    std::int64_t speakerDeadline_ = 0;
    bool ending_ = false;
    std::thread thread_;
};

}  // namespace calward::platform
