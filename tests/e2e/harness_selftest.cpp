// The end-to-end harness proved on small shell programs whose output and input are known.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "e2e/vterm_harness.hpp"

namespace calward::e2e {
namespace {

// Runs `script` under /bin/sh; "$1" holds `argument`, so escape bytes need no shell quoting.
Session shell(const std::string& script, const std::string& argument = {}, SessionOptions options = {}) {
    // Overrides whatever program the caller put in the options; every other option passes through.
    options.program = "/bin/sh";
    // With sh -c the first word after the script becomes $0 and the next $1, so the extra "sh" is
    // needed to land the argument in "$1".
    return Session({"-c", script, "sh", argument}, std::move(options));
}

// Prints "$1" and ends.
Session printing(const std::string& bytes, SessionOptions options = {}) {
    // The '%s' format keeps percent signs and backslashes in the bytes from being interpreted, and
    // no newline is added.
    return shell("printf '%s' \"$1\"", bytes, std::move(options));
}

// Formats bytes the way od -An -v -tx1 prints them once newlines are stripped, a space before each
// pair, so "ab" gives " 61 62". The input tests compare this with what od shows on screen.
std::string hex(std::string_view bytes) {
    std::string out;
    for (char c : bytes) {
        static const char Digits[] = "0123456789abcdef";
        // Where char is signed, a byte from 0x80 up would be negative and index before the digit
        // table; the cast keeps both halves in 0 to 15.
        auto value = static_cast<unsigned char>(c);
        out += ' ';
        out += Digits[value >> 4];
        out += Digits[value & 0xF];
    }
    return out;
}

TEST(HarnessColours, CellsReportPaletteIndicesPcColoursAndAttributes) {
    struct Case {
        const char* sgr;
        int fgIndex, bgIndex;  // palette indices as the terminal holds them (RGB: nearest VGA)
        bool rgb;
        // Background in the high half, foreground in the low one, in PC colour order: SGR 31;44 is
        // ANSI red 1 on blue 4, which become PC 4 on 1, hence 0x14. Blink sets the top bit, as in
        // 0xC7. Reverse is reported by its own flag and leaves 0x70 unswapped.
        int pcAttribute;
        // Differs from the PC attribute in two ways: a bright background loses its top bit (0x9E
        // becomes 0x1E), and bold brightens the foreground (0x17 becomes 0x1F).
        int linuxConsoleAttribute;
        bool blink, bold, reverse;
    };
    const Case cases[] = {
        {"31;44", 1, 4, false, 0x14, 0x14, false, false, false},
        {"93;104", 11, 12, false, 0x9E, 0x1E, false, false, false},                   // bright: SGR 90-97 / 100-107
        {"38;5;226;48;5;19", 226, 19, false, 0x1E, 0x1E, false, false, false},        // 256 colours,
        {"38;2;170;85;0;48;2;0;0;170", 3, 4, true, 0x16, 0x16, false, false, false},  // VGA brown on blue
        {"38;2;255;255;85;48;2;85;85;85", 11, 8, true, 0x8E, 0x0E, false, false, false},
        {"5;37;41", 7, 1, false, 0xC7, 0xC7, true, false, false},
        {"1;37;44", 7, 4, false, 0x17, 0x1F, false, true, false},
        {"7;30;47", 0, 7, false, 0x70, 0x70, false, false, true},
    };
    std::string bytes = "\x1b[2J";
    int row = 1;
    // Each case gets column 1 of its own row, and SGR 0 after the X stops its colours from
    // reaching the next case.
    for (const Case& c : cases) bytes += "\x1b[" + std::to_string(row++) + ";1H\x1b[" + c.sgr + "mX\x1b[0m";
    // Printed last and below the case rows, so once DONE is visible every X has been drawn. It
    // doubles as the sample of default colours checked at the end.
    bytes += "\x1b[20;1HDONE";
    Session s = printing(bytes);
    ASSERT_TRUE(s.waitForText("DONE"));

    row = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sgr);
        Cell cell = s.cell(row++, 1);
        EXPECT_EQ(cell.glyph, U'X');
        EXPECT_EQ(cell.fg.paletteIndex(), c.fgIndex);
        EXPECT_EQ(cell.bg.paletteIndex(), c.bgIndex);
        EXPECT_EQ(cell.fg.isRgb, c.rgb);
        EXPECT_EQ(cell.pcAttribute(), c.pcAttribute);
        EXPECT_EQ(cell.linuxConsoleAttribute(), c.linuxConsoleAttribute);
        EXPECT_EQ(cell.blink, c.blink);
        EXPECT_EQ(cell.bold, c.bold);
        EXPECT_EQ(cell.reverse, c.reverse);
    }
    Cell plain = s.cell(20, 1);  // written after SGR 0: the terminal's defaults
    EXPECT_TRUE(plain.fg.isDefault);
    EXPECT_TRUE(plain.bg.isDefault);
    EXPECT_EQ(plain.pcAttribute(), -1);
}

