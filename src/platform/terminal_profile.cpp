#include "platform/terminal_profile.hpp"

#include <linux/kd.h>
#include <sys/ioctl.h>

#include <cstdlib>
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

std::string_view environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string_view() : std::string_view(value);
}

ColourModel modelForTerm(std::string_view termName, std::string_view colorTerm, bool linuxConsole) {
    std::string term = lowerCase(termName);
    bool consoleSize = startsWith(term, "con") && term.size() > 3 && term[3] >= '0' && term[3] <= '9';  // con80x25
    if (startsWith(term, "linux") || consoleSize) return ColourModel::LinuxConsole;
    // No TERM at all (an initramfs, a bare init): trust the device, else assume the least.
    if (term.empty()) return linuxConsole ? ColourModel::LinuxConsole : ColourModel::Vt100;
    if (startsWith(term, "vt") || term == "dumb" || endsWith(term, "-m") || endsWith(term, "-mono")) {
        return ColourModel::Vt100;
    }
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

bool localeIsUtf8(std::string_view locale) { return codesetOfLocale(locale) == Codeset::Utf8; }

TerminalProfile detectProfile(const ProfileEnvironment& environment) {
    TerminalProfile profile;
    if (!parseForcedProfile(environment.forced, profile.colours)) {
        profile.colours = modelForTerm(environment.term, environment.colorTerm, environment.linuxConsole);
    }
    profile.utf8 = localeIsUtf8(environment.locale);
    return profile;
}

ProfileEnvironment currentProfileEnvironment(int terminalFd) {
    ProfileEnvironment environment;
    environment.forced = environmentValue("CALWARD_TERMINAL");
    environment.term = environmentValue("TERM");
    environment.colorTerm = environmentValue("COLORTERM");
    environment.locale = currentLocale();
    char keyboardType = 0;
    environment.linuxConsole = terminalFd >= 0 && ::ioctl(terminalFd, KDGKBTYPE, &keyboardType) == 0;
    return environment;
}

}  // namespace calward::platform
