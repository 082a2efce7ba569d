#include "flow/run_record.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "core/program_settings.hpp"
#include "correction/setting_refusal.hpp"
#include "flow/date_test.hpp"
#include "flow/record_entry.hpp"
#include "ui/screen_layer.hpp"
#include "values/text.hpp"

namespace calward {
namespace {

// Built in place: the good-date road runs at every boot and pays for every allocation.
class Line {
public:
    // Text beyond the 240 characters is cut off without a sign, so an overlong line loses its end
    // and never overruns the buffer.
    Line& operator<<(std::string_view text) {
        const std::size_t count = std::min(text.size(), text_.size() - size_);
        std::memcpy(text_.data() + size_, text.data(), count);
        size_ += count;
        return *this;
    }
    // Fills with zeros on the left up to the width and never shortens: 7 at width 2 gives "07",
    // 1980 at width 2 stays "1980". An int needs at most 11 characters, so the conversion cannot
    // run out of its 16.
    Line& number(int value, int width) {
        std::array<char, 16> digits{};
        const auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), value);
        const auto count = static_cast<int>(end - digits.data());
        for (int i = count; i < width; ++i) *this << "0";
        return *this << std::string_view(digits.data(), static_cast<std::size_t>(count));
    }
    Line& date(platform::CalendarDate d) {
        number(d.year, 4) << "-";
        number(d.month, 2) << "-";
        return number(d.day, 2);
    }
    std::string_view view() const { return {text_.data(), size_}; }

private:
    // Room for the longest road: a refused setting's call and errno, and two limit sources.
    std::array<char, 512> text_;  // only the first size_ characters are ever read
    std::size_t size_ = 0;
};

// A limit without its trailing blanks.
std::string_view clipView(std::string_view text) { return text.substr(0, text.find_last_not_of(' ') + 1); }

bool sameDate(platform::CalendarDate a, platform::CalendarDate b) {
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

// "system clock 1980-01-01 outside 1999-2030": the clock as it was judged, whichever is judged now.
void describeJudgedDate(Line& line, const Judgement& judged) {
    line << platform::clockName(judged.clock) << " ";
    line.date(judged.date) << (judged.good ? " within " : " outside ") << clipView(judged.lower.view()) << "-"
                           << clipView(judged.upper.view());
}

struct LimitOrigins {
    LimitSource lower = LimitSource::Defaults;
    LimitSource upper = LimitSource::Defaults;
    std::optional<CivilDate> history;
};

Line& source(Line& line, LimitSource from, const LimitOrigins& origins) {
    switch (from) {
        case LimitSource::Defaults: return line << "the defaults";
        case LimitSource::CommandLine: return line << "the command line";
        case LimitSource::History:
            line << "the history of ";
            return line.date({origins.history->year, origins.history->month, origins.history->day});
    }
    return line;
}

// "limits from the defaults", "lower limit from the history of 2026-03-01, upper from the defaults".
void describeOrigins(Line& line, const LimitOrigins& origins) {
    if (origins.lower == origins.upper) {
        source(line << "limits from ", origins.lower, origins);
        return;
    }
    source(line << "lower limit from ", origins.lower, origins);
    source(line << ", upper from ", origins.upper, origins);
}

// At the end, so that the line still begins as it did before there was a history.
void describeLimitSources(Line& line, const Judgement& judged) {
    describeOrigins(line << "; ", {judged.lowerSource, judged.upperSource, judged.history});
}

// Consoles whose correction ended when they went away, for the run's line.
std::string& abandonedCorrections() {
    static std::string consoles;
    return consoles;
}

}  // namespace

void noteCorrectionAbandoned(std::string_view console) {
    std::string& consoles = abandonedCorrections();
    if (!consoles.empty()) consoles += ", ";
    consoles += console;
}

