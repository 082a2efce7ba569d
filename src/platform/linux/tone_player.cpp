#include "platform/linux/tone_player.hpp"

#include <signal.h>

#include <chrono>
#include <utility>

namespace calward::platform {
namespace {
// How often a speaker that is not there yet is looked for.
constexpr std::chrono::milliseconds SpeakerLook{50};
}  // namespace

TonePlayer::TonePlayer(TonePlayerParts parts) : parts_(std::move(parts)) {}

TonePlayer::~TonePlayer() {
    {
        std::lock_guard lock(mutex_);
        ending_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void TonePlayer::waitForSpeakerFirst() {
    std::lock_guard lock(mutex_);
    if (!parts_.speakerReady || parts_.speakerReady()) return;
    queue_.hold();
    speakerDeadline_ = parts_.now() + parts_.speakerWaitMilliseconds;
}

void TonePlayer::play(const Tone& tone) {
    {
        std::lock_guard lock(mutex_);
        const std::int64_t now = parts_.now();
        // A tone whose turn came while nothing ran the thread yet goes first.
        if (const std::optional<Tone> waiting = queue_.due(now)) parts_.sound(*waiting);
        switch (queue_.ask(tone, now)) {
            case ToneQueue::Asked::Started: parts_.sound(tone); return;
            case ToneQueue::Asked::Dropped: return;
            case ToneQueue::Asked::Follows: ensureThread(); break;
        }
    }
    changed_.notify_all();
}

// Started only when a tone must wait: a run that sounds one tone at a time has no thread.
// It takes no signal: those are the main thread's, which restores the terminal.
void TonePlayer::ensureThread() {
    if (thread_.joinable()) return;
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    thread_ = std::thread([this] { run(); });
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

void TonePlayer::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        const std::int64_t now = parts_.now();
        if (queue_.held()) {
            const bool ready = parts_.speakerReady();
            if (!ready && now < speakerDeadline_) {
                changed_.wait_for(lock, SpeakerLook);
                continue;
            }
            if (!ready && parts_.speakerLate) parts_.speakerLate();
            // Its length counts from now: the look at the speaker took a moment.
            if (const std::optional<Tone> tone = queue_.release(parts_.now())) parts_.sound(*tone);
            continue;
        }
        if (const std::optional<Tone> tone = queue_.due(now)) {
            parts_.sound(*tone);
            continue;
        }
        if (const std::optional<std::int64_t> at = queue_.dueAt()) {
            changed_.wait_for(lock, std::chrono::milliseconds(*at - now));
            continue;
        }
        if (ending_) return;
        changed_.wait(lock);
    }
}

}  // namespace calward::platform
