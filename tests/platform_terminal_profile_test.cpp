#include <gtest/gtest.h>

#include "platform/terminal_profile.hpp"

namespace calward::platform {
namespace {

TEST(TerminalProfile, DetectedFromTheEnvironment) {
    struct Case {
        ProfileEnvironment environment;
        TerminalProfile expected;
    };
    const Case cases[] = {
        // REP and the DEC line drawing in UTF-8 only from xterm itself: XTERM_VERSION, and the
        // terminal's own answer to XTVERSION.
        {{"", "xterm-256color", "truecolor", "C.UTF-8", false, "XTerm(379)", false, false, "XTerm(379)"},
         {ColourModel::Truecolor, true, true, true, true, true, true}},
        {{"", "xterm-256color", "24bit", "en_US.UTF-8", false, "XTerm(379)", false, false, "XTerm(390)"},
         {ColourModel::Truecolor, true, true, true, true, true, true}},
        {{"", "xterm-256color", "", "en_US.utf8", false, "XTerm(379)", false, false, "XTerm(379)"},
         {ColourModel::Ansi16, true, true, true, true, true, true}},
        {{"", "xterm", "", "", false, "XTerm(379)", false, false, "XTerm(379)"},
         {ColourModel::Ansi16, true, true, true, true, true, true}},
        // XTERM_VERSION inherited by another terminal started from xterm: its answer (or none) says so.
        {{"", "xterm-256color", "", "C.UTF-8", false, "XTerm(379)"}, {ColourModel::Ansi16, true, true, true, true}},
        {{"", "xterm-256color", "", "C.UTF-8", false, "XTerm(379)", false, false, "WezTerm 20240203"},
         {ColourModel::Ansi16, true, true, true, true}},
        // Inside a multiplexer, whatever leaked into it: tmux answers as tmux, GNU screen not at
        // all, and neither is xterm. GNU screen also erases in the default colours, whatever TERM.
        {{"", "xterm-256color", "", "C.UTF-8", false, "XTerm(379)", true, false, "XTerm(379)"},
         {ColourModel::Ansi16, true, true, true, true}},
        {{"", "xterm-256color", "", "C.UTF-8", false, "XTerm(379)", false, true, "XTerm(379)"},
         {ColourModel::Ansi16, true, true, true, false}},
        {{"", "xterm", "", "", false, "", false, true}, {ColourModel::Ansi16, true, true, true, false}},
        // A terminal that only calls itself xterm (over ssh xterm's own variable is not passed either).
        {{"", "xterm-256color", "truecolor", "C.UTF-8", false},
         {ColourModel::Truecolor, true, true, true, true, false}},
        {{"", "xterm", "", "", false}, {ColourModel::Ansi16, true, true, true, true, false}},
        {{"", "xterm-color", "", "", false, "XTerm(379)", false, false, "XTerm(379)"}, {ColourModel::Ansi16, true}},
        {{"", "xterm-color", "", "", false}, {ColourModel::Ansi16, true}},
        // GNU screen erases in the default colours.
        {{"", "screen", "", "", false}, {ColourModel::Ansi16, true, true, true, false}},
        {{"", "screen.xterm-256color", "", "", false, "XTerm(379)"}, {ColourModel::Ansi16, true, true, true, false}},
        {{"", "tmux-256color", "", "", false}, {ColourModel::Ansi16, true}},
        {{"", "linux", "truecolor", "", true}, {ColourModel::LinuxConsole, true}},
        {{"", "con80x25", "", "", true}, {ColourModel::LinuxConsole, true}},
        {{"", "contour", "truecolor", "", false}, {ColourModel::Truecolor, true}},
        // A VT model gets no line drawing in UTF-8: what emulates it there may ignore the set.
        {{"", "vt100", "", "C", false}, {ColourModel::Vt100, true, true, false}},
        // The VT220 and later DEC models have its controls; systemd gives serial consoles vt220.
        {{"", "vt220", "", "C.UTF-8", false}, {ColourModel::Vt100, true, true, true}},
        {{"", "vt320-w", "", "", false}, {ColourModel::Vt100, true, true, true}},
        {{"", "vt510", "", "", false}, {ColourModel::Vt100, true, true, true}},
        {{"", "vt102", "", "", false}, {ColourModel::Vt100, true, true, false}},
        {{"", "vt132", "", "", false}, {ColourModel::Vt100, true, true, false}},
        {{"", "vt220", "", "de_DE.ISO-8859-1", false}, {ColourModel::Vt100, false}},
        {{"", "xterm-mono", "", "", false}, {ColourModel::Vt100, true}},
        // Monochrome entries by name, whatever the device or COLORTERM say.
        {{"", "linux-m", "", "", true}, {ColourModel::Vt100, true}},
        {{"", "linux-m1", "truecolor", "", true}, {ColourModel::Vt100, true}},
        {{"", "rxvt-m", "", "", false}, {ColourModel::Vt100, true}},
        {{"", "vt52", "", "", false}, {ColourModel::Vt100, true, true, false}},
        // Not monochrome: a VTE name and an entry with an "m" word after the dash.
        {{"", "vte-256color", "", "", false}, {ColourModel::Ansi16, true}},
        {{"", "xterm-mlterm", "", "", false}, {ColourModel::Ansi16, true}},
        // No cursor addressing: no screens and no colour.
        {{"", "dumb", "", "", false}, {ColourModel::Vt100, true, false, false}},
        {{"", "DUMB", "", "en_US.ISO-8859-1", false}, {ColourModel::Vt100, false, false, false}},
        {{"", "emacs", "", "", false}, {ColourModel::Vt100, true, false, false}},
        {{"", "unknown", "", "", true}, {ColourModel::Vt100, true, false, false}},
        {{"", "dumb-emacs-ansi", "", "", false}, {ColourModel::Vt100, true, false, false}},
        {{"16", "dumb", "", "", false}, {ColourModel::Ansi16, true, true}},  // forced: the user says what it is
        // No TERM at all: the device decides.
        {{"", "", "", "", true}, {ColourModel::LinuxConsole, true}},
        {{"", "", "", "", false}, {ColourModel::Vt100, true, true, false}},
        // Forced, whatever TERM says; an unknown value is ignored.
        {{"vt100", "xterm-256color", "truecolor", "", false}, {ColourModel::Vt100, true, true, false}},
        {{"VT220", "xterm-256color", "", "", false}, {ColourModel::Vt100, true, true, true}},
        {{"vt220", "vt100", "", "", false}, {ColourModel::Vt100, true, true, true}},
        {{"16", "vt100", "", "", false}, {ColourModel::Ansi16, true, true, true}},
        {{"LINUX", "xterm", "", "", false}, {ColourModel::LinuxConsole, true}},
        {{"16", "xterm", "truecolor", "", false}, {ColourModel::Ansi16, true}},
        {{"truecolor", "linux", "", "", true}, {ColourModel::Truecolor, true}},
        {{"256", "xterm", "truecolor", "", false}, {ColourModel::Truecolor, true, true, true, true, false}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(detectProfile(c.environment), c.expected)
            << "forced=" << c.environment.forced << " TERM=" << c.environment.term
            << " COLORTERM=" << c.environment.colorTerm << " locale=" << c.environment.locale;
    }
}

// The terminal is asked who it is only where its answer could change what is sent.
TEST(TerminalProfile, IdentityIsAskedOnlyWhereXtermItselfMayBeThere) {
    struct Case {
        ProfileEnvironment environment;
        bool asked;
    };
    const Case cases[] = {
        {{"", "xterm-256color", "", "C.UTF-8", false, "XTerm(379)"}, true},
        {{"", "XTERM", "", "", false, "XTerm(379)"}, true},
        {{"", "xterm-256color", "", "C.UTF-8", false}, false},  // no XTERM_VERSION: never xterm's REP
        {{"", "xterm-color", "", "", false, "XTerm(379)"}, false},
        {{"", "xterm-256color", "", "", false, "XTerm(379)", true}, false},        // tmux
        {{"", "xterm-256color", "", "", false, "XTerm(379)", false, true}, false},  // GNU screen
        {{"16", "xterm", "", "", false, "XTerm(379)"}, false},                      // forced
        {{"", "linux", "", "", true, "XTerm(379)"}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(identityWorthAsking(c.environment), c.asked)
            << "forced=" << c.environment.forced << " TERM=" << c.environment.term << " tmux=" << c.environment.insideTmux
            << " screen=" << c.environment.insideGnuScreen;
    }
}

}  // namespace
}  // namespace calward::platform
