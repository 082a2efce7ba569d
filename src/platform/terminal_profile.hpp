// What the terminal in front of us can show: its colour model, whether it takes UTF-8 and
// whether it can move its cursor, decided from the environment without terminfo (which a boot
// may not have); CALWARD_TERMINAL forces the colour model.
#pragma once

#include <string_view>

namespace calward::platform {

enum class ColourModel {
    Truecolor,     // xterm-like with 24-bit colour: the exact VGA palette
    Ansi16,        // xterm-like: SGR 30-37/90-97 and 40-47/100-107
    LinuxConsole,  // 8 colours; bright foreground as bold, bright background as blink
    Vt100,         // no colour: reverse, bold and blink only
};

struct TerminalProfile {
    ColourModel colours = ColourModel::Ansi16;
    // Glyphs as UTF-8; otherwise ASCII with DEC line drawing for the boxes.
    bool utf8 = true;
    // The terminal can move its cursor (TERM=dumb cannot): needed for any screen and for colour.
    bool cursorAddressing = true;
    friend bool operator==(const TerminalProfile&, const TerminalProfile&) = default;
};

struct ProfileEnvironment {
    std::string_view forced;     // CALWARD_TERMINAL
    std::string_view term;       // TERM
    std::string_view colorTerm;  // COLORTERM
    std::string_view locale;     // the first set of LC_ALL, LC_CTYPE, LANG
    bool linuxConsole = false;   // the terminal device is a Linux virtual console
};

TerminalProfile detectProfile(const ProfileEnvironment& environment);

// "truecolor", "16", "linux" or "vt100" (any case); false for anything else.
bool parseForcedProfile(std::string_view value, ColourModel& model);

}  // namespace calward::platform