TEST(HarnessColours, NearestVgaColourMapsTheExactPaletteAndNearbyShades) {
    struct Case {
        // The inexact shades must fall to their closest neighbour: B0,05,02 to red AA,00,00 and
        // 60,50,58 to dark grey 55,55,55.
        std::uint8_t r, g, b;
        int pc;
    };
    const Case cases[] = {
        {0x00, 0x00, 0x00, 0}, {0x00, 0x00, 0xAA, 1},  {0xAA, 0x55, 0x00, 6},  {0xAA, 0xAA, 0xAA, 7},
        {0x55, 0x55, 0x55, 8}, {0xFF, 0x55, 0x55, 12}, {0xFF, 0xFF, 0x55, 14}, {0xFF, 0xFF, 0xFF, 15},
        {0xB0, 0x05, 0x02, 4}, {0xF0, 0xF0, 0xF0, 15}, {0x60, 0x50, 0x58, 8},
    };
    for (const Case& c : cases) {
        // The int conversions make the message show numbers; a std::uint8_t would be streamed as a
        // character.
        EXPECT_EQ(nearestVgaColour(c.r, c.g, c.b), c.pc) << int{c.r} << "," << int{c.g} << "," << int{c.b};
    }
    // ANSI and PC numbering swap the red and blue bits and keep green and brightness: 6 is binary
    // 110 and turns into 011, which is 3, while 12 (1100) becomes 9 (1001).
    EXPECT_EQ(pcColourToAnsi(1), 4);   // blue
    EXPECT_EQ(pcColourToAnsi(6), 3);   // brown is ANSI yellow
    EXPECT_EQ(pcColourToAnsi(12), 9);  // light red
    EXPECT_EQ(ansiColourToPc(11), 14);
}

TEST(HarnessScreen, Utf8GlyphsErasedCellsAndPositions) {
    Session s = printing("\x1b[2J\x1b[2;5H╔══╗\x1b[3;5H║←░║\x1b[5;10H");
    ASSERT_TRUE(s.waitForTextAt(2, 5, "╔══╗"));
    EXPECT_EQ(s.cell(2, 5).glyph, U'╔');
    EXPECT_EQ(s.cell(3, 6).glyph, U'←');
    EXPECT_EQ(s.cell(3, 7).text, "░");
    EXPECT_EQ(s.text(3, 5, 4), "║←░║");
    // Positions count from 1 and in screen cells, not bytes: the corner at column 5 takes three
    // bytes in UTF-8, yet the next glyph is at column 6.
    EXPECT_EQ(s.find("══"), (ScreenPosition{2, 6}));
    EXPECT_EQ(s.find("░║"), (ScreenPosition{3, 7}));
    EXPECT_FALSE(s.find("nowhere"));

    Cell erased = s.cell(25, 80);
    // An erased cell holds no glyph but reads as a space, which keeps row texts aligned to their
    // columns.
    EXPECT_EQ(erased.glyph, U'\0');
    EXPECT_EQ(erased.text, " ");
    EXPECT_EQ(s.rowText(25), std::string(80, ' '));
    EXPECT_EQ(s.rowText(2), std::string(4, ' ') + "╔══╗" + std::string(72, ' '));
    EXPECT_EQ(s.waitForExit(), 0);
    EXPECT_EQ(s.cursor(), (ScreenPosition{5, 10}));
}

