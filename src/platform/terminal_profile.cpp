#include "platform/terminal_profile.hpp"

#include <string>

#include "platform/locale_codeset.hpp"
#include "platform/terminal_identity.hpp"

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

// The model number of a DEC VT entry ("vt" and a number, with or without a suffix such as "-w"
// or "-8bit"), or 0. From the VT220 on they have its controls (vt220, vt320, vt420, vt510, vt525).
int vtModel(std::string_view term) {
    if (!startsWith(term, "vt")) return 0;
    int number = 0;
    std::size_t i = 2;
    for (; i < term.size() && term[i] >= '0' && term[i] <= '9' && number < 1000; ++i)
        number = number * 10 + (term[i] - '0');
    return number;
}

// Whether the terminal has the VT220's controls. The monochrome entries of families that
// have them (linux-m, xterm-mono, rxvt-m) keep them; DEC models from the VT220 on have them.
bool vt220Controls(std::string_view term, bool linuxConsole) {
    if (term.empty()) return linuxConsole;
    if (withoutCursorAddressing(term)) return false;
    if (startsWith(term, "vt") && term.size() > 2 && term[2] >= '0' && term[2] <= '9') return vtModel(term) >= 200;
    return true;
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

bool parseForcedProfile(std::string_view value, TerminalProfile& profile) {
    std::string name = lowerCase(value);
    ColourModel model = ColourModel::Vt100;
    if (name == "truecolor") {
        model = ColourModel::Truecolor;
    } else if (name == "16") {
        model = ColourModel::Ansi16;
    } else if (name == "linux") {
        model = ColourModel::LinuxConsole;
    } else if (name != "vt100" && name != "vt220") {
        return false;
    }
    profile.colours = model;
    profile.vt220 = name != "vt100";
    return true;
}

bool identityWorthAsking(const ProfileEnvironment& environment) {
    TerminalProfile forced;
    if (parseForcedProfile(environment.forced, forced)) return false;
    const std::string term = lowerCase(environment.term);
    // A multiplexer answers for itself, and what it passes on is its own business.
    if (environment.insideTmux || environment.insideGnuScreen) return false;
    return (term == "xterm" || term == "xterm-256color") && !environment.xtermVersion.empty();
}

TerminalProfile detectProfile(const ProfileEnvironment& environment) {
    TerminalProfile profile;
    // A forced model says what the terminal is, cursor addressing included.
    if (!parseForcedProfile(environment.forced, profile)) {
        const std::string term = lowerCase(environment.term);
        profile.colours = modelForTerm(term, environment.colorTerm, environment.linuxConsole);
        profile.cursorAddressing = !withoutCursorAddressing(term);
        profile.vt220 = vt220Controls(term, environment.linuxConsole);
        profile.erasesInBackground = !startsWith(term, "screen") && !environment.insideGnuScreen;
        profile.repeatsCharacters = identityWorthAsking(environment) && isXtermItself(environment.identity);
        profile.lineDrawingInUtf8 = profile.repeatsCharacters;
    }
    profile.utf8 = localeIsUtf8(environment.locale);
    return profile;
}

}  // namespace calward::platform
