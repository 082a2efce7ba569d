// What the terminal in front of us can show: its colour model, whether it takes UTF-8 and
// whether it can move its cursor, decided from the environment without terminfo (which a boot
// may not have); CALWARD_TERMINAL forces the model.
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
    // The VT220's controls beyond the VT100's: ECH (CSI n X) and SGR 22/24/25/27, which switch
    // one attribute off. Every xterm-like and Linux console has them; a VT100, its kin (vt52,
    // vt1xx) and a terminal we know nothing of do not.
    bool vt220 = true;
    // Erases (ED, EL, ECH) fill with the pen's background colour: the whole draws clear to black
    // by it, and blanks of the screen are left to it. GNU screen erases in the default colours
    // unless told otherwise (defbce), whatever TERM it gives its windows: there the blanks are
    // written.
    bool erasesInBackground = true;
    // REP (CSI n b) repeats the glyph just written. Many terminals call themselves xterm
    // without having it, and a missing REP would break every box line: it is taken only from
    // xterm itself, known by its own answer to XTVERSION.
    bool repeatsCharacters = false;
    // In UTF-8 the DEC line-drawing set (ESC ( 0) still gives the single-line box pieces in one
    // byte each. xterm keeps the set in UTF-8; many terminals ignore designations there, as
    // UTF-8 advises (the Linux console, pyte), among them whatever emulates a VT on a serial
    // line, and tmux keeps the set but not for every character: it is taken only from xterm
    // itself.
    bool lineDrawingInUtf8 = false;
    friend bool operator==(const TerminalProfile&, const TerminalProfile&) = default;
};

struct ProfileEnvironment {
    std::string_view forced;        // CALWARD_TERMINAL
    std::string_view term;          // TERM
    std::string_view colorTerm;     // COLORTERM
    std::string_view locale;        // the first set of LC_ALL, LC_CTYPE, LANG
    bool linuxConsole = false;      // the terminal device is a Linux virtual console
    // XTERM_VERSION: set by xterm, and inherited by everything started from it, a tmux or GNU
    // screen server and the terminals started from its shell among them.
    std::string_view xtermVersion = {};
    bool insideTmux = false;           // TMUX set
    bool insideGnuScreen = false;      // STY set
    std::string_view identity = {};    // the terminal's answer to XTVERSION, when it was asked
};

TerminalProfile detectProfile(const ProfileEnvironment& environment);

// Whether the terminal's identity is worth asking for: where the environment says it may be
// xterm itself (TERM xterm or xterm-256color, XTERM_VERSION set, no multiplexer between), the
// one terminal whose answer changes what is sent.
bool identityWorthAsking(const ProfileEnvironment& environment);

// "truecolor", "16", "linux", "vt100" or "vt220" (any case): sets the colour model and the
// VT220 controls; false for anything else.
bool parseForcedProfile(std::string_view value, TerminalProfile& profile);

}  // namespace calward::platform
