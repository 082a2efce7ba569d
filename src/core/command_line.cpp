/*
 * Cuts the platform's command tail into arguments and looks up the mode switch and the override
 * values in them. Nothing is cached: each lookup by number fetches the tail and splits it afresh,
 * so these functions need no order among themselves. A marker counts wherever it stands inside an
 * argument, not just at its start.
 */
#include "core/command_line.hpp"

#include "core/program_settings.hpp"
#include "platform/platform.hpp"
#include "values/text.hpp"

namespace calward {

std::vector<std::string> splitCommandTail(std::string_view tail) {
    std::vector<std::string> arguments;
    std::string current;
    bool inArgument = false;
    bool quoted = false;
    for (char c : tail) {
        if (quoted) {
            if (c == '"') {
                quoted = false;
            } else {
                current.push_back(c);
            }
        } else if (c == '"') {
            // A quote opens an argument even when nothing is inside it, so "" yields an empty
            // argument and still takes up a number. In mid-word it joins: a"b c"d becomes ab cd.
            quoted = true;
            inArgument = true;
        } else if (c == ' ' || c == ',') {
            if (inArgument) arguments.push_back(current);
            current.clear();
            inArgument = false;
        } else {
            current.push_back(c);
            inArgument = true;
        }
    }
    if (inArgument) arguments.push_back(current);
    return arguments;
}

std::string commandArgument(int n) {
    std::vector<std::string> arguments = splitCommandTail(platform::system().commandTail());
    if (n < 1 || static_cast<std::size_t>(n) > arguments.size()) return {};
    return arguments[static_cast<std::size_t>(n - 1)];
}

namespace {
bool contains(std::string_view argument, std::string_view marker) { return findText(marker, argument, 1, 1) > 0; }
}  // namespace

bool isFourDigitYear(std::string_view value) {
    if (value.size() != 4) return false;
    for (char c : value) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

void ReadModeSwitch() {
    std::string first = commandArgument(1);
    if (contains(first, "/?")) {
        ProgramSettings.InfoMode = 1;
    } else if (contains(first, "/P") || contains(first, "/p")) {
        ProgramSettings.PrintMode = 1;
    } else if (contains(first, "/D") || contains(first, "/d")) {
        ProgramSettings.DemoMode = 1;
    }
}

OverrideValue findOverrideValue(std::string_view upperMarker, std::string_view lowerMarker) {
    OverrideValue found;
    for (int n = 1; n <= 4; ++n) {
        std::string argument = commandArgument(n);
        if (contains(argument, upperMarker) || contains(argument, lowerMarker)) {
            found.argPosition = static_cast<std::uint8_t>(n);
            int position = findText(upperMarker, argument, 1, 1);
            if (position == 0) position = findText(lowerMarker, argument, 1, 1);
            // The 3 is the length of the marker, so callers must pass markers of three characters.
            // For /L:2005 the marker is found at 1, the value starts at 4 and the cut gives 2005.
            found.valueStart = position + 3;
            found.value = substring(argument, found.valueStart, 4);
            // The first argument with the marker wins; a later one is not looked at.
            break;
        }
    }
    return found;
}

}  // namespace calward
