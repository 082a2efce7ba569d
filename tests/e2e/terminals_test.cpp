// The terminals calward meets at boot and in daily use: colour models, glyph sets, sizes, a
// resize, multiplexers, standard output redirected, and no terminal at all.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "e2e/calward_roads.hpp"
#include "e2e/multiplexer_server.hpp"
#include "e2e/vterm_harness.hpp"

namespace calward::e2e {
namespace {

SessionOptions withEnvironment(std::map<std::string, std::optional<std::string>> env) {
    SessionOptions options;
    options.env = std::move(env);
    return options;
}

// Cells of the correction screen whose colours say most: title and status bars, the blinking
// warning and status, the date fields, the window body.
struct KeyCell {
    int row, col;
    int attribute;
    bool blink;
};
constexpr KeyCell CorrectionScreenCells[] = {
    {1, 1, 0x1F, false},    // title bar
    {2, 1, 0x1F, false},    // frame
    {2, 27, 0xCF, true},    // "WARNING:"
    {2, 36, 0x4F, false},   // "BIOS DATE INCORRECT!"
    {5, 6, 0x1E, false},    // the yellow-on-blue help box
    {10, 26, 0x74, false},  // current BIOS date
    {10, 56, 0xF4, true},   // "  INVALID DATE!    "
    {12, 5, 0x70, false},   // window body
    {17, 26, 0x0F, false},  // date field being edited
    {25, 1, 0x1E, false},   // status bar, left part
    {25, 60, 0x1A, false},  // status bar, right part
};

TEST(Terminals, ColourProfilesShowTheVgaColoursAndTakeTheirF1) {
    struct Case {
        const char* name;
        std::map<std::string, std::optional<std::string>> env;
        bool rgb;     // colours given as 24-bit values
        int colours;  // palette size used when not rgb
        bool linuxAttributes;
        Key f1;
    };
    const Case cases[] = {
        {"xterm-256color, truecolor",
         {{"TERM", "xterm-256color"}, {"COLORTERM", "truecolor"}},
         true,
         0,
         false,
         Key::F1},
        {"xterm, 16 colours", {{"TERM", "xterm"}}, false, 16, false, Key::F1},
        {"linux console, 8 colours", {{"TERM", "linux"}}, false, 8, true, Key::F1LinuxConsole},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session s({"--simulate-date=1980-01-01T12:00"}, withEnvironment(c.env));
        ASSERT_TRUE(toCorrectionScreen(s));
        for (const KeyCell& k : CorrectionScreenCells) {
            const Cell cell = s.cell(k.row, k.col);
            const ScreenPosition at{k.row, k.col};
            EXPECT_EQ(c.linuxAttributes ? cell.linuxConsoleAttribute() : cell.pcAttribute(), k.attribute)
                << at << "\n"
                << s.attributeDump(k.row);
            if (!c.linuxAttributes) {
                EXPECT_EQ(cell.blink, k.blink) << at;
            }
            EXPECT_EQ(cell.fg.isRgb, c.rgb) << at;
            EXPECT_EQ(cell.bg.isRgb, c.rgb) << at;
            if (!c.rgb) {
                EXPECT_LT(cell.fg.index, c.colours) << at;
                EXPECT_LT(cell.bg.index, c.colours) << at;
            }
        }
        if (c.rgb) {
            // The exact VGA blue and white of the title bar.
            const Cell title = s.cell(1, 1);
            EXPECT_EQ((std::array<int, 3>{title.bg.red, title.bg.green, title.bg.blue}),
                      (std::array<int, 3>{0x00, 0x00, 0xAA}));
            EXPECT_EQ((std::array<int, 3>{title.fg.red, title.fg.green, title.fg.blue}),
                      (std::array<int, 3>{0xFF, 0xFF, 0xFF}));
        }
        if (c.linuxAttributes) {
            // A bright foreground is bold, a bright background (here: blinking) is blink.
            EXPECT_TRUE(s.cell(1, 3).bold);
            EXPECT_TRUE(s.cell(2, 27).blink);
            EXPECT_FALSE(s.cell(12, 5).bold);
        }
        s.press(c.f1);
        EXPECT_TRUE(s.waitUntil([&] { return s.text(23, 53, 25) == "Information Screen 1 of 7"; },
                                "information page 1 after F1"));
    }
}

TEST(Terminals, Vt100HasNoColourAndDrawsBoxesInItsCharacterSet) {
    struct Case {
        const char* name;
        std::string locale;
        bool decGraphics;
        // The glyphs shown for the single corner, the double corner, a line and a full block.
        char32_t singleCorner, doubleCorner, line, block;
    };
    // In UTF-8 the DEC set is not used: what emulates a VT there may ignore its designation.
    const Case cases[] = {
        {"UTF-8 locale", "C.UTF-8", false, U'┌', U'╔', U'─', U'█'},
        {"C locale, taken as UTF-8", "C", false, U'┌', U'╔', U'─', U'█'},
        // An 8-bit locale: ASCII with the DEC line-drawing set, which has no double lines.
        {"8-bit locale", "en_US.ISO-8859-1", true, U'┌', U'┌', U'─', U'▒'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session s({"--simulate-date=1980-01-01T12:00"}, withEnvironment({{"TERM", "vt100"}, {"LANG", c.locale}}));
        ASSERT_TRUE(toCorrectionScreen(s));
        EXPECT_EQ(s.cell(2, 1).glyph, c.singleCorner);
        EXPECT_EQ(s.cell(3, 3).glyph, c.doubleCorner);
        EXPECT_EQ(s.cell(2, 2).glyph, c.line);
        EXPECT_EQ(s.output().find("\x1b(0") != std::string::npos, c.decGraphics);
        EXPECT_EQ(s.text(10, 7, 18), "Current BIOS date:");

        // No colour anywhere on the screen: light on dark reads as plain text, dark on light
        // (the window body, 0x70) as reverse video, a bright foreground as bold.
        for (int row = 1; row <= 25; ++row) {
            for (int col = 1; col <= 80; ++col) {
                const Cell cell = s.cell(row, col);
                ASSERT_TRUE(cell.fg.isDefault && cell.bg.isDefault) << ScreenPosition{row, col};
            }
        }
        EXPECT_TRUE(s.cell(12, 5).reverse);
        EXPECT_FALSE(s.cell(1, 3).reverse);
        EXPECT_TRUE(s.cell(1, 3).bold);
        EXPECT_TRUE(s.cell(2, 27).blink) << "WARNING: still blinks";

        // A dialog's frame of blocks in this set too.
        s.press(Key::F1);
        ASSERT_TRUE(s.waitForText("Information Screen"));
        EXPECT_EQ(s.cell(2, 1).glyph, c.block);
    }
}

TEST(Terminals, AltAsTheEighthBitPressesTheButtonsTheScreenNames) {
    // xterm with eightBitInput on and metaSendsEscape off sends Alt+I as 0x80 | 'i': "é" in a
    // UTF-8 locale, the byte 0xE9 in an 8-bit one. The ESC form keeps working beside it.
    struct Case {
        const char* name;
        std::string locale;
        std::string altI, altX;
    };
    const Case cases[] = {
        {"UTF-8 locale", "C.UTF-8", "\xc3\xa9", "\xc3\xb8"},
        {"8-bit locale", "en_US.ISO-8859-1", "\xe9", "\xf8"},
        {"ESC prefix", "C.UTF-8", "\x1bi", "\x1bx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session s({"--simulate-date=1980-01-01T12:00"}, withEnvironment({{"LANG", c.locale}}));
        ASSERT_TRUE(toCorrectionScreen(s));
        EXPECT_EQ(s.text(5, 48, 16), "[ALT]-I for Info");
        s.sendKeys(c.altI);
        for (char page = '1'; page <= '7'; ++page) {
            const std::string footer = std::string("Information Screen ") + page + " of 7";
            ASSERT_TRUE(s.waitUntil([&] { return settled(s) && s.text(23, 53, 25) == footer; }, footer));
            s.press(Key::Enter);
        }
        ASSERT_TRUE(s.waitUntil([&] { return settled(s) && !s.screenContains("Information Screen"); },
                                "the correction screen back"));
        EXPECT_EQ(s.text(17, 26, 10), "  /  /    ") << "nothing typed into the date field";
        s.sendKeys(c.altX);
        ASSERT_TRUE(waitingWith(s, "WARNING! INVALID DATE!"));
    }
}

TEST(Terminals, ConsoleTextIsWrittenInTheLocalesCharacterSet) {
    // The banner on the terminal and the listing's closing box in a file, as bytes.
    struct Case {
        const char* name;
        std::optional<std::string> locale;
        std::string bannerTop, bannerInner, closingBoxTop;
        bool eightBitClean;  // not a byte above ASCII
    };
    auto line = [](std::string_view left, std::string_view middle, int count, std::string_view right) {
        std::string out(left);
        for (int i = 0; i < count; ++i) out += middle;
        return out += right;
    };
    const Case cases[] = {
        {"UTF-8", "C.UTF-8", line("┌", "─", 77, "┐"), line("│ ╔", "═", 73, "╗ │"), line(" ┌", "─", 76, "┐"), false},
        {"no locale", std::nullopt, line("┌", "─", 77, "┐"), line("│ ╔", "═", 73, "╗ │"), line(" ┌", "─", 76, "┐"),
         false},
        {"Latin-1", "en_US.ISO-8859-1", line("+", "-", 77, "+"), line("| +", "=", 73, "+ |"), line(" +", "-", 76, "+"),
         true},
        {"KOI8-R", "ru_RU.KOI8-R", line("+", "-", 77, "+"), line("| +", "=", 73, "+ |"), line(" +", "-", 76, "+"),
         true},
        {"code page 437", "en_US.IBM437", line("\xDA", "\xC4", 77, "\xBF"), line("\xB3 \xC9", "\xCD", 73, "\xBB \xB3"),
         line(" \xDA", "\xC4", 76, "\xBF"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::map<std::string, std::optional<std::string>> env = {{"LANG", c.locale}};
        Session banner({"--simulate-date=2000-06-01T12:00"}, withEnvironment(env));
        ASSERT_EQ(banner.waitForExit(), 0);
        const std::string& shown = banner.output();
        EXPECT_NE(shown.find(c.bannerTop + "\r"), std::string::npos) << shown;
        EXPECT_NE(shown.find(c.bannerInner + "\r"), std::string::npos) << shown;

        SessionOptions options = withEnvironment(env);
        options.noTerminal = true;
        Session listing({"--simulate-date=2000-06-01T12:00", "/?"}, options);
        ASSERT_EQ(listing.waitForExit(), 0);
        const std::string written = listing.standardOutput();
        EXPECT_NE(written.find(c.closingBoxTop + "\r\n"), std::string::npos) << written;
        if (c.eightBitClean) {
            for (const std::string* text : {&shown, &written}) {
                EXPECT_EQ(std::count_if(text->begin(), text->end(), [](char b) { return (b & 0x80) != 0; }), 0);
            }
        }
    }
}

TEST(Terminals, ADumbTerminalGetsPlainTextAndEveryScreenEndsAsEscape) {
    constexpr std::string_view CannotShowCorrection =
        "calward: this terminal cannot show the correction screen; ending as if Escape had been pressed\n";
    constexpr std::string_view CannotShowScreens =
        "calward: this terminal cannot show full screens; each is answered as if Escape had been pressed\n";
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::optional<Key> alarmKey;  // the key that answers the alarm, when there is one
        int exitCode;
        std::string_view inOutput;
        std::string_view error;
    };
    const Case cases[] = {
        {"bad date, a key",
         {"--simulate-date=1980-01-01T12:00"},
         Key::Enter,
         1,
         "End of CALWARD Program Information",
         CannotShowCorrection},
        {"bad date, Escape", {"--simulate-date=1980-01-01T12:00"}, Key::Escape, 1, "End of CALWARD Program Information", ""},
        {"demonstration",
         {"--simulate-date=2000-06-01T12:00", "/D"},
         Key::Tab,
         1,
         "End of CALWARD Program Information",
         CannotShowCorrection},
        {"good date",
         {"--simulate-date=2000-06-01T12:00"},
         std::nullopt,
         0,
         "BIOS date within acceptable parameters: June  1, 2000",
         ""},
        // The current-year notice would stay up for 30 seconds: it is answered at once.
        {"good date with a notice",
         {"--simulate-date=2026-06-01T12:00", "/U:2026"},
         std::nullopt,
         0,
         "( Year is in the range 1999 to 2026",
         CannotShowScreens},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SessionOptions options = withEnvironment({{"TERM", "dumb"}});
        options.captureStderr = true;
        Session s(c.args, options);
        if (c.alarmKey) {
            ASSERT_TRUE(alarmWaiting(s));
            s.press(*c.alarmKey);
        }
        ASSERT_EQ(s.waitForExit(), c.exitCode) << s.standardError();
        EXPECT_EQ(s.output().find('\x1b'), std::string::npos) << "no escape sequence at all:\n" << s.output();
        EXPECT_TRUE(s.screenContains(c.inOutput)) << s.screenDump();
        EXPECT_EQ(s.standardError(), c.error);
        EXPECT_TRUE(s.terminalSettingsRestored());
    }
}

TEST(Terminals, MonochromeEntriesGetNoColourOnTheAlarmOrTheScreens) {
    for (const char* term : {"linux-m", "xterm-mono", "vt220"}) {
        SCOPED_TRACE(term);
        Session s({"--simulate-date=1980-01-01T12:00"}, withEnvironment({{"TERM", term}}));
        ASSERT_TRUE(alarmWaiting(s));
        // The first alarm line still blinks and the red shows as bold.
        const std::optional<ScreenPosition> warning = s.find("  --[ WARNING:");
        ASSERT_TRUE(warning);
        const Cell first = s.cell(warning->row, 3);
        EXPECT_TRUE(first.blink);
        EXPECT_TRUE(first.bold);
        EXPECT_TRUE(first.fg.isDefault && first.bg.isDefault);
        EXPECT_TRUE(s.cell(warning->row + 4, 2).bold) << "the prompt line";
        EXPECT_FALSE(s.cell(warning->row + 4, 2).blink);
        ASSERT_TRUE(toCorrectionScreen(s));
        for (int row = 1; row <= 25; ++row) {
            for (int col = 1; col <= 80; ++col) {
                const Cell cell = s.cell(row, col);
                ASSERT_TRUE(cell.fg.isDefault && cell.bg.isDefault) << ScreenPosition{row, col};
            }
        }
        EXPECT_TRUE(s.cell(12, 5).reverse);
    }
}

TEST(Terminals, On80By24TheLastRowIsClippedAndTheCorrectionStillCompletes) {
    SessionOptions options;
    options.rows = 24;
    Session s({"--simulate-date=1980-01-01T12:00"}, options);
    ASSERT_TRUE(alarmWaiting(s));
    // The alarm keeps to the bottom of this terminal too.
    EXPECT_EQ(s.text(23, 1, 7), " Press ");
    EXPECT_EQ(s.text(19, 1, 14), "  --[ WARNING:");
    ASSERT_TRUE(toCorrectionScreen(s));
    // Row 24 shows the correction screen's bottom edge and, at its right end, the size wanted.
    EXPECT_EQ(s.text(24, 1, 2), "└─");
    EXPECT_EQ(s.text(24, 57, 24), " Terminal needs 80 x 25 ");
    EXPECT_EQ(s.cell(24, 60).pcAttribute(), 0x4E);
    EXPECT_FALSE(s.screenContains("Written by")) << "the status bar on row 25 is not drawn";
    EXPECT_EQ(s.text(17, 6, 19), "Enter correct date:");
    ASSERT_TRUE(correctedAndLeft(s, "10/05/1999"));
    EXPECT_TRUE(s.terminalSettingsRestored());
    EXPECT_FALSE(s.altScreenActive());
}

// The 80 x 25 picture where a terminal of this size shows it: in the middle, the odd row or
// column left over below and right of it, and nothing around it but black blanks.
::testing::AssertionResult correctionScreenCentred(Session& s, int top, int left) {
    const std::string dump = s.screenDump();
    if (s.text(top + 1, left + 3, 7) != "CALWARD" || s.cell(top + 2, left + 1).glyph != U'┌' ||
        s.cell(top + 2, left + 80).glyph != U'┐' || s.cell(top + 25, left + 1).pcAttribute() != 0x1E ||
        s.text(top + 17, left + 6, 19) != "Enter correct date:")
        return ::testing::AssertionFailure()
               << "the correction screen is not at row " << top + 1 << ", column " << left + 1 << "\n"
               << dump;
    if (s.screenContains("Terminal needs")) return ::testing::AssertionFailure() << "a size note\n" << dump;
    for (int row = 1; row <= s.rows(); ++row) {
        for (int col = 1; col <= s.cols(); ++col) {
            if (row > top && row <= top + 25 && col > left && col <= left + 80) continue;
            const Cell cell = s.cell(row, col);
            if ((cell.glyph != 0 && cell.glyph != U' ') || cell.bg.isDefault || cell.bg.pc() != 0)
                return ::testing::AssertionFailure()
                       << ScreenPosition{row, col} << " around the picture is not a black blank\n"
                       << dump;
        }
    }
    return ::testing::AssertionSuccess();
}

// On a larger terminal the screens stand in its middle, first drawn so and again after a resize,
// and clicks land where the picture is: on the Info button there, and nowhere around it.
TEST(Terminals, OnALargerTerminalTheScreenIsCentredAndClicksFollowIt) {
    struct Case {
        int rows, cols;        // the terminal at start
        int top, left;         // the picture's offsets there
        int newRows, newCols;  // resized to, while the correction screen is up
        int newTop, newLeft;
    };
    for (const Case& c : {Case{40, 120, 7, 20, 30, 100, 2, 10}, Case{30, 100, 2, 10, 40, 120, 7, 20}}) {
        SCOPED_TRACE(std::to_string(c.cols) + " x " + std::to_string(c.rows));
        SessionOptions options;
        options.rows = c.rows;
        options.cols = c.cols;
        Session s({"--simulate-date=1980-01-01T12:00"}, options);
        ASSERT_TRUE(alarmWaiting(s));
        // The alarm is console text: it keeps to the terminal's bottom rows, from the left.
        EXPECT_EQ(s.text(c.rows - 5, 1, 14), "  --[ WARNING:") << s.screenDump();
        EXPECT_EQ(s.text(c.rows - 1, 1, 7), " Press ");
        ASSERT_TRUE(toCorrectionScreen(s, {"Date Error:", "Navigation Note:"}, {c.top + 1, c.left + 1}));
        EXPECT_TRUE(correctionScreenCentred(s, c.top, c.left));

        ASSERT_TRUE(s.resize(c.newRows, c.newCols));
        ASSERT_TRUE(s.waitUntil([&] { return s.text(c.newTop + 1, c.newLeft + 3, 7) == "CALWARD"; },
                                "the screen drawn again in the middle"));
        ASSERT_TRUE(dateFieldWaiting(s, DefaultTimeout, {c.newTop + 1, c.newLeft + 1}));
        EXPECT_TRUE(correctionScreenCentred(s, c.newTop, c.newLeft));

        // Clicks around the picture, and where the Info button was before the resize, do nothing;
        // one on the button where it is now opens the information.
        s.click(1, 1);
        s.click(c.newRows, c.newCols);
        s.click(c.newTop + 17, c.newLeft + 81);
        s.click(c.top + 17, c.left + 68);
        s.readFor(200ms);
        EXPECT_FALSE(s.screenContains("Information Screen")) << s.screenDump();
        s.click(c.newTop + 17, c.newLeft + 68);
        ASSERT_TRUE(s.waitForText("Information Screen"));
        EXPECT_EQ(s.text(c.newTop + 23, c.newLeft + 72, 1), "1");
    }
}

TEST(Terminals, AResizeWhileADialogIsOpenRedrawsItForTheNewSize) {
    Session s({"--simulate-date=1980-01-01T12:00"});
    ASSERT_TRUE(alarmWaiting(s));
    s.press(Key::Enter);
    ASSERT_TRUE(waitingWith(s, "Date Error: January  1, 1980"));
    const std::string dialogRow = s.rowText(11);

    // Smaller: the dialog is drawn again, with the note of the size needed on the last row.
    ASSERT_TRUE(s.resize(24, 80));
    ASSERT_TRUE(s.waitForTextAt(24, 57, " Terminal needs 80 x 25 "));
    EXPECT_TRUE(s.waitForText("Date Error: January  1, 1980"));
    EXPECT_EQ(s.rowText(11), dialogRow);
    EXPECT_EQ(s.text(1, 3, 7), "CALWARD");

    // Larger again: the note goes, the whole screen is back in the middle (2 rows above it, 5
    // columns left of it), row 25 with it.
    ASSERT_TRUE(s.resize(30, 90));
    ASSERT_TRUE(
        s.waitUntil([&] { return s.text(2 + 25, 5 + 3, 10) == "Written by" && !s.screenContains("Terminal needs"); },
                    "the status bar back on the screen's row 25 and the note gone"));
    EXPECT_EQ(s.rowText(2 + 11).substr(5, dialogRow.size()), dialogRow);
    for (int col : {1, 5, 86, 90}) EXPECT_EQ(s.cell(2 + 11, col).bg.pc(), 0) << "the new columns blank and black";

    // The dialog still takes its key.
    ASSERT_TRUE(answer(s, "Date Error:", Key::Enter));
    ASSERT_TRUE(waitingWith(s, "Navigation Note:"));
}

TEST(Terminals, StandardOutputToAFileGetsOnlyTheConsoleTextWhileTheScreensShow) {
    SessionOptions options;
    options.captureStdout = true;
    Session s({"--simulate-date=1980-01-01T12:00"}, options);
    // The alarm goes to the file, and to the terminal, where its key is awaited.
    ASSERT_TRUE(s.waitUntil([&] { return settled(s) && s.standardOutput().find(AlarmPrompt) != std::string::npos; },
                            "the alarm in the file"));
    ASSERT_TRUE(alarmWaiting(s));
    EXPECT_EQ(s.find("  --[ WARNING: BIOS date NOT within"), (ScreenPosition{20, 1})) << s.screenDump();
    EXPECT_TRUE(s.cell(20, 10).blink) << s.attributeDump(20);
    // Leaving with the bad date: Exit and both warnings answered yes.
    s.press(Key::Enter);
    for (const char* title : {"Date Error:", "Navigation Note:"}) ASSERT_TRUE(answer(s, title, Key::Enter));
    ASSERT_TRUE(answer(s, "View Program Information Now?", Key::Escape));
    ASSERT_TRUE(dateFieldWaiting(s));
    s.pressAlt('x');
    ASSERT_TRUE(waitingWith(s, "WARNING! INVALID DATE!"));
    s.pressAlt('o');
    ASSERT_TRUE(waitingWith(s, "FINAL WARNING! INVALID DATE!"));
    s.pressAlt('o');
    EXPECT_EQ(s.waitForExit(), 1);  // the date is still bad

    const std::string expected =
        "\r\n\r\n\r\n\r\n\r\n"
        "  --[ WARNING: BIOS date NOT within acceptable parameters: January  1, 1980\r\n"
        "  --[      A date other than the years 1999-2030 was reported! \r\n"
        "  --[      CALWARD program will now run unless [ESC] key is pressed to Exit...\r\n"
        "\r\n"
        " Press any key to run CALWARD to correct the date, or press [ESC] to Exit...\r\n"
        "\r\n\r";
    EXPECT_EQ(s.standardOutput(), expected) << "the console text alone, without a control byte";
    EXPECT_TRUE(s.terminalSettingsRestored());
    EXPECT_FALSE(s.altScreenActive());
}

TEST(Terminals, WithoutATerminalEveryRoadEndsAtOnceWithoutHanging) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int exitCode;
        std::string_view inOutput;
        bool saysWhy;                   // a line on standard error: the alarm found nobody to answer it
        std::string_view skipped = "";  // the line a notice nobody could see leaves instead
    };
    const Case cases[] = {
        {"bad date", {"--simulate-date=1980-01-01T12:00"}, 1, "End of CALWARD Program Information", true},
        {"demonstration", {"--simulate-date=2000-06-01T12:00", "/D"}, 1, "End of CALWARD Program Information", true},
        {"good date",
         {"--simulate-date=2000-06-01T12:00"},
         0,
         "BIOS date within acceptable parameters: June  1, 2000",
         false},
        {"listing", {"--simulate-date=2000-06-01T12:00", "/?"}, 0, "End of CALWARD Program Information", false},
        {"timed notice",
         {"--simulate-date=2026-06-01T12:00", "/U:2026"},
         0,
         "( Year is in the range 1999 to 2026",
         false,
         "calward: CALWARD Program: Upper Year Limit Override value (2026), specified by command line: CALWARD "
         "/U:2026, will cause a date error in 214 days when the new year arrives. See Program Information for "
         "details. (CALWARD /?)\n"},
        {"refused limit",
         {"--simulate-date=2026-06-01T12:00", "/L:201"},
         0,
         "BIOS date within acceptable parameters",
         false,
         "calward: CALWARD Error: The Lower Year Limit override value \"201 \" (specified by command line: CALWARD "
         "/L:201 ) is not greater than 1999, the year this program was compiled. Using default Lower Year Limit of "
         "1999.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SessionOptions options;
        options.noTerminal = true;
        Session s(c.args, options);
        ASSERT_EQ(s.waitForExit(10s), c.exitCode) << s.standardError();
        const std::string out = s.standardOutput();
        EXPECT_NE(out.find(c.inOutput), std::string::npos) << out;
        EXPECT_EQ(out.find('\x1b'), std::string::npos) << "no control bytes into a file";
        const std::string err = s.standardError();
        if (c.saysWhy) {
            EXPECT_NE(out.find("  --[ WARNING: BIOS date NOT within acceptable parameters: "), std::string::npos);
            EXPECT_EQ(err, "calward: no terminal to answer the date alarm; ending as if Escape had been pressed\n");
        } else {
            EXPECT_EQ(err, c.skipped);
        }
    }
}


// xterm is known by its own answer to XTVERSION, asked only where XTERM_VERSION and TERM say it
// may be there: it alone gets a box line repeated (REP) and the single lines from the DEC set.

// REP (CSI digits b) anywhere in the output.
bool holdsRepeat(std::string_view out) {
    for (std::size_t at = out.find("\x1b["); at != std::string_view::npos; at = out.find("\x1b[", at + 1)) {
        std::size_t end = at + 2;
        while (end < out.size() && out[end] >= '0' && out[end] <= '9') ++end;
        if (end < out.size() && out[end] == 'b') return true;
    }
    return false;
}

TEST(Terminals, OnlyXtermItselfByItsOwnAnswerGetsRepeatsAndTheLineDrawingSet) {
    struct Case {
        const char* name;
        std::map<std::string, std::optional<std::string>> env;
        std::string identity;
        bool asked;
        bool xterm;
    };
    const Case cases[] = {
        {"xterm itself", {{"XTERM_VERSION", "XTerm(379)"}}, "XTerm(379)", true, true},
        // Another terminal started from an xterm's shell: it answers for itself, or not at all.
        {"XTERM_VERSION inherited, another answer", {{"XTERM_VERSION", "XTerm(379)"}}, "WezTerm 20240203", true, false},
        {"XTERM_VERSION inherited, no answer", {{"XTERM_VERSION", "XTerm(379)"}}, "", true, false},
        {"no XTERM_VERSION", {}, "XTerm(379)", false, false},
        {"inside tmux", {{"XTERM_VERSION", "XTerm(379)"}, {"TMUX", "/tmp/tmux-0/default,1,0"}}, "XTerm(379)", false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SessionOptions options = withEnvironment(c.env);
        options.identity = c.identity;
        Session s({"--simulate-date=1980-01-01T12:00"}, options);
        ASSERT_TRUE(toCorrectionScreen(s));
        const std::string& out = s.output();
        EXPECT_EQ(out.find("\x1b[>0q") != std::string::npos, c.asked);
        EXPECT_EQ(out.find("\x1b(0") != std::string::npos, c.xterm);
        EXPECT_EQ(holdsRepeat(out), c.xterm) << "REP";
        EXPECT_EQ(s.text(10, 26, 10), " 1/01/1980");
        EXPECT_EQ(s.cell(3, 3).glyph, U'╔');
        EXPECT_EQ(s.cell(9, 4).glyph, U'┌');
        EXPECT_EQ(s.cell(9, 20).glyph, U'─');
    }
}

void writeFile(const std::string& path, std::string_view text) { std::ofstream(path) << text; }

// A cell as a reader sees it: its glyph in its colours, blinking or not; of a blank only the
// colour it shows (a multiplexer may keep no foreground for it, and none is seen).
std::string seenAs(const Cell& cell) {
    std::ostringstream seen;
    if (cell.text == " ") {
        seen << "blank on " << (cell.reverse ? cell.fg : cell.bg).pc();
    } else {
        seen << "\"" << cell.text << "\" " << std::hex << cell.pcAttribute() << (cell.blink ? " blinking" : "");
    }
    return seen.str();
}

std::string differences(const Session& seen, const Session& fresh) {
    std::string out;
    int count = 0;
    for (int row = 1; row <= 25; ++row) {
        for (int col = 1; col <= 80; ++col) {
            const std::string a = seenAs(seen.cell(row, col));
            const std::string b = seenAs(fresh.cell(row, col));
            if (a == b) continue;
            if (++count <= 12) {
                std::ostringstream line;
                line << ScreenPosition{row, col} << ": " << a << ", fresh " << b << "\n";
                out += line.str();
            }
        }
    }
    if (count == 0) return {};
    return std::to_string(count) + " cells differ, first:\n" + out + "through the multiplexer:\n" + seen.screenDump() +
           "fresh:\n" + fresh.screenDump();
}

// calward in a window of a multiplexer that was started from an xterm: XTERM_VERSION leaked
// into it, TERM=xterm-256color in the window, as a common tmux setting gives.
struct Multiplexer {
    const char* name;
    const char* program;
    std::vector<std::string> (*arguments)(const std::string& directory, const std::string& command);
    // The command that ends its server, run with SCREENDIR set to the directory.
    std::vector<std::string> (*quit)(const std::string& directory);
};

std::vector<std::string> tmuxArguments(const std::string& directory, const std::string& command) {
    const std::string configuration = directory + "/tmux.conf";
    writeFile(configuration,
              "set -g status off\nset -g default-terminal xterm-256color\nset -s escape-time 10\n");
    return {"-f", configuration, "-S", directory + "/tmux.socket", "new-session", command};
}

std::vector<std::string> tmuxQuit(const std::string& directory) {
    return {"-S", directory + "/tmux.socket", "kill-server"};
}

constexpr const char* ScreenSession = "calward-e2e";

std::vector<std::string> screenArguments(const std::string& directory, const std::string& command) {
    const std::string configuration = directory + "/screenrc";
    // Its own defaults otherwise: background-colour erase off among them.
    writeFile(configuration, "startup_message off\nterm xterm-256color\ndefutf8 on\nmaptimeout 10\n");
    return {"-c", configuration, "-S", ScreenSession, "sh", "-c", command};
}

std::vector<std::string> screenQuit(const std::string&) { return {"-S", ScreenSession, "-X", "quit"}; }

TEST(Terminals, InsideAMultiplexerTheScreensReadAsAFreshPaintDoes) {
    const Multiplexer multiplexers[] = {
        {"tmux", "/usr/bin/tmux", tmuxArguments, tmuxQuit},
        {"GNU screen", "/usr/bin/screen", screenArguments, screenQuit},
    };
    for (const Multiplexer& m : multiplexers) {
        SCOPED_TRACE(m.name);
        ASSERT_EQ(::access(m.program, X_OK), 0) << m.program << " is missing: scripts/install-dependencies";
        TemporaryDirectory directory;
        ASSERT_FALSE(directory.path.empty());
        const std::string pidFile = directory.path + "/calward.pid";
        const std::string command =
            "echo $$ > " + pidFile + "; exec " + calwardBinary() + " --simulate-date=1980-01-01T12:00";
        SessionOptions options = withEnvironment({{"XTERM_VERSION", "XTerm(379)"}, {"SCREENDIR", directory.path}});
        options.program = m.program;
        // Ended after the client, and before the directory that holds its socket goes.
        MultiplexerServer server(m.program, m.quit(directory.path),
                                 {"SCREENDIR=" + directory.path, "PATH=/usr/bin:/bin"});
        Session s(m.arguments(directory.path, command), options);

        const pid_t calward = calwardInWindow(s, pidFile, server);
        ASSERT_GT(calward, 0);
        // Asleep in a wait, with the text through the multiplexer on the terminal.
        auto waiting = [&](std::string_view text) {
            return s.waitUntil(
                [&] {
                    if (!programAsleep(calward)) return false;
                    s.readFor(20ms);
                    return s.screenContains(text);
                },
                described({"\"", text, "\" through the multiplexer"}));
        };
        ASSERT_TRUE(waiting(AlarmPrompt));
        for (std::string_view title : {"Date Error:", "Navigation Note:"}) {
            s.press(Key::Enter);
            ASSERT_TRUE(waiting(title));
        }
        s.press(Key::Enter);
        ASSERT_TRUE(waiting("View Program Information Now?"));
        s.press(Key::Right);  // to Cancel/No: no lone Escape for a multiplexer to hold back
        s.press(Key::Enter);
        ASSERT_TRUE(s.waitUntil(
            [&] {
                if (!programAsleep(calward)) return false;
                s.readFor(20ms);
                return s.screenContains(CorrectionTitle) && !s.screenContains("Your Choice?") &&
                       s.text(17, 26, 10) == "  /  /    ";
            },
            "the correction screen through the multiplexer"))
            << s.screenDump();

        Session fresh({"--simulate-date=1980-01-01T12:00"});
        ASSERT_TRUE(toCorrectionScreen(fresh));
        EXPECT_EQ(differences(s, fresh), "");

        // A date typed: the few cells each key changes.
        s.sendKeys("10/05/1999");
        fresh.sendKeys("10/05/1999");
        ASSERT_TRUE(s.waitUntil([&] { return s.text(17, 26, 10) == "10/05/1999"; }, "the date typed"))
            << s.screenDump();
        ASSERT_TRUE(fresh.waitUntil([&] { return fresh.text(17, 26, 10) == "10/05/1999"; }, "the date typed"));
        s.readFor(100ms);
        EXPECT_EQ(differences(s, fresh), "");
    }
}

}  // namespace
}  // namespace calward::e2e
