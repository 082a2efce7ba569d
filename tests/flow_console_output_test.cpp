/*
 * Checks the program information and the good-date banner as text: the seven sections, the
 * printout and paged listing built from them, the closing lines and the banner. The tests that
 * call a writer run it against a SimulatedPlatform and compare what gathered in machine.out, often
 * split into lines, with text assembled here. ProgramSettings, TodayText and LowerOverrideText are
 * shared globals, so each test resets the program state before setting its own values. Keys and
 * callbacks for a writer that pauses must be queued before the call, because the writer runs to
 * its end inside that call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/information_text.hpp"
#include "core/program_settings.hpp"
#include "flow/console_output.hpp"
#include "platform/cp437.hpp"
#include "support/console_text.hpp"
#include "support/simulated_platform.hpp"
#include "ui/key_codes.hpp"

namespace calward {
namespace {

using testing::ConsoleText;
using testing::countOf;
using testing::SimulatedPlatform;
using testing::splitConsoleText;
using Lines = std::vector<std::string>;

// The prompt without its line end. Tests that look at raw output append "\r\n" themselves, while
// tests on split lines compare it as it stands.
const std::string Pause = " Press any key to continue...";
// Shared stem of the part and page headers. The printout uses it bare or with " (Cont)", the
// listing adds ", 3 of 7" and the like, and lastPageNumber relies on that comma to find numbered
// headers.
const std::string Rule = "  -------------------------------------------------------- Program Info";

// The count covers only the fill between the two end characters, so the width is lead + count + 2.
// A count of 77 without a lead and a count of 76 with a one-space lead both give 79 columns.
std::string box(char left, char fill, char right, std::size_t count, const char* lead = "") {
    return std::string(lead) + left + std::string(count, fill) + right;
}

void append(Lines& lines, const Lines& more) { lines.insert(lines.end(), more.begin(), more.end()); }

Lines sectionOf(int section, InformationForm form) { return informationSection(section, form); }

// The machine as Main leaves it before the console output: a fresh run, seven pages.
void prepare(SimulatedPlatform& machine) {
    // The reset comes first so that the page count and year limits below are the ones in force
    // when the test runs. A test that needs other values sets them after calling prepare.
    testing::resetProgramState(machine);
    ProgramSettings.InfoPageCount = "7";
    ProgramSettings.LowerYearLimit = "1999";
    ProgramSettings.UpperYearLimit = "2030";
}

// One scripted answer per pause; `onPause` runs while the program waits at it.
void answerPauses(SimulatedPlatform& machine, int count, const std::function<void()>& onPause) {
    // Each round queues the callback, then a delay, then the key. The callback therefore sees
    // machine.out as it stands at the prompt, before the space lets the writer go on.
    for (int i = 0; i < count; ++i) {
        machine.then(onPause);
        machine.pause(10);
        machine.key(' ');
    }
}

// Searches backwards, so on output with several pages it reports the latest header, for example "3
// of 7". Headers without a comma after the stem do not match, and "none" means that no numbered
// page has been written yet.
std::string lastPageNumber(const std::string& out) {
    std::size_t at = out.rfind(Rule + ", ");
    if (at == std::string::npos) return "none";
    // The 2 steps over the comma and the space that follow the stem.
    std::size_t start = at + Rule.size() + 2;
    // The number ends at the carriage return. If there is none, the count becomes huge and substr
    // simply returns the rest of the text.
    return out.substr(start, out.find('\r', start) - start);
}

TEST(InformationText, HeaderLinesHaveTheirFixedShape) {
    SimulatedPlatform machine;
    testing::resetProgramState(machine);
    std::string title = informationTitleLine();
    EXPECT_EQ(title.substr(0, 23), "  CALWARD Check 1.5 -- ");
    // The first 19 characters run through the version number and the other 39 start with the " --
    // " separator, 58 in all. A longer version or credit text changes this sum.
    EXPECT_EQ(title.size(), 19u + 39u);
    EXPECT_NE(title.find("the CALWARD developers"), std::string::npos);
    EXPECT_EQ(printoutPartHeader(false), Rule);
    EXPECT_EQ(printoutPartHeader(true), Rule + " (Cont)");
    EXPECT_EQ(listingPageHeader("3", "7"), Rule + ", 3 of 7");
}

TEST(InformationText, SectionsKeepTheirStatedLineCounts) {
    struct Case {
        int section;
        std::size_t printout;
        std::size_t listing;
    };
    // Sections 4, 5 and 6 are longer in the listing, by 1, 2 and 3 lines; the others have the same
    // count in both forms. The listing's empty lines around each section are matched to these
    // counts, so a changed count also shifts where the prompt lands on the screen.
    const Case cases[] = {
        {1, 17, 17}, {2, 19, 19}, {3, 18, 18}, {4, 19, 20}, {5, 17, 19}, {6, 11, 14}, {7, 16, 16},
    };
    SimulatedPlatform machine;
    testing::resetProgramState(machine);
    for (const Case& c : cases) {
        EXPECT_EQ(sectionOf(c.section, InformationForm::Printout).size(), c.printout) << "section " << c.section;
        EXPECT_EQ(sectionOf(c.section, InformationForm::Listing).size(), c.listing) << "section " << c.section;
    }
}

TEST(InformationText, ProseLinesAreIndentedAndFitTheScreen) {
    SimulatedPlatform machine;
    testing::resetProgramState(machine);
    for (InformationForm form : {InformationForm::Printout, InformationForm::Listing}) {
        for (int section = 1; section <= InformationSectionCount; ++section) {
            for (const std::string& line : sectionOf(section, form)) {
                // A limit of 79 keeps the last column of an 80-column screen free, so that a line
                // cannot wrap and push the page down by a row.
                EXPECT_LE(line.size(), 79u) << line;
                // Empty lines separate paragraphs and are allowed. They must leave the loop here,
                // since the indent check below would fail on them.
                if (line.empty()) continue;
                EXPECT_EQ(line.substr(0, 2), "  ") << line;
                EXPECT_NE(line.find_first_not_of(' '), std::string::npos) << "a blank line that is not empty";
                // Only printable ASCII passes. Bytes from 0x80 up fail whether char is signed or
                // not: they are either negative and below the space, or above the tilde.
                for (char c : line) EXPECT_TRUE(c >= ' ' && c <= '~') << line;
            }
        }
    }
}

TEST(InformationText, ShowsTheBuiltInYearsWhateverTheOverrides) {
    SimulatedPlatform machine;
    testing::resetProgramState(machine);
    // Two years that the section text does not use, so finding either one below can only mean that
    // an override leaked into the prose.
    ProgramSettings.LowerYearLimit = "2047";
    ProgramSettings.UpperYearLimit = "2061";
    // Whole lines, trailing spaces included. The "invalid." line, for example, is 37 characters of
    // text and 41 spaces, so trimming the padding in the section text breaks the match.
    const std::string expected[] = {
        "  to see if the year has a value of 1999-2030.  In cases where the",
        "  01-01-1999, a good reason to use this program even after January 1, 2000.",
        "  Since this program was compiled in 1999, any year less than 1999 is",
        "  logically considered to be invalid." + std::string(41, ' '),
        "  --[ Command Line Options ]--" + std::string(34, ' '),
        "       - or LPT2, etc. as appropriate" + std::string(32, ' '),
        "    To \"print\" the information out to a text file.....: CALWARD /P > filename",
        "       - where the \"filename\" might be CALWARD.TXT" + std::string(21, ' '),
        "    Override Lower Year Limit from *1999 to YYYY......: CALWARD /L:YYYY",
        "    Override Upper Year Limit from *2030 to YYYY......: CALWARD /U:YYYY",
        "  ensuring it is run prior to any programs which may be date-sensitive ",
        "  such as log files, schedulers, date reminder programs, etc. ",
        "  * Default Lower and Upper Year Limits are 1999 to 2030.  The Lower",
        "  Since this program was compiled in 1999, it is the default Lower Limit.",
        "  The Default Upper Year Limit is 2030.  There is probably little chance",
        "  Year Limit of 2079.  Many of today's computer BIOSs resolve the century",
    };
    // All sections are gathered before counting, so that a count of 1 rules out both a missing
    // line and a second copy in another section.
    Lines all;
    for (int section = 1; section <= InformationSectionCount; ++section) {
        append(all, sectionOf(section, InformationForm::Printout));
    }
    for (const std::string& line : expected) {
        EXPECT_EQ(std::count(all.begin(), all.end(), line), 1) << '"' << line << '"';
    }
    for (const std::string& line : all) {
        EXPECT_EQ(line.find("2047"), std::string::npos) << line;
        EXPECT_EQ(line.find("2061"), std::string::npos) << line;
    }
}

TEST(InformationText, SectionHeadingsComeInOrder) {
    SimulatedPlatform machine;
    testing::resetProgramState(machine);
    // Indexed by section - 1, so it needs one entry for each section up to
    // InformationSectionCount. An empty string skips the check for that section.
    const std::string headings[] = {
        "  --[ Released \"as-is\" to all ZOR personnel, for systems at work or home. ]--",
        "",  // the second section continues without a heading of its own
        "  -----------------------------[ WARNING! ]-----------------------------------",
        "  --[ Command Line Options ]--" + std::string(34, ' '),
        "  --[Use of Year Limit Overrides: /L:YYYY and /U:YYYY, YYYY=Year limit]--",
        "  --[ Version History ]--",
        "  --[ Authoring Information, Release and Disclaimer Notice ]--",
    };
    for (int section = 1; section <= InformationSectionCount; ++section) {
        const std::string& heading = headings[section - 1];
        if (heading.empty()) continue;
        for (InformationForm form : {InformationForm::Printout, InformationForm::Listing}) {
            EXPECT_EQ(sectionOf(section, form).front(), heading) << "section " << section;
        }
    }
}

TEST(InformationPrintout, IsTheSevenSectionsInTwoPartsWithTwoFormFeeds) {
    SimulatedPlatform machine;
    prepare(machine);
    writeInformationPrintout();

    constexpr InformationForm form = InformationForm::Printout;
    const std::string title = informationTitleLine();
    Lines expected{title, Rule, ""};
    for (int section = 1; section <= 3; ++section) append(expected, sectionOf(section, form));
    // The raw output here is a form feed, one line end and then the title. The splitter gives the
    // form feed an entry of its own, and the line end after it yields the empty entry.
    append(expected, {"\f", "", title, Rule + " (Cont)"});
    for (int section = 4; section <= 7; ++section) append(expected, sectionOf(section, form));
    // Nothing follows the last form feed, not even a line end, so no empty entry comes after it.
    expected.emplace_back("\f");

    ConsoleText text = splitConsoleText(machine.out);
    EXPECT_EQ(text.lines, expected);
    EXPECT_EQ(text.stray, "");
}

TEST(InformationPrintout, StartsWithTheTitleAndEndsWithAFormFeedWithoutPausesOrPageNumbers) {
    SimulatedPlatform machine;
    prepare(machine);
    writeInformationPrintout();

    const std::string& out = machine.out;
    // With a start position of 0, rfind can only match at the very beginning, which makes this a
    // starts-with test.
    EXPECT_EQ(out.rfind(informationTitleLine() + "\r\n", 0), 0u) << "no empty line before the title";
    EXPECT_EQ(countOf(out, "\f"), 2u);
    EXPECT_EQ(out.back(), '\f');
    // Pins the raw bytes at the join of the two parts: the padded last line of section 3, its line
    // end, the form feed, one line end and the title.
    EXPECT_NE(out.find("invalid." + std::string(41, ' ') + "\r\n\f\r\n" + informationTitleLine()), std::string::npos);
    EXPECT_EQ(out.find("Press any key"), std::string::npos);
    EXPECT_EQ(out.find(" of 7"), std::string::npos);
    EXPECT_EQ(out.find("Program Info,"), std::string::npos);
    for (const std::string& line : splitConsoleText(out).lines) EXPECT_LE(line.size(), 79u) << line;
    EXPECT_EQ(machine.pendingSteps(), 0u);
    // No keys were scripted, so a writer that paused would show up here as a read on an empty
    // script.
    EXPECT_EQ(machine.readsWhenScriptEmpty, 0) << "the printout never waits for a key";
}

TEST(InformationListing, IsSevenPagesWithTheirPausesAndEmptyLines) {
    SimulatedPlatform machine;
    prepare(machine);
    // Six answers serve seven pages, because the listing does not pause after the last one.
    answerPauses(machine, 6, [] {});
    writeInformationListing();

    constexpr InformationForm form = InformationForm::Listing;
    const std::string title = informationTitleLine();
    auto page = [&](int n) { return Rule + ", " + std::to_string(n) + " of 7"; };
    Lines expected{"", title, page(1), ""};
    append(expected, sectionOf(1, form));
    // The empty lines before the prompt vary so that pages come out at nearly the same height.
    // From title to prompt, page 1 has 2 header lines, 1 empty, 17 of text, 2 empty and the
    // prompt, 23 in all. Page 2 is the tallest with 24, which still fits on 25 rows.
    append(expected, {"", "", Pause, "", "", title, page(2), ""});
    append(expected, sectionOf(2, form));
    append(expected, {"", Pause, "", "", title, page(3), ""});
    append(expected, sectionOf(3, form));
    // Page 4 has no empty line after its header and none before its prompt: 2 header lines, 20 of
    // text and the prompt again make 23.
    append(expected, {"", Pause, "", "", title, page(4)});
    append(expected, sectionOf(4, form));
    append(expected, {Pause, "", "", title, page(5), ""});
    append(expected, sectionOf(5, form));
    append(expected, {Pause, "", "", title, page(6), ""});
    append(expected, sectionOf(6, form));
    append(expected, {"", "", "", "", "", Pause, "", "", title, page(7)});
    append(expected, sectionOf(7, form));
    expected.emplace_back("");

    ConsoleText text = splitConsoleText(machine.out);
    EXPECT_EQ(text.lines, expected);
    EXPECT_EQ(text.stray, "");
    EXPECT_EQ(countOf(machine.out, "\f"), 0u);
    // The page counter is stored as text and is advanced after the last page too, so it ends one
    // past the page count.
    EXPECT_EQ(ProgramSettings.InfoPage.view(), "8");
}

TEST(InformationListing, PausesSixTimesEachAfterItsOwnPage) {
    SimulatedPlatform machine;
    prepare(machine);
    std::vector<std::string> pagesAtPause;
    std::vector<bool> endsWithPrompt;
    // The callback captures the vectors and the machine by reference and runs inside
    // writeInformationListing, so all of them must outlive that call.
    answerPauses(machine, 6, [&] {
        pagesAtPause.push_back(lastPageNumber(machine.out));
        // The prompt's line end is already written when the program waits, so the key is read with
        // the cursor on the next line.
        endsWithPrompt.push_back(machine.out.ends_with(Pause + "\r\n"));
    });
    writeInformationListing();

    const std::vector<std::string> expected{"1 of 7", "2 of 7", "3 of 7", "4 of 7", "5 of 7", "6 of 7"};
    EXPECT_EQ(pagesAtPause, expected);
    EXPECT_EQ(endsWithPrompt, std::vector<bool>(6, true));
    EXPECT_EQ(machine.pendingSteps(), 0u);
    EXPECT_EQ(lastPageNumber(machine.out), "7 of 7");
}

TEST(InformationListing, AKeyTypedAheadDoesNotTurnThePage) {
    SimulatedPlatform machine;
    prepare(machine);
    std::vector<std::string> pagesAtPause;
    // If the early 'x' were taken as an answer, the space of the same round would answer the
    // following pause. The callbacks would then record pages 1, 3 and 5 only, and half of the
    // script would be left over.
    for (int i = 0; i < 6; ++i) {
        machine.then([&] { pagesAtPause.push_back(lastPageNumber(machine.out)); });
        machine.key('x');  // already waiting when the pause begins
        machine.pause(10);
        machine.key(' ');
    }
    writeInformationListing();

    const std::vector<std::string> expected{"1 of 7", "2 of 7", "3 of 7", "4 of 7", "5 of 7", "6 of 7"};
    EXPECT_EQ(pagesAtPause, expected);
    EXPECT_EQ(machine.pendingSteps(), 0u);
}

TEST(InformationListing, ShowsTheOverrideNoticesAfterTheSixthPause) {
    SimulatedPlatform machine;
    prepare(machine);
    ProgramSettings.LowerYearLimit = "2000";
    // The override is put in place directly through the settings and the notice text, without
    // going through a command line.
    ProgramSettings.LowerOverrideCase = OverrideCase::InEffect;
    LowerOverrideText = "2000";
    answerPauses(machine, 6, [] {});
    // Stays as it is if the callback never runs, so the checks below then fail with a readable
    // value.
    std::string outAtNotice = "not shown";
    bool noticeOnScreen = false;
    // Queued behind the six answers, so it runs at the first wait after the sixth key, which is
    // while the notice is up and before page 7 is written.
    machine.then([&] {
        outAtNotice = machine.out;
        // The notice is looked for on the simulated screen, row by row, because it does not pass
        // through machine.out: that text still ends with the prompt and one empty line.
        for (int row = 1; row <= 25; ++row) {
            if (machine.rowText(row).find("Lower Year Limit Override = 2000") != std::string::npos)
                noticeOnScreen = true;
        }
    });
    writeInformationListing();

    EXPECT_TRUE(noticeOnScreen);
    EXPECT_TRUE(outAtNotice.ends_with(Pause + "\r\n\r\n"))
        << outAtNotice.substr(outAtNotice.size() > 80 ? outAtNotice.size() - 80 : 0);
    EXPECT_EQ(lastPageNumber(outAtNotice), "6 of 7");
    EXPECT_EQ(lastPageNumber(machine.out), "7 of 7");
}

TEST(ListingClosingLines, NameTodayPauseOnceAndCloseTheBox) {
    SimulatedPlatform machine;
    prepare(machine);
    // The last day of the upper limit year that prepare sets, so this also shows that the upper
    // limit itself counts as acceptable.
    machine.setNow(2030, 12, 31);
    int waits = 0;
    answerPauses(machine, 1, [&] { ++waits; });
    writeListingClosingLines();

    // After the prompt come the same five lines that writeClosingBox writes on its own: an empty
    // line, the three box lines and another empty line.
    const Lines expected{
        "  -------[ BIOS date within acceptable parameters: December 31, 2030 ]-------",
        "",
        "",
        "",
        Pause,
        "",
        box('\xDA', '\xC4', '\xBF', 76, " "),
        " \xB3" + std::string(22, ' ') + "End of CALWARD Program Information" + std::string(20, ' ') + "\xB3",
        box('\xC0', '\xC4', '\xD9', 76, " "),
        "",
    };
    ConsoleText text = splitConsoleText(machine.out);
    EXPECT_EQ(text.lines, expected);
    EXPECT_EQ(text.stray, "");
    EXPECT_EQ(waits, 1);
    EXPECT_EQ(machine.pendingSteps(), 0u);
}

TEST(ClosingBox, IsFiveLinesBoxedSeventyNineWide) {
    SimulatedPlatform machine;
    prepare(machine);
    writeClosingBox();
    std::string bar(76, '\xC4');
    // Compared as raw text so that every line end counts. The middle line holds 22 spaces, 34
    // characters of text and 20 spaces, which equals the bar of 76; with the lead and both borders
    // that makes 79.
    EXPECT_EQ(machine.out, "\r\n \xDA" + bar + "\xBF\r\n \xB3" + std::string(22, ' ') +
                               "End of CALWARD Program Information" + std::string(20, ' ') + "\xB3\r\n \xC0" + bar +
                               "\xD9\r\n\r\n");
}

struct BannerCase {
    const char* name;
    const char* today;  // TodayText as Main stores it
    const char* lower;
    const char* upper;
};

TEST(GoodDateBanner, IsTwentyFourLinesWithEveryBoxLineSeventyNineWide) {
    // The dates differ in length on purpose: "September 30, 1999" fills all 18 places of the date
    // field, while "May 5, 2005" needs 7 spaces of padding to keep the right border in place.
    const BannerCase cases[] = {
        {"defaults", "September 30, 1999", "1999", "2030"},
        {"short month", "October 31, 1999", "1999", "2030"},
        {"lower override", "May 5, 2005", "2000", "2030"},
        {"both overrides", "January 1, 2040", "2000", "2040"},
    };
    for (const BannerCase& c : cases) {
        SimulatedPlatform machine;
        prepare(machine);
        TodayText = c.today;
        ProgramSettings.LowerYearLimit = c.lower;
        ProgramSettings.UpperYearLimit = c.upper;
        writeGoodDateBanner();

        ConsoleText text = splitConsoleText(machine.out);
        ASSERT_EQ(text.lines.size(), 24u) << c.name;
        EXPECT_EQ(text.stray, "") << c.name;
        EXPECT_EQ(text.lines[0], "") << c.name;
        for (std::size_t i = 1; i < 24; ++i) EXPECT_EQ(text.lines[i].size(), 79u) << c.name << ", line " << i + 1;

        const Lines& l = text.lines;
        EXPECT_EQ(l[1], box('\xDA', '\xC4', '\xBF', 77)) << c.name;
        EXPECT_EQ(l[2].substr(0, 20), "\xB3 CALWARD Check v1.5") << c.name;
        EXPECT_NE(l[2].find("the CALWARD developers"), std::string::npos) << c.name;
        // The inner box is 75 wide, and a border and a space on each side bring it to 79.
        EXPECT_EQ(l[3], "\xB3 " + box('\xC9', '\xCD', '\xBB', 73) + " \xB3") << c.name;
        // Between the double borders stand 42 characters of label, the date padded to 18 and 13
        // spaces, 73 in all, the same as the inner bar.
        EXPECT_EQ(l[4], "\xB3 \xBA  BIOS date within acceptable parameters: " + FixedText<18>(c.today).str() +
                            std::string(13, ' ') + "\xBA \xB3")
            << c.name;
        // The years go in without padding, so the width holds for limits of exactly four
        // characters: 25 + 4 + 4 + 4 + 36 = 73.
        EXPECT_EQ(l[5], "\xB3 \xBA  ( Year is in the range " + std::string(c.lower) + " to " + c.upper +
                            ", see program info for details. )   \xBA \xB3")
            << c.name;
        EXPECT_EQ(l[6], "\xB3 " + box('\xC8', '\xCD', '\xBC', 73) + " \xB3") << c.name;
        EXPECT_EQ(l[7], "\xB3 Command Line Options:" + std::string(55, ' ') + "\xB3") << c.name;
        // The defaults, whatever the overrides.
        EXPECT_EQ(l[15], "\xB3    Override Lower Year Limit from *1999 to YYYY....: CALWARD /L:YYYY        \xB3")
            << c.name;
        EXPECT_EQ(l[16], "\xB3    Override Upper Year Limit from *2030 to YYYY....: CALWARD /U:YYYY        \xB3")
            << c.name;
        EXPECT_EQ(l[18], std::string(1, '\xB3') + std::string(77, ' ') + "\xB3") << c.name;
        // The four closing text lines start right after the border and one space, unlike the
        // indented option lines above them.
        for (std::size_t i = 19; i < 23; ++i) {
            EXPECT_EQ(l[i].substr(0, 2), "\xB3 ") << c.name << ", line " << i + 1;
            EXPECT_NE(l[i][2], ' ') << c.name << ", line " << i + 1;
        }
        EXPECT_NE(l[22].find("CALWARD /?"), std::string::npos) << c.name;
        EXPECT_EQ(l[23], box('\xC0', '\xC4', '\xD9', 77)) << c.name;
    }
}

// The banner is made ahead of time in every character set a console takes: what each console
// gets is the banner's code page 437 text converted as console text is, whatever the values.
TEST(GoodDateBanner, MadeAheadOfTimeIsTheConsoleTextConvertedForEveryCharacterSet) {
    using platform::Codeset;
    const Codeset codesets[] = {Codeset::Utf8, Codeset::CodePage437, Codeset::Latin1, Codeset::Latin9,
                                Codeset::Ascii};
    const BannerCase cases[] = {
        {"defaults", "September 30, 1999", "1999", "2030"},
        {"overrides", "January 1, 2040", "2000", "2040"},
        // Values that are not plain ASCII are converted where they go.
        {"a glyph and a control byte", "Caf\x82 \x01\x7F\xB3", "19\xFD" "9", "2030"},
    };
    // Each call uses a fresh machine and the same values, so two results can differ only through
    // the character set. Without a character set the output is the unconverted code page 437 text
    // that serves as the reference.
    auto banner = [](const BannerCase& c, std::optional<Codeset> codeset) {
        SimulatedPlatform machine;
        prepare(machine);
        machine.outputCodeset = codeset;
        TodayText = c.today;
        ProgramSettings.LowerYearLimit = c.lower;
        ProgramSettings.UpperYearLimit = c.upper;
        writeGoodDateBanner();
        return machine.out;
    };
    for (const BannerCase& c : cases) {
        const std::string text = banner(c, std::nullopt);
        // Makes sure the reference is a complete banner first; otherwise two equally empty or
        // cut-off texts could compare as equal.
        ASSERT_EQ(splitConsoleText(text).lines.size(), 24u) << c.name;
        for (Codeset codeset : codesets) {
            EXPECT_EQ(banner(c, codeset), platform::consoleText(text, codeset))
                << c.name << ", character set " << static_cast<int>(codeset);
        }
    }
}

TEST(GoodDateBanner, KeepsTheOptionLinesAsWritten) {
    SimulatedPlatform machine;
    prepare(machine);
    TodayText = "September 30, 1999";
    writeGoodDateBanner();
    const std::string expected[] = {
        "\xB3    To run the program from AUTOEXEC.BAT (normal)...: CALWARD                \xB3",
        "\xB3    To view program information, use command line...: CALWARD /?             \xB3",
        "\xB3    To demonstrate program alert operation, type....: CALWARD /D             \xB3",
        "\xB3    For a printout of the program information.......: CALWARD /P > LPT1      \xB3",
        "\xB3       - or LPT2, etc. as appropriate                                        \xB3",
        "\xB3    To \"print\" the information out to a text file...: CALWARD /P > filename  \xB3",
        "\xB3       - where the \"filename\" might be CALWARD.TXT                           \xB3",
        "\xB3       * Default value, see program information for reasons and usage.       \xB3",
    };
    ConsoleText text = splitConsoleText(machine.out);
    ASSERT_EQ(text.lines.size(), 24u);
    // Zero-based indexes into the split lines, paired one to one with the expected texts. Rows 15
    // and 16, the two year limit options, are left out because the first banner test compares
    // them.
    const std::size_t rows[] = {8, 9, 10, 11, 12, 13, 14, 17};
    for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(text.lines[rows[i]], expected[i]) << "line " << rows[i] + 1;
}

}  // namespace
}  // namespace calward
