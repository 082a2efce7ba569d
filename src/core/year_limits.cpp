/*
 * Judges the /L: and /U: overrides and settles the year limits they give, before any history is
 * applied. Each value is first stored as the limit, then tested step by step; a failed test puts
 * the default back and records the case. ReadLowerOverride must run before ReadUpperOverride,
 * which measures its value against the lower limit and then notes both limits for the history to
 * start from.
 */
#include "core/year_limits.hpp"

#include "core/command_line.hpp"
#include "core/program_settings.hpp"
#include "values/system_clock.hpp"
#include "values/text.hpp"

namespace calward {

void ReadLowerOverride(MainLocals& locals) {
    OverrideValue found = findOverrideValue("/L:", "/l:");
    locals.LowerArgPosition = found.argPosition;
    locals.ValueStart = found.valueStart;
    // Keeps the four characters as given, even when the limit itself falls back below.
    LowerOverrideText = found.value.view();
    ProgramSettings.LowerYearLimit = found.value.view();

    // Each rejection goes through here, so the limit and its case change together and a refused
    // value never stays behind as the limit.
    auto fallBack = [](OverrideCase overrideCase) {
        ProgramSettings.LowerYearLimit = ProgramSettings.CompileYear.view();
        ProgramSettings.LowerOverrideCase = overrideCase;
    };
    std::string_view value = LowerOverrideText.view();
    if (found.argPosition == 0 || clip(value).empty()) return fallBack(OverrideCase::None);
    const double number = textToNumber(value);
    // Asked before the number is compared, so text that is no number is called Unusable whatever
    // value was read from it.
    if (isNumeric(value) == 0) return fallBack(OverrideCase::Unusable);
    if (number <= 0) return fallBack(OverrideCase::None);
    if (!isFourDigitYear(value)) {
        // "201", "20.5": a typo must not move the limit, nor pass as a year by its text.
        if (number <= textToNumber(ProgramSettings.CompileYear)) return fallBack(OverrideCase::TooLow);
        if (number >= textToNumber(ProgramSettings.AbsoluteUpperYear)) return fallBack(OverrideCase::TooHigh);
        return fallBack(OverrideCase::Unusable);
    }
    // Comparing as text is sound from here on: both sides are four digits, so text order is number
    // order. CompileYear itself is refused: with 1999 and 2079 as the bounds, 2000 to 2078 pass.
    if (compareText(value, ProgramSettings.CompileYear) <= 0) return fallBack(OverrideCase::TooLow);
    if (compareText(value, ProgramSettings.AbsoluteUpperYear) >= 0) return fallBack(OverrideCase::TooHigh);
    ProgramSettings.LowerOverrideCase = OverrideCase::InEffect;
}

namespace {
void judgeUpperOverride(MainLocals& locals) {
    OverrideValue found = findOverrideValue("/U:", "/u:");
    locals.UpperArgPosition = found.argPosition;
    // Overwrites the position ReadLowerOverride left in the same field; the argument positions
    // have a field each.
    locals.ValueStart = found.valueStart;
    UpperOverrideText = found.value.view();
    ProgramSettings.UpperYearLimit = found.value.view();

    auto fallBack = [](OverrideCase overrideCase) {
        ProgramSettings.UpperYearLimit = ProgramSettings.DefaultUpperYear.view();
        ProgramSettings.UpperOverrideCase = overrideCase;
    };
    std::string_view value = UpperOverrideText.view();
    const double number = textToNumber(value);
    // Anything that reads as 0 counts as no override, before isNumeric is asked.
    if (found.argPosition == 0 || number == 0) return fallBack(OverrideCase::None);
    if (isNumeric(value) == 0) return fallBack(OverrideCase::Unusable);
    if (number < 0) return fallBack(OverrideCase::None);
    if (!isFourDigitYear(value)) {
        // "203" would sort above "1999" as text and sound the alarm at every boot.
        if (number < textToNumber(ProgramSettings.LowerYearLimit)) return fallBack(OverrideCase::TooLow);
        if (number >= textToNumber(ProgramSettings.AbsoluteUpperYear)) return fallBack(OverrideCase::TooHigh);
        return fallBack(OverrideCase::Unusable);
    }
    // Equal limits are allowed: /L:2010 with /U:2010 leaves a single good year, while /U:2009 is
    // TooLow and the default upper year returns.
    if (compareText(value, ProgramSettings.LowerYearLimit) < 0) return fallBack(OverrideCase::TooLow);
    if (number >= textToNumber(ProgramSettings.AbsoluteUpperYear)) return fallBack(OverrideCase::TooHigh);
    // Both cases accept the value and count as in effect; the current year is only told apart.
    ProgramSettings.UpperOverrideCase =
        number == yearOf(readSystemDate()) ? OverrideCase::InEffectThisYear : OverrideCase::InEffect;
}

// What the command line and the defaults settled, before any history.
void noteCommandLineLimits() {
    ProgramSettingsRecord& s = ProgramSettings;
    // SettleYearLimits later overwrites the limits in effect, so these copies are what it can
    // start from each time.
    s.CommandLineLowerYearLimit = s.LowerYearLimit.view();
    s.CommandLineUpperYearLimit = s.UpperYearLimit.view();
    s.LowerLimitSource = lowerOverrideInEffect() ? LimitSource::CommandLine : LimitSource::Defaults;
    s.UpperLimitSource = upperOverrideInEffect() ? LimitSource::CommandLine : LimitSource::Defaults;
}
}  // namespace

void ReadUpperOverride(MainLocals& locals) {
    // Must come first: the notes below copy the limit and the case that it settles.
    judgeUpperOverride(locals);
    noteCommandLineLimits();
}

// By the case, not by the limit: the machine's history may raise the limit without an override.
bool lowerOverrideInEffect() { return ProgramSettings.LowerOverrideCase == OverrideCase::InEffect; }

bool upperOverrideInEffect() {
    return ProgramSettings.UpperOverrideCase == OverrideCase::InEffect ||
           ProgramSettings.UpperOverrideCase == OverrideCase::InEffectThisYear;
}

}  // namespace calward