TEST(HarnessScreen, AlternateScreenHidesAndRestoresTheMainScreen) {
    // The read holds the script on the alternate screen until Enter comes, so that state can be
    // examined. Leaving mode 1049 also restores the cursor, which is why " BACK" lands right after
    // MAIN.
    Session s = shell("printf 'MAIN'; printf '\\033[?1049h\\033[HALT'; read x; printf '\\033[?1049l BACK'");
    ASSERT_TRUE(s.waitForText("ALT"));
    EXPECT_TRUE(s.altScreenActive());
    EXPECT_FALSE(s.screenContains("MAIN"));
    s.press(Key::Enter);
    ASSERT_TRUE(s.waitForText("MAIN BACK"));
    EXPECT_FALSE(s.altScreenActive());
    EXPECT_FALSE(s.screenContains("ALT"));
    EXPECT_EQ(s.decMode(1049), false);
    EXPECT_EQ(s.waitForExit(), 0);
}

TEST(HarnessScreen, TerminalModesAndBellsAreTracked) {
    // Mode 7 is reset, set and reset again, so the last change must win, and the final reset names
    // two modes in one sequence.
    Session s = printing("\x1b[?25l\x1b[?1000h\x1b[?1006h\x1b[?7l\x1b[?7hx\x1b[?7;1006l\a\aDONE");
    ASSERT_TRUE(s.waitForText("DONE"));
    EXPECT_FALSE(s.cursorVisible());
    EXPECT_TRUE(s.mouseReporting());
    EXPECT_EQ(s.decMode(25), false);
    EXPECT_EQ(s.decMode(1000), true);
    EXPECT_EQ(s.decMode(1006), false);  // reset together with 7 in one sequence
    EXPECT_EQ(s.decMode(7), false);
    // A mode the program never mentioned is reported as unknown, distinct from one it reset.
    EXPECT_EQ(s.decMode(1049), std::nullopt);
    EXPECT_EQ(s.bellCount(), 2);
}

TEST(HarnessScreen, RawOutputIsCapturedByteForByte) {
    // Holds no newline, which the terminal's output processing would turn into CR LF and so break
    // the byte comparison.
    const std::string bytes = "\x1b[1;1H\x1b[38;2;1;2;3mabc\x1b[0m";
    Session s = printing(bytes);
    ASSERT_EQ(s.waitForExit(), 0);
    EXPECT_EQ(s.output(), bytes);
    // The offset counts raw bytes and may fall inside an escape sequence: the first sequence is
    // six bytes long, so 7 starts just after the second one's ESC.
    EXPECT_EQ(s.outputSince(7), bytes.substr(7));
}

TEST(HarnessScreen, FailedWaitReportsTheScreen) {
    Session s = printing("visible text");
    ASSERT_TRUE(s.waitForText("visible"));
    ::testing::AssertionResult result = s.waitForText("never shown", 100ms);
    EXPECT_FALSE(result);
    EXPECT_NE(std::string(result.message()).find("never shown"), std::string::npos);
    EXPECT_NE(std::string(result.message()).find(" 1|visible text"), std::string::npos);
    EXPECT_FALSE(s.waitForTextAt(1, 2, "visible", 50ms));
    // "visible" fills columns 1 to 7 and the space column 8, so "text" starts at 9; the wait
    // before this fails because column 2 is inside the word.
    EXPECT_TRUE(s.waitForTextAt(1, 9, "text"));
    EXPECT_FALSE(s.waitForTextGone("visible", 50ms));
}

