/*
 * Sorts the end of a run into a verdict and writes it to the log as one entry: the message, the
 * verdict's fixed id and named fields. A good date without an alarm needs the judgement's fields
 * alone; a run that raised the alarm first gets its verdict, which then decides both the id and
 * the outcome fields. The judgement is what the clock said at the date test, while the date at the
 * end is read from the clock here. The entry must therefore be written after the last setting and
 * while the recorded refusals still stand.
 */
#include "flow/record_entry.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <span>
#include <string>

#include "core/history_rules.hpp"
#include "core/program_settings.hpp"
#include "correction/setting_refusal.hpp"
#include "ui/screen_layer.hpp"
#include "values/system_clock.hpp"

namespace calward {
namespace {

// Generated once; each is the kind's for good.
constexpr std::array<std::string_view, 7> MessageIds{
    "328c155516364cf8b10c5ee7376e8e96",  // GoodDate
    "36fada61a820445cae61567e6e2666b1",  // Corrected
    "5655a6fe003e4068a8adaaa7eaf7d087",  // LeftUncorrected
    "e47b071f62754ccfb4901fcb0b007d9f",  // AlarmTimedOut
    "0d473f83448a4e4c8b65dd5f347a9c0e",  // ClockSetElsewhere
    "34e7078842cc4cf09076a6746085cfc5",  // NoTerminal
    "35738d1344714a7292b3f7aeb4f793c3",  // SettingRefused
};

// At most one of each field an entry has.
constexpr std::size_t MostFields = 14;

// The fields of one entry, their values held here.
class Fields {
public:
    Fields() = default;
    // Each field refers to a string inside this same object. A copy's fields would still refer to
    // the strings of the object it was copied from.
    Fields(const Fields&) = delete;
    Fields& operator=(const Fields&) = delete;
    void add(std::string_view name, std::string value) {
        // A field too many is dropped without a word, so MostFields must grow with any new field.
        // Today addJudgement adds up to 8 and addOutcome names 6 more, which makes 14.
        if (count_ == fields_.size()) return;
        // The value goes to its final slot before the field refers to it. The array never moves
        // its strings, so earlier fields stay valid as more are added.
        values_[count_] = std::move(value);
        fields_[count_] = {name, values_[count_]};
        ++count_;
    }
    // Valid only while this object lives and until the next add().
    std::span<const platform::LogField> view() const { return {fields_.data(), count_}; }

private:
    std::array<platform::LogField, MostFields> fields_{};
    std::array<std::string, MostFields> values_{};
    std::size_t count_ = 0;
};

// Digits of a non-negative number, at least `width` of them.
std::string number(int value, int width = 1) {
    std::array<char, 16> digits{};
    const auto last = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
    const auto count = static_cast<int>(last - digits.data());
    // The max() matters when the number is wider than asked: a negative difference would turn into
    // a huge length. number(7, 2) gives "07" and number(110) gives "110".
    std::string text(static_cast<std::size_t>(std::max(width - count, 0)), '0');
    return text.append(digits.data(), last);
}

// For a text of blanks only, the search gives npos, and npos + 1 wraps to 0, so the result is
// empty.
std::string clipped(std::string_view text) { return std::string(text.substr(0, text.find_last_not_of(' ') + 1)); }

std::string sourceName(LimitSource source) {
    switch (source) {
        case LimitSource::Defaults: return "defaults";
        case LimitSource::CommandLine: return "command-line";
        case LimitSource::History: return "history";
    }
    return {};
}

// The road by which the run ended, finer than its kind.
std::string endName(RunEnd end) {
    switch (end) {
        case RunEnd::Escape: return "escape";
        case RunEnd::TimedOut: return "alarm-timeout";
        case RunEnd::NoTerminal: return "no-terminal";
        case RunEnd::NoScreens: return "no-screens";
        case RunEnd::WindowsLeft: return "windows-warning";
        // One end with two names: whether the input has closed is asked when the entry is written.
        case RunEnd::CorrectionLeft: return inputClosed() ? "terminal-gone" : "correction-screen";
        case RunEnd::DateGoodMeanwhile: return "good-when-answered";
        case RunEnd::ClockSetMeanwhile: return "clock-set-at-alarm";
        case RunEnd::ClockSetAtScreens: return "clock-set-at-correction-screen";
    }
    return {};
}

// What every entry says: the clock judged, its date, the limits and where each came from.
void addJudgement(Fields& fields, const Judgement& judged) {
    const bool hardware = judged.clock == platform::JudgedClock::Hardware;
    fields.add("CALWARD_CLOCK", hardware ? "hardware" : "system");
    fields.add("CALWARD_DATE", isoDate(civilDateOf(judged.date)));
    fields.add("CALWARD_LOWER_LIMIT", clipped(judged.lower.view()));
    fields.add("CALWARD_LOWER_LIMIT_SOURCE", sourceName(judged.lowerSource));
    fields.add("CALWARD_UPPER_LIMIT", clipped(judged.upper.view()));
    fields.add("CALWARD_UPPER_LIMIT_SOURCE", sourceName(judged.upperSource));
    if (judged.history) {
        fields.add("CALWARD_HISTORY_DATE",
                   isoDate(*judged.history));
    }
    // Absent, not "no", on an ordinary run; the history date is likewise left out when there is
    // none.
    if (ProgramSettings.DemoMode == 1) fields.add("CALWARD_DEMONSTRATION", "yes");
}

// A key at this console answered the alarm (no key: nobody; the clock set by somebody else).
bool answeredHere(RunEnd end) {
    return end != RunEnd::TimedOut && end != RunEnd::NoTerminal && end != RunEnd::ClockSetMeanwhile;
}

void addOutcome(Fields& fields, RunEnd end, const Judgement& judged, Verdict verdict) {
    fields.add("CALWARD_END", endName(end));
    const std::string console = platform::round().console();
    // An unnamed console adds no field, not an empty one.
    if (answeredHere(end) && !console.empty()) fields.add("CALWARD_CONSOLE", console);
    if (end == RunEnd::TimedOut)
        fields.add("CALWARD_ALARM_TIMEOUT", number(platform::system().alarmTimeoutSeconds().value_or(0)));
    const platform::CalendarDate now = platform::clock().readDate();
    // Compares the whole date, so that a change of day within the same year counts.
    const bool changed = now.year != judged.date.year || now.month != judged.date.month || now.day != judged.date.day;
    if (verdict == Verdict::Corrected || verdict == Verdict::ClockSetElsewhere ||
        (end == RunEnd::CorrectionLeft && changed)) {
        // Also written for a correction that ended outside the limits: judged 1980-01-01 and left
        // at 1985-05-05, the entry is LeftUncorrected and still names the new date.
        fields.add("CALWARD_DATE_SET", isoDate(civilDateOf(now)));
    }
    // A clock set elsewhere that the hardware clock refused is not kept: the call says why.
    if (verdict == Verdict::SettingRefused || verdict == Verdict::ClockSetElsewhere) {
        // Call and error number are added independently, each only if recorded, so a clock set
        // elsewhere without a fault gets neither.
        const platform::SettingFault& fault = lastRefusalFault();
        if (!fault.call.empty()) fields.add("CALWARD_FAILED_CALL", fault.call);
        if (fault.error != 0) fields.add("CALWARD_ERRNO", number(fault.error));
    }
}

}  // namespace

// The verdict's position is the index, so MessageIds must keep the order of Verdict. A verdict
// inserted in the middle without its id at the same place would shift the ids of those after it.
std::string_view messageIdOf(Verdict verdict) { return MessageIds[static_cast<std::size_t>(verdict)]; }

Verdict verdictOf(RunEnd end, const Judgement& judged) {
    // Comes before the end is looked at: a date that was good from the start stays GoodDate
    // however the run ended.
    if (judged.good) return Verdict::GoodDate;
    switch (end) {
        case RunEnd::TimedOut: return Verdict::AlarmTimedOut;
        case RunEnd::NoTerminal: return Verdict::NoTerminal;
        case RunEnd::DateGoodMeanwhile:
        case RunEnd::ClockSetMeanwhile:
        case RunEnd::ClockSetAtScreens: return Verdict::ClockSetElsewhere;
        case RunEnd::CorrectionLeft:
            // A recorded refusal outweighs the date, even if the year is within the limits by now.
            if (!settingRefusals().empty()) return Verdict::SettingRefused;
            // The year alone decides. With limits 1999-2030, a clock left in 2026 is Corrected and
            // one left in 1985 is LeftUncorrected.
            return yearWithinLimits(platform::clock().readDate().year) ? Verdict::Corrected : Verdict::LeftUncorrected;
        case RunEnd::Escape:
        case RunEnd::NoScreens:
        case RunEnd::WindowsLeft: break;
    }
    return Verdict::LeftUncorrected;
}

void writeGoodDateEntry(const Judgement& judged, std::string_view message) {
    Fields fields;
    addJudgement(fields, judged);
    platform::system().writeLogEntry({.priority = platform::LogPriority::Info,
                                      .message = message,
                                      .messageId = messageIdOf(Verdict::GoodDate),
                                      .fields = fields.view()});
}

void writeRunEntry(RunEnd end, const Judgement& judged, platform::LogPriority priority, std::string_view message) {
    // Worked out once and passed on, so that the id and the outcome fields cannot disagree even if
    // the clock changes in between.
    const Verdict verdict = verdictOf(end, judged);
    Fields fields;
    addJudgement(fields, judged);
    addOutcome(fields, end, judged, verdict);
    platform::system().writeLogEntry(
        {.priority = priority, .message = message, .messageId = messageIdOf(verdict), .fields = fields.view()});
}

}  // namespace calward
