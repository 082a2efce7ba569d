// Any command tail, through the splitting, the mode switch and both year-limit judgements.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/command_line.hpp"
#include "core/main_locals.hpp"
#include "core/program_settings.hpp"
#include "core/year_limits.hpp"
#include "fuzz_check.hpp"
#include "support/simulated_platform.hpp"
#include "values/text.hpp"

namespace {

using namespace calward;

// These two must agree with what splitCommandTail treats as separators outside quotes.
bool separator(char c) { return c == ' ' || c == ','; }

// The four characters after the first of the two markers found in arguments 1..4, blank-filled,
// or nothing when none of them carries a marker. Written apart from the program on purpose.
struct Expected {
    // Kept apart from the value, since a marker with nothing behind it gives four blanks, the same
    // as no marker at all.
    bool found = false;
    std::string value;
};
// Both markers must be three characters long, because the value is taken from at + 3. Within one
// argument the upper-case marker wins even when it stands later: "/l:2001/L:2002" gives 2002.
Expected expectedValue(const std::vector<std::string>& arguments, std::string_view upper, std::string_view lower) {
    for (std::size_t n = 0; n < 4 && n < arguments.size(); ++n) {
        const std::string& argument = arguments[n];
        std::size_t at = argument.find(upper);
        if (at == std::string::npos) at = argument.find(lower);
        if (at == std::string::npos) continue;
        // Longer text is cut and shorter text filled: "/L:20015" gives "2001" and "/L:20" gives
        // "20  ". A marker at the very end makes at + 3 the length, where substr still returns an
        // empty string.
        std::string value = argument.substr(at + 3, 4);
        value.resize(4, ' ');
        return {true, value};
    }
    return {false, "    "};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static testing::SimulatedPlatform machine;
    // The platform outlives a single input, so the state left by the previous one must go first,
    // or a failure could not be repeated from its input alone.
    testing::resetProgramState(machine);
    // The year 2026 is used again in the last check on the upper limit; the two must change
    // together.
    machine.setNow(2026, 6, 1);
    machine.tail.assign(reinterpret_cast<const char*>(data), size);

    // Splitting keeps only characters of the tail; without quotes no argument is empty or
    // holds a separator.
    std::vector<std::string> arguments = splitCommandTail(machine.tail);
    std::size_t total = 0;
    for (const std::string& argument : arguments) total += argument.size();
    FUZZ_CHECK(total <= size);
    // Quotes may yield an empty argument or one with separators inside, so these two checks apply
    // only to tails without them.
    if (machine.tail.find('"') == std::string::npos) {
        for (const std::string& argument : arguments) {
            FUZZ_CHECK(!argument.empty());
            for (char c : argument) FUZZ_CHECK(!separator(c));
        }
    }

    ReadModeSwitch();
    int modes = ProgramSettings.PrintMode + ProgramSettings.InfoMode + ProgramSettings.DemoMode;
    FUZZ_CHECK(modes <= 1);
    const std::string first = arguments.empty() ? std::string() : arguments[0];
    // Only the first argument chooses a mode, and information beats print, which beats demo:
    // "/D/P/?" means information, "/d/P" means print.
    const bool info = first.find("/?") != std::string::npos;
    const bool print = !info && (first.find("/P") != std::string::npos || first.find("/p") != std::string::npos);
    const bool demo =
        !info && !print && (first.find("/D") != std::string::npos || first.find("/d") != std::string::npos);
    FUZZ_CHECK(ProgramSettings.InfoMode == (info ? 1 : 0));
    FUZZ_CHECK(ProgramSettings.PrintMode == (print ? 1 : 0));
    FUZZ_CHECK(ProgramSettings.DemoMode == (demo ? 1 : 0));

    MainLocals locals;
    // The lower limit is read first, as an accepted upper one is compared with it below.
    ReadLowerOverride(locals);
    ReadUpperOverride(locals);

    const Expected lower = expectedValue(arguments, "/L:", "/l:");
    const Expected upper = expectedValue(arguments, "/U:", "/u:");
    FUZZ_CHECK((locals.LowerArgPosition != 0) == lower.found);
    FUZZ_CHECK((locals.UpperArgPosition != 0) == upper.found);
    FUZZ_CHECK(locals.LowerArgPosition <= 4 && locals.UpperArgPosition <= 4);
    FUZZ_CHECK(LowerOverrideText.view() == lower.value, "lower [%s]", LowerOverrideText.str().c_str());
    FUZZ_CHECK(UpperOverrideText.view() == upper.value, "upper [%s]", UpperOverrideText.str().c_str());

    using enum OverrideCase;
    const OverrideCase lowerCase = ProgramSettings.LowerOverrideCase;
    const OverrideCase upperCase = ProgramSettings.UpperOverrideCase;
    // A lower limit has no current-year case.
    FUZZ_CHECK(lowerCase <= Unusable, "lower case %d", static_cast<int>(lowerCase));
    // Both range checks rest on the order in which OverrideCase declares its enumerators.
    FUZZ_CHECK(upperCase <= InEffectThisYear, "upper case %d", static_cast<int>(upperCase));
    FUZZ_CHECK(ProgramSettings.LowerYearLimit.view().size() == 4 && ProgramSettings.UpperYearLimit.view().size() == 4);

    // The limit is the value when it was accepted, the default otherwise.
    if (lowerCase == InEffect) {
        FUZZ_CHECK(ProgramSettings.LowerYearLimit.view() == lower.value);
        // Both ends are excluded, so 2000 and 2078 may be accepted while a given 1999 may not; the
        // limit is then the default, 1999 as well.
        FUZZ_CHECK(compareText(lower.value, "1999") > 0 && compareText(lower.value, "2079") < 0);
    } else {
        FUZZ_CHECK(ProgramSettings.LowerYearLimit.view() == "1999");
    }
    // Checked in one direction only: without a marker the case must be None.
    if (!lower.found) FUZZ_CHECK(lowerCase == None);
    if (upperCase == InEffect || upperCase == InEffectThisYear) {
        FUZZ_CHECK(ProgramSettings.UpperYearLimit.view() == upper.value);
        // Equal limits are allowed, so "/L:2010 /U:2010" satisfies this.
        FUZZ_CHECK(compareText(upper.value, ProgramSettings.LowerYearLimit) >= 0);
        FUZZ_CHECK(textToNumber(upper.value) > 0 && textToNumber(upper.value) < 2079);
        // Holds both ways: an accepted 2026 must be reported as this year, and no other year may
        // be.
        FUZZ_CHECK((upperCase == InEffectThisYear) == (textToNumber(upper.value) == 2026));
    } else {
        FUZZ_CHECK(ProgramSettings.UpperYearLimit.view() == "2030");
    }
    if (!upper.found) FUZZ_CHECK(upperCase == None);
    return 0;
}