TEST(HarnessInput, KeysAndClicksArriveAsXtermBytes) {
    // Everything below, as an xterm sends it.
    const std::string expected = std::string("ab") + "\r" + "\x1b[Z" + "\x1bOP" + "\x1bx" + "\x1b[A" + "\x7f" + "\x1b" +
                                 "z" + "\x1b[<0;7;3M\x1b[<0;7;3m";
    // READY comes after stty, so no key is sent while the line discipline could still echo it,
    // edit with it or turn CR into LF. head ends after exactly the expected number of bytes; one
    // byte too few would leave it waiting and DONE would never appear.
    Session s = shell("stty raw -echo; printf 'READY'; head -c " + std::to_string(expected.size()) +
                      " | od -An -v -tx1 | tr -d '\\n'; printf ' DONE'");
    ASSERT_TRUE(s.waitForText("READY"));
    s.sendKeys("ab");
    s.press(Key::Enter);
    s.press(Key::ShiftTab);
    s.press(Key::F1);
    s.pressAlt('x');
    s.press(Key::Up);
    s.press(Key::Backspace);
    auto before = std::chrono::steady_clock::now();
    s.press(Key::Escape);
    s.sendKeys("z");
    // Without the pause, ESC followed at once by z would be the same bytes as Alt+z, leaving a
    // program no way to tell them apart.
    EXPECT_GE(std::chrono::steady_clock::now() - before, EscapeDelay);
    // Row first here, but column first in the mouse report: row 3, column 7 is sent as 0;7;3, with
    // M for the press and m for the release.
    s.click(3, 7);
    ASSERT_TRUE(s.waitForText("DONE"));
    // The 35 expected bytes take 105 characters in hex, so the text wraps past column 80 and the
    // rows must be joined before searching.
    std::string shown = s.rowText(1) + s.rowText(2) + s.rowText(3);
    EXPECT_NE(shown.find("READY" + hex(expected) + " DONE"), std::string::npos) << s.screenDump();
}

TEST(HarnessInput, TerminalAnswersTheProgramsQueries) {
    // A cursor position report, as a program asking for the terminal's size would read it.
    Session s = shell("stty raw -echo; printf '\\033[3;5H\\033[6n'; head -c 6 | od -An -v -tx1 | tr -d '\\n'");
    // The reply ESC [ 3 ; 5 R is six bytes, matching head -c 6. It reaches the shell as input, as
    // typed keys do.
    ASSERT_TRUE(s.waitForText(hex("\x1b[3;5R")));
}

TEST(HarnessInput, NamedKeysHaveTheirXtermBytes) {
    struct Case {
        Key key;
        std::string_view bytes;
    };
    const Case cases[] = {
        {Key::Tab, "\t"},      {Key::Delete, "\x1b[3~"},         {Key::Home, "\x1b[H"}, {Key::End, "\x1b[F"},
        {Key::Left, "\x1b[D"}, {Key::Right, "\x1b[C"},           {Key::Down, "\x1b[B"}, {Key::F10, "\x1b[21~"},
        {Key::CtrlC, "\x03"},  {Key::F1LinuxConsole, "\x1b[[A"},
    };
    for (const Case& c : cases) EXPECT_EQ(keyBytes(c.key), c.bytes) << hex(c.bytes);
}

