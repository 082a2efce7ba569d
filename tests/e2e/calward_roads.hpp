// Driving the real calward binary down its roads in a Session: knowing when it waits for a key,
// and the key sequences a user types to reach the correction screen and to leave it corrected.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "e2e/vterm_harness.hpp"

namespace calward::e2e {

// The program is asleep (blocked waiting for input, a tone or a pause) rather than running.
// Paired with something it shows only after its keyboard flush, this says a key sent now is
// read and not thrown away by the flush.
inline bool programAsleep(pid_t pid) {
    const std::string path = "/proc/" + std::to_string(pid) + "/stat";
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    std::array<char, 512> buffer{};
    ssize_t n = ::read(fd, buffer.data(), buffer.size());
    ::close(fd);
    if (n <= 0) return false;
    const std::string_view stat(buffer.data(), static_cast<std::size_t>(n));
    // The state follows the command name, which is in parentheses and may hold anything.
    std::size_t name = stat.rfind(')');
    return name != std::string_view::npos && name + 2 < stat.size() && stat[name + 2] == 'S';
}

// The program is asleep and all it wrote before falling asleep has been read in. Looked at in
// this order, a screen judged after it is the one the program waits on: judged before, its last
// bytes (an alarm's final line end) can still be unread while the program already sleeps.
inline bool settled(Session& s) {
    if (!programAsleep(s.pid())) return false;
    s.readFor(1ms);
    return true;
}

// Joins pieces (gcc 12 misjudges `"literal" + std::string` under -Werror=restrict).
inline std::string described(std::initializer_list<std::string_view> pieces) {
    std::string out;
    for (std::string_view piece : pieces) out.append(piece);
    return out;
}

// The text is on the screen and the program waits.
inline ::testing::AssertionResult waitingWith(Session& s, std::string_view text,
                                              Milliseconds timeout = DefaultTimeout) {
    return s.waitUntil([&] { return settled(s) && s.screenContains(text); },
                       described({"\"", text, "\" with the program waiting"}), timeout);
}

// The output since `mark` holds the texts in this order, and the program waits: for console text
// that scrolls, where the screen may still show the same words from before.
inline ::testing::AssertionResult waitingAfter(Session& s, std::size_t mark, std::string_view first,
                                               std::string_view then, Milliseconds timeout = DefaultTimeout) {
    auto inOrder = [&] {
        std::string since = s.outputSince(mark);
        std::size_t at = since.find(first);
        return at != std::string::npos && since.find(then, at + first.size()) != std::string::npos;
    };
    return s.waitUntil([&] { return settled(s) && inOrder(); },
                       described({"\"", first, "\" then \"", then, "\" in the output, with the program waiting"}),
                       timeout);
}

inline constexpr std::string_view AlarmPrompt =
    " Press any key to run CALWARD to correct the date, or press [ESC] to Exit...";
inline constexpr std::string_view CorrectionTitle = "BIOS DATE INCORRECT!";

// The five alarm lines are out and the alarm waits for its key.
inline ::testing::AssertionResult alarmWaiting(Session& s, Milliseconds timeout = DefaultTimeout) {
    return waitingWith(s, AlarmPrompt, timeout);
}

// The date field of the correction screen has the cursor: the screen waits for a date. On a
// terminal larger than the screen, `origin` is where the screen's top-left cell stands.
inline ::testing::AssertionResult dateFieldWaiting(Session& s, Milliseconds timeout = DefaultTimeout,
                                                   ScreenPosition origin = {1, 1}) {
    return s.waitUntil(
        [&, origin] {
            const ScreenPosition at = s.cursor();
            const int row = at.row - origin.row + 1;
            const int col = at.col - origin.col + 1;
            return settled(s) && s.screenContains(CorrectionTitle) && !s.screenContains("Your Choice?") &&
                   s.cursorVisible() && row == 17 && col >= 26 && col <= 35;
        },
        "the correction screen waiting in its date field", timeout);
}

// From the start of a run down the correction road: the alarm answered with Enter, each dialog
// titled in `acknowledged` answered with Enter in turn, the offer of the information pages
// declined; the correction screen then waits in its date field. By default the two notes that
// every correction road shows.
inline ::testing::AssertionResult toCorrectionScreen(
    Session& s, std::initializer_list<std::string_view> acknowledged = {"Date Error:", "Navigation Note:"},
    ScreenPosition origin = {1, 1}) {
    if (auto r = alarmWaiting(s); !r) return r;
    s.press(Key::Enter);
    for (std::string_view title : acknowledged) {
        if (auto r = waitingWith(s, title); !r) return r;
        s.press(Key::Enter);
        if (auto r = s.waitForTextGone(title); !r) return r;
    }
    if (auto r = waitingWith(s, "View Program Information Now?"); !r) return r;
    s.press(Key::Escape);  // the right-hand button, Cancel/No, carries Escape
    return dateFieldWaiting(s, DefaultTimeout, origin);
}

// A dialog is up and waiting: answered with the key, it goes.
inline ::testing::AssertionResult answer(Session& s, std::string_view title, Key key) {
    if (auto r = waitingWith(s, title); !r) return r;
    s.press(key);
    return s.waitForTextGone(title);
}

// What a test looks at on the way out of the correction screen, each while its step waits.
struct AlongTheRoad {
    std::function<void()> setDate;         // "Set Date?" asks
    std::function<void()> dateSet;         // "Date Set..." says so
    std::function<void()> backInTheField;  // the correction screen again, in its date field
    std::function<void()> changeTime;      // "Change System Time?" asks
    std::function<void()> quit;            // "Quit Program?" asks
};

// A look that failed fatally stops the road where it stands.
inline ::testing::AssertionResult looked(const std::function<void()>& look, std::string_view step) {
    if (look) look();
    if (::testing::Test::HasFatalFailure()) return ::testing::AssertionFailure() << "a check at " << step << " failed";
    return ::testing::AssertionSuccess();
}

// The dialog waits; the look taken, answered with the key, it goes.
inline ::testing::AssertionResult answerAfter(Session& s, std::string_view title, const std::function<void()>& look,
                                              Key key) {
    if (auto r = waitingWith(s, title); !r) return r;
    if (auto r = looked(look, title); !r) return r;
    s.press(key);
    return s.waitForTextGone(title);
}

// From the correction screen waiting in its date field, the correction done to the end: the date
// typed, Set Date? yes, Date Set... continue, Exit, no time change, quit, and exit code 0. For
// runs on a simulated clock only: the yes sets the clock of the run.
inline ::testing::AssertionResult correctedAndLeft(Session& s, std::string_view date, const AlongTheRoad& look = {}) {
    s.sendKeys(date);
    if (auto r = s.waitForTextAt(17, 26, date); !r) return r;
    s.press(Key::Enter);
    if (auto r = answerAfter(s, "Set Date?", look.setDate, Key::Enter); !r) return r;
    // The message shows the date by its picture: a month below 10 with a blank for its zero.
    std::string shown(date);
    if (shown.starts_with('0')) shown.front() = ' ';
    if (auto r = waitingWith(s, described({"Date has been set to: ", shown})); !r) return r;
    if (auto r = answerAfter(s, "Date Set...", look.dateSet, Key::Enter); !r) return r;
    if (auto r = dateFieldWaiting(s); !r) return r;
    if (auto r = looked(look.backInTheField, "the date field"); !r) return r;
    s.pressAlt('x');
    if (auto r = answerAfter(s, "Change System Time?", look.changeTime, Key::Escape); !r) return r;
    if (auto r = waitingWith(s, "Quit Program?"); !r) return r;
    if (auto r = looked(look.quit, "Quit Program?"); !r) return r;
    s.press(Key::Enter);
    if (int code = s.waitForExit(); code != 0) return ::testing::AssertionFailure() << "exit code " << code;
    if (s.screenContains("Quit Program?")) return ::testing::AssertionFailure() << "Quit Program? left on the screen";
    return ::testing::AssertionSuccess();
}

}  // namespace calward::e2e
