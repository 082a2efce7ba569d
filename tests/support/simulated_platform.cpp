#include "support/simulated_platform.hpp"

#include "core/program_settings.hpp"
#include "platform/linux_clock.hpp"
#include "ui/dialog_lines.hpp"
#include "ui/screen_layer.hpp"

namespace calward::testing {
namespace {
constexpr std::int64_t MillisecondsPerDay = 86400000;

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

void SimulatedPlatform::install() { platform::install(platform::Platform{this, this, this, this}); }

void SimulatedPlatform::setNow(int year, int month, int day, int hour, int minute, int second, int hundredths) {
    date_ = {year, month, day};
    timeOfDay_ = ((static_cast<std::int64_t>(hour) * 60 + minute) * 60 + second) * 1000 + hundredths * 10;
}

void SimulatedPlatform::advance(std::int64_t milliseconds) {
    steady_ += milliseconds;
    timeOfDay_ += milliseconds;
    while (timeOfDay_ >= MillisecondsPerDay) {
        timeOfDay_ -= MillisecondsPerDay;
        nextDay(date_);
    }
}

platform::TimeOfDay SimulatedPlatform::time() const {
    return {static_cast<int>(timeOfDay_ / 3600000), static_cast<int>(timeOfDay_ / 60000 % 60),
            static_cast<int>(timeOfDay_ / 1000 % 60), static_cast<int>(timeOfDay_ / 10 % 100)};
}

void SimulatedPlatform::key(KeyCode code) {
    script_.emplace_back(platform::InputEvent{platform::InputEvent::Kind::Key, code, 0, 0});
}

void SimulatedPlatform::keys(std::string_view printable) {
    for (char c : printable) key(static_cast<KeyCode>(static_cast<unsigned char>(c)));
}

void SimulatedPlatform::click(int row, int column) {
    script_.emplace_back(platform::InputEvent{platform::InputEvent::Kind::Click, 0, row, column});
}

void SimulatedPlatform::pause(int milliseconds) {
    script_.emplace_back(platform::InputEvent{platform::InputEvent::Kind::Timeout, 0, milliseconds, 0});
}

void SimulatedPlatform::then(std::function<void()> action) { script_.emplace_back(std::move(action)); }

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

bool SimulatedPlatform::setDate(platform::CalendarDate date) {
    dateSettings.push_back(date);
    if (refuseDateSetting || !platform::dateFieldsAcceptable(date)) return false;
    date_ = alterDateSetting ? alterDateSetting(date) : date;
    return true;
}

bool SimulatedPlatform::setTime(platform::TimeOfDay t) {
    timeSettings.push_back(t);
    if (refuseTimeSetting || !platform::timeFieldsAcceptable(t)) return false;
    timeOfDay_ = ((static_cast<std::int64_t>(t.hour) * 60 + t.minute) * 60 + t.second) * 1000 + t.hundredths * 10;
    return true;
}

void SimulatedPlatform::present(const platform::Frame& frame) {
    frame_ = frame;
    ++framesPresented;
    fullScreen = true;
}

platform::InputEvent SimulatedPlatform::readInput(int timeoutMilliseconds) {
    using Kind = platform::InputEvent::Kind;
    while (!script_.empty()) {
        ScriptStep step = std::move(script_.front());
        if (auto* action = std::get_if<std::function<void()>>(&step)) {
            script_.pop_front();
            (*action)();
            continue;
        }
        platform::InputEvent event = std::get<platform::InputEvent>(step);
        if (event.kind == Kind::Timeout) {
            // A scripted quiet spell: it lasts its length, or until this wait gives up.
            int quiet = event.row;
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

void SimulatedPlatform::tone(int frequency, int hundredths) {
    tones.push_back({frequency, hundredths});
    advance(static_cast<std::int64_t>(hundredths) * 10);
}

void resetProgramState(SimulatedPlatform& machine) {
    machine.install();
    resetProgramSettings();
    DialogLine1.clear();
    DialogLine2.clear();
    DialogLine3.clear();
    initializeScreenLayer();
}

}  // namespace calward::testing