void recordServedMeanwhile(const Judgement& judged, std::string_view server, bool good) {
    Line line;
    describeJudgedDate(line, judged);
    line << ": the console served meanwhile by " << server;
    if (good) {
        line << ", the date good since: ";
        line.date(platform::clock().readDate());
    } else {
        line << ", the date still outside the limits";
    }
    describeLimitSources(line, judged);
    platform::system().writeSystemLog(good ? platform::LogPriority::Notice : platform::LogPriority::Error, line.view());
}

std::string limitSources() {
    const ProgramSettingsRecord& s = ProgramSettings;
    Line line;
    describeOrigins(line, {s.LowerLimitSource, s.UpperLimitSource, s.HistoryDate});
    return std::string(line.view());
}

void recordGoodDate(const Judgement& judged) {
    Line line;
    describeJudgedDate(line, judged);
    describeLimitSources(line, judged);
    writeGoodDateEntry(judged, line.view());
}

void recordRun(RunEnd end, const Judgement& judged, std::string_view hardwareClockFault) {
    const bool goodAtStart = judged.good;
    Line line;
    describeJudgedDate(line, judged);
    if (ProgramSettings.DemoMode == 1) line << ", demonstration";
    line << ": ";
    // With other consoles in the round: where it was answered (no key anywhere: every one). A
    // clock set while every alarm waited was answered on none.
    if (platform::round().shared() && end != RunEnd::ClockSetMeanwhile) {
        const std::string console = end == RunEnd::TimedOut ? "every console" : platform::round().console();
        line << "on " << console << ", ";
    }
    if (!abandonedCorrections().empty()) {
        line << "after the correction on " << abandonedCorrections() << " ended with its console gone, ";
        abandonedCorrections().clear();  // told in this run's one line
    }

    bool goodAtEnd = goodAtStart;
    switch (end) {
        case RunEnd::Escape: line << "left with Escape at the alarm"; break;
        case RunEnd::TimedOut:
            line << "no key at the alarm within ";
            line.number(platform::system().alarmTimeoutSeconds().value_or(0), 1) << " s";
            break;
        case RunEnd::NoTerminal: line << "no terminal to answer the alarm"; break;
        case RunEnd::NoScreens: line << "the terminal cannot show the correction screen"; break;
        case RunEnd::WindowsLeft: line << "left at the Windows warning without a correction"; break;
        case RunEnd::DateGoodMeanwhile:
            goodAtEnd = true;
            line << "within the limits by the time the alarm was answered: ";
            line.date(platform::clock().readDate());
            break;
        case RunEnd::ClockSetMeanwhile:
        case RunEnd::ClockSetAtScreens:
            // Not kept unless the hardware clock took it too: the next boot would find the old date.
            goodAtEnd = hardwareClockFault.empty();
            line << "the system clock set to ";
            line.date(platform::clock().readDate())
                << (end == RunEnd::ClockSetMeanwhile ? " while the alarm waited"
                                                     : " while the correction screen waited");
            if (goodAtEnd) {
                line << ", kept";
            } else {
                line << "; " << hardwareClockFault;
            }
            break;
        case RunEnd::CorrectionLeft: {
            const platform::CalendarDate now = platform::clock().readDate();
            goodAtEnd = yearWithinLimits(now.year);
            if (inputClosed()) line << "terminal gone at the correction screen, ";
            if (sameDate(now, judged.date)) {
                line << (goodAtEnd ? "date left unchanged" : "left with the date outside the limits");
            } else if (goodAtEnd) {
                line << (goodAtStart ? "date set to " : "corrected to ");
                line.date(now);
            } else {
                line << "date set to ";
                line.date(now) << ", outside the limits";
            }
            // Why the clock did not take what was asked of it, the last time.
            if (!settingRefusals().empty()) line << "; " << settingRefusals().back();
            break;
        }
    }
    describeLimitSources(line, judged);
    const platform::LogPriority priority = !goodAtEnd     ? platform::LogPriority::Error
                                           : !goodAtStart ? platform::LogPriority::Warning
                                                          : platform::LogPriority::Info;
    writeRunEntry(end, judged, priority, line.view());
}

}  // namespace calward
