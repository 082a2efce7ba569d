/*
 * Nothing here sounds a tone: ask(), release() and due() tell the caller when to start one and set
 * playingUntil_ to its end.
 */
#include "platform/tone_queue.hpp"

namespace calward::platform {

ToneQueue::Asked ToneQueue::ask(Tone tone, std::int64_t now) {
    if (held_ && !heldTone_) {
        heldTone_ = tone;
        return Asked::Follows;
    }
    // A waiting tone blocks this even once its turn has come, so a newer one cannot overtake it.
    if (!held_ && !waiting_ && now >= playingUntil_) {
        playingUntil_ = now + tone.milliseconds;
        return Asked::Started;
    }
    if (waiting_) return Asked::Dropped;
    waiting_ = tone;
    return Asked::Follows;
}

void ToneQueue::hold() {
    if (!heldTone_) held_ = true;
}

std::optional<Tone> ToneQueue::release(std::int64_t now) {
    held_ = false;
    std::optional<Tone> tone = heldTone_;
    heldTone_.reset();
    if (tone) playingUntil_ = now + tone->milliseconds;
    return tone;
}

std::optional<Tone> ToneQueue::due(std::int64_t now) {
    if (held_ || !waiting_ || now < playingUntil_) return std::nullopt;
    std::optional<Tone> tone = waiting_;
    waiting_.reset();
    // Counted from now, not from the old end: due at 1160 but fetched at 1200, a 100 ms tone lasts
    // until 1300.
    playingUntil_ = now + tone->milliseconds;
    return tone;
}

std::optional<std::int64_t> ToneQueue::dueAt() const {
    if (held_ || !waiting_) return std::nullopt;
    return playingUntil_;
}

}  // namespace calward::platform
