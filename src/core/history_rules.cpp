#include "core/history_rules.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <tuple>

namespace calward {
namespace {

constexpr std::string_view HistoryForm = "YYYY-MM-DD";

auto order(CivilDate d) { return std::tuple(d.year, d.month, d.day); }

bool readDigits(std::string_view text, int& out) {
    out = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        out = out * 10 + (c - '0');
    }
    return true;
}

// The file's bytes, at most one line end after the date.
std::optional<std::string_view> dateLine(std::string_view text) {
    if (text.size() == HistoryForm.size() + 1 && text.back() == '\n') text.remove_suffix(1);
    if (text.size() != HistoryForm.size() || text[4] != '-' || text[7] != '-') return std::nullopt;
    return text;
}

}  // namespace

// Written in place: a good boot formats one or two (for the history and the journal), and
// snprintf costs it more than the rest of the judgement.
std::string isoDate(CivilDate date) {
    constexpr int LargestFourDigits = 9999;
    constexpr int LargestTwoDigits = 99;
    std::array<char, 32> text{};
    const bool plain = date.year >= 0 && date.year <= LargestFourDigits && date.month <= LargestTwoDigits &&
                       date.day <= LargestTwoDigits;
    if (!plain) {
        std::snprintf(text.data(), text.size(), "%04d-%02d-%02d", date.year, date.month, date.day);
        return text.data();
    }
    const auto digits = [&text](std::size_t at, int value, int width) {
        for (int place = width - 1; place >= 0; --place, value /= 10) {
            text[at + static_cast<std::size_t>(place)] = static_cast<char>('0' + value % 10);
        }
    };
    digits(0, date.year, 4);
    text[4] = '-';
    digits(5, date.month, 2);
    text[7] = '-';
    digits(8, date.day, 2);
    return std::string(text.data(), 10);
}

std::string historyText(CivilDate date) { return isoDate(date) + "\n"; }

HistoryVerdict judgeHistoryText(std::string_view text, HistoryYears years) {
    const std::optional<std::string_view> line = dateLine(text);
    int year = 0, month = 0, day = 0;
    if (!line || !readDigits(line->substr(0, 4), year) || !readDigits(line->substr(5, 2), month) ||
        !readDigits(line->substr(8, 2), day)) {
        return {std::nullopt, "does not hold one line YYYY-MM-DD"};
    }
    const std::string shown(*line);  // digits and dashes only, from here on
    if (!isCalendarDay(year, month, day)) return {std::nullopt, "holds " + shown + ", no day of the calendar"};
    if (year < years.first || year > years.last) {
        return {std::nullopt, "holds " + shown + ", outside the years " + std::to_string(years.first) + "-" +
                                  std::to_string(years.last)};
    }
    return {CivilDate{static_cast<std::int16_t>(year), static_cast<std::uint8_t>(month),
                      static_cast<std::uint8_t>(day)},
            {}};
}

SettledLimits limitsWithHistory(SettledLimits commandLine, std::optional<int> historyYear, int highestUpper) {
    SettledLimits limits = commandLine;
    if (!historyYear) return limits;
    // An Upper Year Limit given on the command line holds.
    const int widened = std::min(*historyYear + HistoryHorizonYears, highestUpper);
    if (limits.upperSource != LimitSource::CommandLine && widened > limits.upper) {
        limits.upper = widened;
        limits.upperSource = LimitSource::History;
    }
    // Not above the upper limit: the history alone never makes every year bad.
    const int raised = std::min(*historyYear, limits.upper);
    if (raised > limits.lower) {
        limits.lower = raised;
        limits.lowerSource = LimitSource::History;
    }
    return limits;
}

bool historyTakes(std::optional<CivilDate> stored, CivilDate date, HistoryEvent event) {
    if (!stored) return true;
    if (event == HistoryEvent::PersonsCorrection) return !(date == *stored);
    return order(date) > order(*stored);
}

}  // namespace calward