TEST(HarnessProcess, EnvironmentIsCleanAndTakesOverrides) {
    struct Case {
        // A value of std::nullopt removes the variable, as LANG shows in the second case.
        std::map<std::string, std::optional<std::string>> env;
        // The script expands each name as ${NAME--}, which gives "-" for an unset variable, so "-"
        // here means the program did not receive it.
        const char* expected;
    };
    const Case cases[] = {
        {{}, "xterm-256color|C.UTF-8|-|-|-|-|-|"},
        {{{"COLORTERM", "truecolor"},
          {"windir", "C:\\WINDOWS"},
          {"CALWARD_TERMINAL", "linux"},
          {"LANG", std::nullopt},
          {"TERM", "linux"}},
         "linux|-|-|-|truecolor|C:\\WINDOWS|linux|"},
    };
    // A terminal size in this process's environment must not reach the program.
    ::setenv("LINES", "40", 1);
    ::setenv("COLUMNS", "132", 1);
    for (const Case& c : cases) {
        SessionOptions options;
        options.env = c.env;
        options.captureStdout = true;
        Session s = shell(
            "printf '%s|' \"${TERM--}\" \"${LANG--}\" \"${LINES--}\" \"${COLUMNS--}\" \"${COLORTERM--}\""
            " \"${windir--}\" \"${CALWARD_TERMINAL--}\"",
            {}, options);
        EXPECT_EQ(s.waitForExit(), 0) << s.screenDump();
        EXPECT_EQ(s.standardOutput(), c.expected);
    }
    ::unsetenv("LINES");
    ::unsetenv("COLUMNS");
}

TEST(HarnessProcess, TerminalIs25By80UnlessAskedOtherwise) {
    Session standard = shell("stty size");
    EXPECT_TRUE(standard.waitForTextAt(1, 1, "25 80"));
    EXPECT_EQ(standard.rows(), 25);
    EXPECT_EQ(standard.cols(), 80);

    SessionOptions options;
    options.rows = 30;
    options.cols = 100;
    Session larger = shell("stty size", {}, options);
    EXPECT_TRUE(larger.waitForTextAt(1, 1, "30 100"));
    EXPECT_EQ(larger.rowText(30).size(), 100U);
}

TEST(HarnessProcess, StandardOutputCanGoToAFileWhileTheScreenUsesTheTty) {
    SessionOptions options;
    options.captureStdout = true;
    // Standard error still goes to the terminal, so " ERROR" follows SCREEN there while FILE does
    // not.
    Session s = shell("printf SCREEN >/dev/tty; printf FILE; printf ' ERROR' >&2", {}, options);
    ASSERT_EQ(s.waitForExit(), 0);
    EXPECT_TRUE(s.waitForText("SCREEN ERROR"));
    EXPECT_FALSE(s.screenContains("FILE"));
    EXPECT_EQ(s.standardOutput(), "FILE");

    // Clears captureStdout, so the second run tests the named path by itself.
    options = {};
    // The process id keeps test processes running side by side from writing the same file.
    options.stdoutPath = ::testing::TempDir() + "harness_stdout_" + std::to_string(::getpid()) + ".txt";
    options.captureStderr = true;
    Session named = shell("printf OUT; printf ERR >&2", {}, options);
    ASSERT_EQ(named.waitForExit(), 0);
    EXPECT_EQ(named.standardOutput(), "OUT");
    EXPECT_EQ(named.standardError(), "ERR");
    std::remove(options.stdoutPath.c_str());
}

TEST(HarnessProcess, WithoutATerminalThereIsNoTtyAndInputIsAtEnd) {
    SessionOptions options;
    options.noTerminal = true;
    // The subshell confines a failed exec redirection, which would otherwise end the script. cat
    // returns only at end of input, so reaching "end" shows that nothing holds standard input
    // open.
    Session s =
        shell("if (exec 3</dev/tty) 2>/dev/null; then echo tty; else echo no tty; fi; cat; echo end; echo err >&2", {},
              options);
    ASSERT_EQ(s.waitForExit(), 0);
    EXPECT_EQ(s.standardOutput(), "no tty\nend\n");
    EXPECT_EQ(s.standardError(), "err\n");
}

