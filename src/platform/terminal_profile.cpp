#include "platform/terminal_profile.hpp"

#include <string>

#include "platform/locale_codeset.hpp"

namespace calward::platform {
namespace {
std::string lowerCase(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) out.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
    return out;
}

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }
bool endsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// Entries that cannot move the cursor: Emacs shells and some serial set-ups say "dumb".
bool withoutCursorAddressing(std::string_view term) {
    constexpr std::string_view Names[] = {"dumb",    "unknown", "emacs", "glasstty", "lpr",
                                          "printer", "tty33",   "tty35", "tty37",    "tty43"};
    for (std::string_view name : Names) {
        if (term == name) return true;
    }
    return startsWith(term, "dumb-");
}

// Monochrome by the naming rule of the entries: a "-m" or "-mono" suffix (linux-m, xterm-mono,
// rxvt-m, and linux-m1, linux-m2 with a digit after it), or a DEC VT model (vt52, vt100, vt220).
bool monochrome(std::string_view term) {
    if (endsWith(term, "-mono")) return true;
    std::size_t dash = term.rfind("-m");
    if (dash != std::string_view::npos) {
        std::string_view after = term.substr(dash + 2);
        if (after.empty() || (after[0] >= '0' && after[0] <= '9')) return true;
    }
    return startsWith(term, "vt") && term.size() > 2 && term[2] >= '0' && term[2] <= '9';
}

ColourModel modelForTerm(std::string_view term, std::string_view colorTerm, bool linuxConsole) {
    // No TERM at all (an initramfs, a bare init): trust the device, else assume the least.
    if (term.empty()) return linuxConsole ? ColourModel::LinuxConsole : ColourModel::Vt100;
    if (monochrome(term) || withoutCursorAddressing(term)) return ColourModel::Vt100;
    bool consoleSize = startsWith(term, "con") && term.size() > 3 && term[3] >= '0' && term[3] <= '9';  // con80x25
    if (startsWith(term, "linux") || consoleSize) return ColourModel::LinuxConsole;
    std::string depth = lowerCase(colorTerm);
    if (depth == "truecolor" || depth == "24bit") return ColourModel::Truecolor;
    return ColourModel::Ansi16;
}
}  // namespace

bool parseForcedProfile(std::string_view value, ColourModel& model) {
    std::string name = lowerCase(value);
    if (name == "truecolor") {
        model = ColourModel::Truecolor;
    } else if (name == "16") {
        model = ColourModel::Ansi16;
    } else if (name == "linux") {
        model = ColourModel::LinuxConsole;
    } else if (name == "vt100") {
        model = ColourModel::Vt100;
    } else {
        return false;
    }
    return true;
}

TerminalProfile detectProfile(const ProfileEnvironment& environment) {
    TerminalProfile profile;
    // A forced model says what the terminal is, cursor addressing included.
    if (!parseForcedProfile(environment.forced, profile.colours)) {
        const std::string term = lowerCase(environment.term);
        profile.colours = modelForTerm(term, environment.colorTerm, environment.linuxConsole);
        profile.cursorAddressing = !withoutCursorAddressing(term);
    }
    profile.utf8 = localeIsUtf8(environment.locale);
    return profile;
}

}  // namespace calward::platform
