/*
 * Sorts argv into calward's own double-dash options and the rest, which becomes the command tail.
 * A table gives each own option its name, the form of its value and a function that stores the
 * value in the result. The reader walks argv once, looks names up in that table and gathers faults
 * as lines of text. Only after the last argument does it decide what the faults mean: notes beside
 * a usable result with --boot, otherwise a single usage error with the option values cleared.
 */
#include "platform/linux/program_arguments.hpp"

#include <array>
#include <string_view>

namespace calward::platform {
namespace {

// Outside input is echoed only as printable ASCII, so it cannot steer the terminal.
std::string printable(std::string_view text) {
    std::string out;
    for (char c : text) out.push_back(c >= 0x20 && c < 0x7F ? c : '?');
    return out;
}

// False when the value is malformed.
using TakeValue = bool (*)(std::string_view value, ProgramArguments& result);

// A flag takes no value.
bool takeBoot(std::string_view, ProgramArguments& result) {
    result.boot = true;
    return true;
}

bool takeEveryConsole(std::string_view, ProgramArguments& result) {
    result.everyConsole = true;
    return true;
}

bool takeSimulatedDate(std::string_view value, ProgramArguments& result) {
    // A malformed value leaves the field empty, which is also how the failure is reported.
    result.simulated = parseSimulatedStart(value);
    return result.simulated.has_value();
}

// Whole seconds, digits only: a sign, a fraction or a unit is a usage error, not a guess.
bool takeAlarmTimeout(std::string_view value, ProgramArguments& result) {
    // Six characters at most keep the sum below within an int. Leading zeros count, so "0000060"
    // is refused although it means 60.
    if (value.empty() || value.size() > 6) return false;
    int seconds = 0;
    for (char c : value) {
        if (c < '0' || c > '9') return false;
        seconds = seconds * 10 + (c - '0');
    }
    result.alarmTimeoutSeconds = seconds;
    return true;
}

bool takeSimulatedHardwareClock(std::string_view value, ProgramArguments& result) {
    result.simulatedHardware = parseSimulatedStart(value);
    return result.simulatedHardware.has_value();
}

// Any path: what it names is judged when it is read, never here.
bool takeHistoryPath(std::string_view value, ProgramArguments& result) {
    result.historyPath = std::string(value);
    return true;
}

// One row of the option table. The parsing loop knows an option through its row alone, so a new
// one needs a row and a take function, plus its lines in the usage text.
struct OwnOption {
    std::string_view name;
    std::string_view expected;  // the value's form, for the usage message; empty for a flag
    TakeValue take;
    bool flag() const { return expected.empty(); }
};

// A row's position is also its index in the reader's record of options already given.
constexpr std::array OwnOptions{
    OwnOption{"--simulate-date", "YYYY-MM-DD or YYYY-MM-DDTHH:MM", takeSimulatedDate},
    OwnOption{"--alarm-timeout", "whole seconds, 0 to 999999", takeAlarmTimeout},
    OwnOption{"--simulate-rtc-date", "YYYY-MM-DD or YYYY-MM-DDTHH:MM", takeSimulatedHardwareClock},
    OwnOption{"--boot", "", takeBoot},
    OwnOption{"--every-console", "", takeEveryConsole},
    OwnOption{"--history", "the path of a file", takeHistoryPath},
};

// Names must match in full, with no abbreviations. The pointer leads into OwnOptions itself, which
// the reader needs to work out the row's index.
const OwnOption* findOwnOption(std::string_view name) {
    for (const OwnOption& option : OwnOptions) {
        if (option.name == name) return &option;
    }
    return nullptr;
}

}  // namespace

// The value forms and ranges are written out here separately from OwnOptions and the take
// functions, so a change to one needs the other.
std::string usageText() {
    return "Usage: calward [--simulate-date=YYYY-MM-DD[THH:MM]] [--simulate-rtc-date=YYYY-MM-DD[THH:MM]]\n"
           "               [--alarm-timeout=SECONDS] [--history=FILE] [--boot [--every-console]]\n"
           "               [/? | /P | /D] [/L:YYYY] [/U:YYYY]\n"
           "Checks that the year of the clock lies within the Lower and Upper Year Limits\n"
           "(1999 and 2030 unless moved) and offers to correct the date when it does not.\n"
           "\n"
           "  /?       show the program information page by page, then check the date\n"
           "  /P       write the program information to standard output (calward /P > file)\n"
           "  /D       demonstrate the alarm and the correction screen whatever the date\n"
           "  /L:YYYY  move the Lower Year Limit up (2000 to 2078)\n"
           "  /U:YYYY  move the Upper Year Limit (from the Lower Year Limit to 2078)\n"
           "  --simulate-date=YYYY-MM-DD[THH:MM]\n"
           "           run against a simulated clock that starts there; setting the date or\n"
           "           the time then never touches the machine\n"
           "  --alarm-timeout=SECONDS\n"
           "           end as Escape does (exit 1) when no key answers the date alarm within\n"
           "           SECONDS (0: do not wait); by default the alarm waits for its key\n"
           "  --simulate-rtc-date=YYYY-MM-DD[THH:MM]\n"
           "           give the simulated machine a hardware clock that starts there: it is\n"
           "           the clock judged, and a correction sets both (the system clock starts\n"
           "           at --simulate-date, or at the real date and time)\n"
           "  --boot   run as the boot's guard (the units and the init script pass it): on a\n"
           "           bad date a boot splash is told to quit and systemd's status lines are\n"
           "           held until calward ends; a fault in calward's own options is told in one\n"
           "           line and the clock judged all the same\n"
           "  --every-console\n"
           "           a bad date raises the alarm on every console the kernel writes to (a\n"
           "           server's screen and its serial line), all served by this calward:\n"
           "           the first console answered takes the correction, the others tell\n"
           "           where it is\n"
           "  --history=FILE\n"
           "           keep the machine's history in FILE: the last date found good or set.\n"
           "           The Lower Year Limit becomes at least its year, the Upper at least its\n"
           "           year + 15 (at most 2078) unless /U: is given; a date typed at the\n"
           "           correction screen is still held only to the limits without it. Written\n"
           "           after a good date or a correction, never by a rehearsal or /D\n"
           "  --help   show this text;  --version  show the version\n"
           "Options that take a value also take it as the next argument (--simulate-date 1980-01-01);\n"
           "each may be given once.\n"
           "\n"
           "Exit codes: 0 the date is good in the end (or /P);\n"
           "            1 the program ends with the date outside the limits, or Escape at the alarm;\n"
           "            2 invalid use of calward's own options.\n"
           "See calward(1).\n";
}

std::string versionText(std::string_view version) { return "calward " + std::string(version) + "\n"; }

ProgramArguments readProgramArguments(int argc, const char* const* argv) {
    ProgramArguments result;
    std::array<bool, OwnOptions.size()> given{};
    // Every fault is noted; without --boot only the first is told, and a run with any fault
    // never starts, so no rehearsal can fall back to the real clock.
    std::string faults;
    // Each message ends in a newline, which the cut to the first fault relies on.
    auto refuse = [&faults](std::string message) { faults += "calward: " + std::move(message) + "\n"; };
    // Cleared by the first argument that goes to the tail, not by our own options: "--boot --help"
    // still shows the help, while in "/P --help" the word joins the tail.
    bool first = true;
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        if (first && (argument == "--help" || argument == "--version")) {
            result.help = argument == "--help";
            result.version = argument == "--version";
            // Leaves at once, dropping faults noted so far and ignoring the arguments after it.
            return result;
        }
        const bool longOption = argument.substr(0, 2) == "--" && argument != "--help" && argument != "--version";
        if (!longOption) {
            first = false;
            // "/P" and "/L:2000" become "/P /L:2000", with no leading blank.
            if (!result.commandTail.empty()) result.commandTail.push_back(' ');
            result.commandTail.append(argument);
            continue;
        }

        const std::size_t equals = argument.find('=');
        // Without an equals sign the position is npos, and substr then yields the whole argument.
        const std::string_view name = argument.substr(0, equals);
        const OwnOption* option = findOwnOption(name);
        if (option == nullptr) {
            // A misspelt option of ours must not pass as an ignored argument.
            refuse("unknown option '" + printable(name) + "' (calward --help lists the options)");
            continue;
        }
        // The distance from the table's start is the row number: --boot, the fourth row, uses
        // given[3].
        auto& seen = given[static_cast<std::size_t>(option - OwnOptions.data())];
        // A repeat is noted but still processed, so with --boot "--history=a --history=b" leaves b
        // in force.
        if (seen) refuse("option '" + std::string(option->name) + "' given more than once");
        seen = true;
        if (option->flag()) {
            // The flag is set all the same: "--boot=1" is a fault, yet it turns on boot mode and
            // so is told as a note.
            if (equals != std::string_view::npos) refuse("option '" + std::string(option->name) + "' takes no value");
            option->take({}, result);
            continue;
        }

        std::string_view value;
        if (equals != std::string_view::npos) {
            value = argument.substr(equals + 1);
        } else if (i + 1 < argc) {
            // The next argument is taken whatever it looks like: "--history --boot" names a file
            // "--boot" and sets no flag. The increment keeps the loop from reading it again.
            value = argv[++i];  // the separate form, as GNU options take it
        }
        // Covers "--history=", an empty next argument and an option at the very end.
        if (value.empty()) {
            refuse("option '" + std::string(option->name) + "' needs a value (" + std::string(option->expected) + ")");
        } else if (!option->take(value, result)) {
            refuse("invalid " + std::string(option->name) + " value '" + printable(value) + "' (expected " +
                   std::string(option->expected) + ")");
        }
    }
    if (faults.empty()) return result;
    // Tested after the loop, so --boot counts wherever it stood, even behind the faulty option.
    if (result.boot) {
        // At boot a slip in the settings must not leave the machine unguarded: what could be
        // read holds, the rest is told.
        result.bootNotes = std::move(faults);
        return result;
    }
    // Keeps the first line with its newline.
    result.usageError = faults.substr(0, faults.find('\n') + 1);
    // Values read before or after the fault are withdrawn, so a refused run carries no half-read
    // simulation, timeout or history path.
    result.simulated.reset();
    result.alarmTimeoutSeconds.reset();
    result.simulatedHardware.reset();
    result.historyPath.reset();
    return result;
}

}  // namespace calward::platform
