// Keyboard and mouse input for the screens and the console: looking ahead, waiting, flushing.
// The screens are shown before every wait, and a terminal that has gone away answers every
// wait at once with Escape, so no wait can hang or spin.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "ui/screen_state.hpp"

namespace calward {
namespace {

using Kind = platform::InputEvent::Kind;

// What a clock set while a screen waits calls for. Made on first use, off the road of a good
// date: a layer state with callbacks in it would have to be built at every start.
struct ClockSetAnswers {
    std::function<bool()> ends;     // true: the screens end
    std::function<void()> refresh;  // the screens go on, showing what the clock holds now
};
bool clockSetAnswersMade = false;
ClockSetAnswers& clockSetAnswers() {
    static ClockSetAnswers answers;
    clockSetAnswersMade = true;
    return answers;
}

platform::InputEvent read(int timeoutMilliseconds) {
    LayerState& state = layer();
    if (state.inputClosed) return {Kind::Closed};
    prepareForWait();
    platform::InputEvent event = platform::terminal().readInput(timeoutMilliseconds);
    if (event.kind == Kind::Closed) state.inputClosed = true;
    // Somebody set the clock while we waited: somebody's deliberate act, not the boot's epoch,
    // so it is the clock judged and shown from now on, whatever is waiting.
    if (event.kind == Kind::ClockSet) {
        platform::clock().systemClockWasSet();
        const ClockSetAnswers& answers = clockSetAnswers();
        if (answers.ends && answers.ends()) {
            state.inputClosed = true;
            state.endedByClockSet = true;
            return {Kind::Closed};
        }
        if (answers.refresh) answers.refresh();
    }
    return event;
}

// A click counts only while the mouse may be used.
bool counts(const platform::InputEvent& event) {
    return event.kind == Kind::Key || (event.kind == Kind::Click && layer().mouseEnabled);
}

}  // namespace

void presentNow() {
    LayerState& state = layer();
    if (state.openScreens.empty()) return;
    if (!state.presented || *state.presented != state.frame()) {
        platform::terminal().present(state.frame());
        if (state.presented) {
            *state.presented = state.frame();
        } else {
            state.presented = std::make_unique<platform::Frame>(state.frame());
        }
    }
}

// Clicks are reported only while a screen waits, so console output never leaves the
// terminal reporting them: the terminal may take them while the mouse is on and a screen is
// open, and reports them only during its waits.
void settleMouseReporting() {
    LayerState& state = layer();
    const bool wanted = state.mouseEnabled && !state.openScreens.empty();
    if (wanted == state.mouseReporting) return;
    platform::terminal().setMouseEnabled(wanted);
    state.mouseReporting = wanted;
}

void prepareForWait() {
    presentNow();
    settleMouseReporting();
}

platform::InputEvent nextInputEvent() {
    LayerState& state = layer();
    if (state.pending) {
        platform::InputEvent event = *state.pending;
        state.pending.reset();
        return event;
    }
    for (;;) {
        platform::InputEvent event = read(-1);
        if (event.kind == Kind::Closed || counts(event)) return event;
    }
}

bool keyWaiting() {
    LayerState& state = layer();
    if (state.pending) return true;
    for (;;) {
        platform::InputEvent event = read(0);
        if (event.kind == Kind::Closed || event.kind == Kind::Timeout) return false;
        if (counts(event)) {
            state.pending = event;
            return true;
        }
    }
}

bool waitForKeystroke(int timeoutMilliseconds) {
    LayerState& state = layer();
    if (state.pending || state.inputClosed) return true;
    if (timeoutMilliseconds <= 0) return keyWaiting();
    std::int64_t deadline = platform::clock().monotonicMilliseconds() + timeoutMilliseconds;
    for (;;) {
        std::int64_t left = deadline - platform::clock().monotonicMilliseconds();
        if (left <= 0) return false;
        platform::InputEvent event = read(static_cast<int>(left));
        if (event.kind == Kind::Closed) return true;  // answered at once, by Escape
        if (counts(event)) {
            state.pending = event;
            return true;
        }
    }
}

Wake waitForKeystrokeOrClockSet(int timeoutMilliseconds) {
    LayerState& state = layer();
    if (state.pending || state.inputClosed) return Wake::Keystroke;
    const std::int64_t deadline = platform::clock().monotonicMilliseconds() + timeoutMilliseconds;
    for (;;) {
        int wait = -1;
        if (timeoutMilliseconds >= 0) {
            wait = static_cast<int>(std::max<std::int64_t>(deadline - platform::clock().monotonicMilliseconds(), 0));
        }
        platform::InputEvent event = read(wait);
        if (event.kind == Kind::Closed) return Wake::Keystroke;  // answered at once, by Escape
        if (event.kind == Kind::ClockSet) return Wake::ClockSet;
        if (counts(event)) {
            state.pending = event;
            return Wake::Keystroke;
        }
        if (event.kind == Kind::Timeout && wait >= 0) return Wake::Timeout;
    }
}

void waitKey() {
    platform::InputEvent event = nextInputEvent();
    LayerState& state = layer();
    switch (event.kind) {
        case Kind::Key: state.lastKey = event.key; break;
        case Kind::Click: state.lastKey = Key::MouseClick; break;
        default: state.lastKey = Key::Escape; break;
    }
}

void FlushKeyboard() {
    while (keyWaiting()) waitKey();
}

bool inputClosed() { return layer().inputClosed; }

void reopenInput() {
    LayerState& state = layer();
    state.inputClosed = false;
    state.pending.reset();
    state.presented.reset();
}

void forgetClockSetAnswers() {
    if (clockSetAnswersMade) clockSetAnswers() = {};
}

void endScreensOnClockSet(std::function<bool()> ends) { clockSetAnswers().ends = std::move(ends); }

bool screensEndedByClockSet() { return layer().endedByClockSet; }

void onClockSet(std::function<void()> refresh) { clockSetAnswers().refresh = std::move(refresh); }

void takeInterruptsAsKeys() { platform::terminal().setInterruptKeys(true); }

bool interruptPending() { return layer().interruptPending; }

bool takeInterrupt() {
    LayerState& state = layer();
    const bool pending = state.interruptPending;
    state.interruptPending = false;
    return pending;
}

}  // namespace calward
