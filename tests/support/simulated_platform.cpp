/*
 * Plays the clocks, terminal, speaker and history file for a program run inside a test. The test
 * sets fields and queues steps, install() puts the machine in place, and the program's waits then
 * pull the steps through readInput(), which also moves simulated time on. The hardware clock is
 * held as a distance from the system clock, so the two run together, and code that moves one must
 * work the distance out again if the other is to keep its reading. Accepted date and time settings
 * meet in setJudged().
 */
#include "support/simulated_platform.hpp"

#include <chrono>

#include "core/program_settings.hpp"
#include "correction/setting_refusal.hpp"
#include "platform/clock_fields.hpp"
#include "platform/cp437.hpp"
#include "ui/dialog_lines.hpp"
#include "ui/screen_layer.hpp"

namespace calward::testing {
namespace {
constexpr std::int64_t MillisecondsPerDay = 86400000;

// Division that rounds down, where C++ rounds toward zero: one millisecond before 1970 falls on
// day -1, not day 0. The callers pass a positive divisor.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Days since 1 January 1970, which is day 0; 5 October 1999 is day 10869.
std::int64_t dayIndex(platform::CalendarDate d) {
    using namespace std::chrono;
    sys_days days = year{d.year} / month{static_cast<unsigned>(d.month)} / day{static_cast<unsigned>(d.day)};
    return days.time_since_epoch().count();
}

platform::CalendarDate dateOf(std::int64_t milliseconds) {
    using namespace std::chrono;
    year_month_day ymd{sys_days{sys_days::duration{floorDiv(milliseconds, MillisecondsPerDay)}}};
    return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
            static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

std::int64_t timeOfDayOf(std::int64_t milliseconds) {
    // Stays within 0 to 86399999 even before 1970: -1 gives 86399999, the last millisecond of the
    // day before.
    return milliseconds - floorDiv(milliseconds, MillisecondsPerDay) * MillisecondsPerDay;
}

// Drops what is below a hundredth: 45296789 becomes 12:34:56.78, and millisecondsOf() turns that
// back into 45296780.
platform::TimeOfDay fieldsOf(std::int64_t timeOfDay) {
    return {static_cast<int>(timeOfDay / 3600000), static_cast<int>(timeOfDay / 60000 % 60),
            static_cast<int>(timeOfDay / 1000 % 60), static_cast<int>(timeOfDay / 10 % 100)};
}

std::int64_t millisecondsOf(platform::TimeOfDay t) {
    return ((static_cast<std::int64_t>(t.hour) * 60 + t.minute) * 60 + t.second) * 1000 + t.hundredths * 10;
}

void nextDay(platform::CalendarDate& d) {
    if (++d.day > platform::daysInMonth(d.year, d.month)) {
        d.day = 1;
        if (++d.month > 12) {
            d.month = 1;
            ++d.year;
        }
    }
}
}  // namespace

SimulatedPlatform::SimulatedPlatform() = default;

// One object fills all five roles, so it must outlive its use as the platform. `round` is read at
// this call, as it stands then.
void SimulatedPlatform::install() { platform::install(platform::Platform{this, this, this, this, this, round}); }

void SimulatedPlatform::setNow(int year, int month, int day, int hour, int minute, int second, int hundredths) {
    // Taken before the system clock moves, since the hardware reading is computed from it.
    const std::optional<std::int64_t> hardware =
        hardwareAhead_ ? std::optional<std::int64_t>(hardwareMilliseconds()) : std::nullopt;
    date_ = {year, month, day};
    timeOfDay_ = millisecondsOf({hour, minute, second, hundredths});
    if (hardware) hardwareAhead_ = *hardware - systemMilliseconds();
}

void SimulatedPlatform::setHardwareClock(int year, int month, int day, int hour, int minute) {
    // With the system clock at 12:00 and 12:05 given for the same day, the distance is 300000.
    hardwareAhead_ =
        dayIndex({year, month, day}) * MillisecondsPerDay + millisecondsOf({hour, minute, 0, 0}) - systemMilliseconds();
}

std::int64_t SimulatedPlatform::systemMilliseconds() const { return dayIndex(date_) * MillisecondsPerDay + timeOfDay_; }

std::int64_t SimulatedPlatform::hardwareMilliseconds() const { return systemMilliseconds() + hardwareAhead_.value_or(0); }

std::int64_t SimulatedPlatform::judgedMilliseconds() const {
    // The hardware clock is judged, if there is one, until systemClockWasSet() is called; without
    // one both branches give the same reading.
    return judgingSystem_ ? systemMilliseconds() : hardwareMilliseconds();
}

// Leaves hardwareAhead_ alone, so the hardware clock moves along with this one unless the caller
// corrects the distance.
void SimulatedPlatform::setSystem(std::int64_t milliseconds) {
    date_ = dateOf(milliseconds);
    timeOfDay_ = timeOfDayOf(milliseconds);
}

// Both clocks, the system clock first; a hardware clock that refuses goes on from where it was.
platform::SetResult SimulatedPlatform::setJudged(std::int64_t milliseconds) {
    const std::int64_t hardware = hardwareMilliseconds();
    setSystem(milliseconds);
    if (!hardwareAhead_) return platform::SetOutcome::Done;
    if (refuseHardwareClockWrite) {
        // Setting the system clock has just shifted the hardware reading too; the new distance
        // brings back the reading saved above.
        hardwareAhead_ = hardware - systemMilliseconds();
        return {platform::SetOutcome::HardwareClockNotWritten, hardwareClockRefusal};
    }
    hardwareAhead_ = 0;
    return platform::SetOutcome::Done;
}

std::optional<platform::CalendarDate> SimulatedPlatform::hardwareDate() const {
    if (!hardwareAhead_) return std::nullopt;
    return dateOf(hardwareMilliseconds());
}

std::optional<platform::TimeOfDay> SimulatedPlatform::hardwareTime() const {
    if (!hardwareAhead_) return std::nullopt;
    return fieldsOf(timeOfDayOf(hardwareMilliseconds()));
}

platform::CalendarDate SimulatedPlatform::readDate() {
    // When the system clock is judged, date_ is returned as stored, without a trip through the day
    // count.
    return hardwareAhead_ && !judgingSystem_ ? dateOf(judgedMilliseconds()) : date_;
}

platform::TimeOfDay SimulatedPlatform::readTime() {
    platform::TimeOfDay now = fieldsOf(timeOfDayOf(judgedMilliseconds()));
    // Runs after the reading is taken, so a clock moved here shows from the next reading on.
    if (afterTimeRead) afterTimeRead();
    return now;
}

// Expects zero or more, as midnight is carried forwards only; the loop lets one step cross several
// days. The hardware clock follows through its fixed distance.
void SimulatedPlatform::advance(std::int64_t milliseconds) {
    steady_ += milliseconds;
    timeOfDay_ += milliseconds;
    while (timeOfDay_ >= MillisecondsPerDay) {
        timeOfDay_ -= MillisecondsPerDay;
        nextDay(date_);
    }
}

platform::TimeOfDay SimulatedPlatform::time() const { return fieldsOf(timeOfDay_); }

void SimulatedPlatform::key(KeyCode code) {
    script_.emplace_back(platform::InputEvent{platform::InputEvent::Kind::Key, code, 0, 0});
}

void SimulatedPlatform::keys(std::string_view printable) {
    // Through unsigned char, so that bytes from 0x80 up do not become negative key codes.
    for (char c : printable) key(static_cast<KeyCode>(static_cast<unsigned char>(c)));
}

void SimulatedPlatform::click(int row, int column) {
    script_.emplace_back(platform::InputEvent{platform::InputEvent::Kind::Click, 0, row, column});
}

void SimulatedPlatform::pause(int milliseconds) {
    // The length travels in the event's row field, where readInput() looks for it.
    script_.emplace_back(platform::InputEvent{platform::InputEvent::Kind::Timeout, 0, milliseconds, 0});
}

void SimulatedPlatform::then(std::function<void()> action) { script_.emplace_back(std::move(action)); }

void SimulatedPlatform::clockSetTo(int year, int month, int day) {
    // The clock moves in a step before the event, so a program told of the change already reads
    // the new date, at 12:00.
    then([this, year, month, day] { setNow(year, month, day); });
    script_.emplace_back(platform::InputEvent{platform::InputEvent::Kind::ClockSet, 0, 0, 0});
}

void SimulatedPlatform::hangUp() { script_.emplace_back(platform::InputEvent{platform::InputEvent::Kind::Closed, 0, 0, 0}); }

std::string SimulatedPlatform::rowText(int row) const { return textAt(row, 1, platform::ScreenColumns); }

std::string SimulatedPlatform::textAt(int row, int column, int width) const {
    std::string text;
    for (int c = column; c < column + width && c <= platform::ScreenColumns; ++c) {
        text.push_back(static_cast<char>(frame_.at(row, c).character));
    }
    return text;
}

std::uint8_t SimulatedPlatform::attributeAt(int row, int column) const { return frame_.at(row, column).attribute; }

std::string SimulatedPlatform::environment(std::string_view name) {
    auto found = env.find(std::string(name));
    return found == env.end() ? std::string() : found->second;
}

platform::SetResult SimulatedPlatform::setDate(platform::CalendarDate date) {
    // Recorded before any check, so refused attempts are listed too.
    dateSettings.push_back(date);
    if (!platform::dateFieldsAcceptable(date)) return platform::SetOutcome::Refused;
    if (refuseDateSetting) return {refusedAs, refusal};
    const platform::CalendarDate taken = alterDateSetting ? alterDateSetting(date) : date;
    // The time of day comes from the judged clock: with the hardware at 10:00 and the system at
    // 12:00, an accepted date leaves the system clock at 10:00 as well.
    return setJudged(dayIndex(taken) * MillisecondsPerDay + timeOfDayOf(judgedMilliseconds()));
}

platform::SetResult SimulatedPlatform::setTime(platform::TimeOfDay t) {
    timeSettings.push_back(t);
    if (!platform::timeFieldsAcceptable(t)) return platform::SetOutcome::Refused;
    if (refuseTimeSetting) return {refusedAs, refusal};
    const std::int64_t judged = judgedMilliseconds();
    // Subtracting the time of day gives midnight of the judged day, so the date stays.
    return setJudged(judged - timeOfDayOf(judged) + millisecondsOf(t));
}

void SimulatedPlatform::boundOutputWaits(std::optional<int> milliseconds) {
    if (!milliseconds) {
        outputBound.reset();
        outputCutShort_ = false;
    } else if (!outputCutShort_) {
        outputBound = steady_ + *milliseconds;
    }
}

void SimulatedPlatform::writeStandardOutput(std::string_view bytes) {
    if (!consoleTakes()) return;
    if (outputCodeset) {
        out.append(platform::consoleText(bytes, *outputCodeset));
    } else {
        out.append(bytes);
    }
}

bool SimulatedPlatform::consoleTakes() {
    if (!consoleStopped) return true;
    if (!outputBound) {
        ++writesThatWouldWaitForGood;
    } else {
        // The first write waits until the bound; for later ones the difference is zero or less and
        // no more time passes, nor does the clock run back.
        advance(std::max<std::int64_t>(*outputBound - steady_, 0));
        outputCutShort_ = true;
    }
    return false;
}

void SimulatedPlatform::present(const platform::Frame& frame) {
    frame_ = frame;
    ++framesPresented;
    fullScreen = true;
}

platform::InputEvent SimulatedPlatform::readInput(int timeoutMilliseconds) {
    using Kind = platform::InputEvent::Kind;
    while (!script_.empty()) {
        // The moved-from step stays at the front until it is popped, and still holds the same kind
        // of step, which the shortened pause below needs.
        ScriptStep step = std::move(script_.front());
        if (auto* action = std::get_if<std::function<void()>>(&step)) {
            // Popped before it runs, so the action finds itself gone from the script and may queue
            // further steps.
            script_.pop_front();
            (*action)();
            continue;
        }
        platform::InputEvent event = std::get<platform::InputEvent>(step);
        if (event.kind == Kind::Timeout) {
            // A scripted quiet spell: it lasts its length, or until this wait gives up.
            int quiet = event.row;
            // With a pause of 250 and waits of 100, two waits time out and leave 150, then 50. The
            // third passes those 50 and goes on to the next step. A pause exactly as long as the
            // wait also lets the next step through.
            if (timeoutMilliseconds >= 0 && timeoutMilliseconds < quiet) {
                std::get<platform::InputEvent>(script_.front()).row = quiet - timeoutMilliseconds;
                advance(timeoutMilliseconds);
                return {Kind::Timeout};
            }
            script_.pop_front();
            advance(quiet);
            continue;
        }
        script_.pop_front();
        if (event.kind == Kind::Key && event.key == Key::Interrupt && !interruptKeys) {
            ++interruptsThatWouldEndTheProgram;
            continue;
        }
        return event;
    }
    ++readsWhenScriptEmpty;
    // Nothing more is scripted: a timed wait passes quietly; a wait without limit finds a
    // terminal that has gone away, so no run can hang (nor can a loop of timed waits).
    if (timeoutMilliseconds >= 0 && readsWhenScriptEmpty < 100000) {
        advance(timeoutMilliseconds);
        return {Kind::Timeout};
    }
    return {Kind::Closed};
}

// Tones play beside the program, as the real speaker's do: asking for one takes no time.
void SimulatedPlatform::tone(int frequency, int hundredths) { tones.push_back({frequency, hundredths}); }

platform::HistoryReading SimulatedPlatform::read() {
    using State = platform::HistoryReading::State;
    if (!historyKept) return {};
    // A reason for being unreadable wins over any stored bytes. Below, a file with no bytes counts
    // as read, not missing.
    if (!historyUnreadable.empty()) return {State::Unreadable, historyUnreadable};
    if (!historyFile) return {State::Missing, {}};
    return {State::Read, *historyFile};
}

std::string SimulatedPlatform::replace(std::string_view content) {
    if (!historyKept) return {};
    // An empty return means success. The content is noted even when the write then fails, but
    // historyFile keeps its old bytes in that case.
    historyWrites.emplace_back(content);
    if (!historyWriteFault.empty()) return historyWriteFault;
    historyFile = std::string(content);
    return {};
}

void resetProgramState(SimulatedPlatform& machine) {
    // Installed first, so whatever the later calls ask of the platform reaches this machine. The
    // machine's own script, clocks and captured output are not reset.
    machine.install();
    ProgramSettings = ProgramSettingsRecord{};
    TodayText.clear();
    LowerOverrideText.clear();
    UpperOverrideText.clear();
    DialogLine1.clear();
    DialogLine2.clear();
    DialogLine3.clear();
    clearSettingRefusals();
    initializeScreenLayer();
}

}  // namespace calward::testing