TEST(HarnessProcess, ExitCodesAndSignals) {
    Session exits = shell("exit 3");
    EXPECT_EQ(exits.waitForExit(), 3);

    // exec puts sleep in the shell's place, so the signal hits the process being waited for.
    Session sleeper = shell("printf READY; exec sleep 30");
    ASSERT_TRUE(sleeper.waitForText("READY"));
    EXPECT_EQ(sleeper.waitForExit(50ms), -1);  // still running
    EXPECT_TRUE(sleeper.sendSignal(SIGTERM));
    // Death by signal is reported as a shell does it: SIGTERM is 15, giving 143.
    EXPECT_EQ(sleeper.waitForExit(), 128 + SIGTERM);
    EXPECT_FALSE(sleeper.sendSignal(SIGTERM));  // gone: nothing to signal
}

TEST(HarnessProcess, TerminalSettingsCheckSeesWhatTheProgramLeftBehind) {
    Session leaves = shell("stty raw -echo");
    ASSERT_EQ(leaves.waitForExit(), 0);
    ::testing::AssertionResult result = leaves.terminalSettingsRestored();
    EXPECT_FALSE(result);
    std::string changed = termiosDifferences(leaves.termiosAtStart(), leaves.termiosNow());
    for (const char* flag : {"ICANON", "ECHO", "ISIG", "OPOST", "ICRNL"}) {
        // The spaces on both sides force a whole-word match, so ECHO is not found inside a longer
        // name such as ECHOE.
        EXPECT_NE((" " + changed + " ").find(std::string(" ") + flag + " "), std::string::npos) << changed;
    }

    Session restores = shell("saved=$(stty -g); stty raw -echo; stty \"$saved\"");
    ASSERT_EQ(restores.waitForExit(), 0);
    EXPECT_TRUE(restores.terminalSettingsRestored());
}

TEST(HarnessProcess, ChildCannotHoldTheRightToSetTheClock) {
    SessionOptions options;
    options.captureStdout = true;
    Session s = shell("grep -E '^(Cap(Inh|Prm|Eff|Bnd|Amb)|NoNewPrivs):' /proc/$$/status", {}, options);
    ASSERT_EQ(s.waitForExit(), 0);
    std::istringstream lines(s.standardOutput());
    std::string name, value;
    int seen = 0;
    while (lines >> name >> value) {
        ++seen;
        if (name == "NoNewPrivs:") {
            EXPECT_EQ(value, "1");
        } else {
            unsigned long long set = std::stoull(value, nullptr, 16);
            EXPECT_EQ(set & (1ULL << 25), 0U) << name << " " << value;  // 25: CAP_SYS_TIME
        }
    }
    // Five capability sets and NoNewPrivs. Without this count, a line missing from the output
    // would skip its check and the test would still pass.
    EXPECT_EQ(seen, 6) << s.standardOutput();
}

TEST(HarnessProcess, CalwardRefusedWithoutASimulatedDate) {
    // Passes only if the block records exactly one non-fatal failure containing this text. The
    // Session itself must raise it; were the inner expectation to fail too, there would be two and
    // the test would fail.
    EXPECT_NONFATAL_FAILURE(
        {
            Session s({"/P"});
            EXPECT_FALSE(s.started());
        },
        "--simulate-date");
}

TEST(CalwardBinary, MalformedSimulatedDateIsAUsageError) {
    SessionOptions options;
    options.captureStderr = true;
    Session s({"--simulate-date=nonsense"}, options);
    EXPECT_EQ(s.waitForExit(), 2);
    std::string message = s.standardError();
    // Must come before the newline check: for an empty message size() - 1 wraps round to npos,
    // which find also returns, and the comparison would hold.
    ASSERT_FALSE(message.empty());
    EXPECT_EQ(message.find('\n'), message.size() - 1) << message;  // one line
}

TEST(CalwardBinary, GoodSimulatedDateRunEnds) {
    Session s({"--simulate-date=2030-12-31T12:00"});
    // Any exit code will do; -1 means the run had not ended when the wait gave up.
    EXPECT_NE(s.waitForExit(), -1) << s.screenDump();
}

}  // namespace
}  // namespace calward::e2e
