/*
 * Builds the program information as lines of text, in seven numbered sections, for either a
 * listing or a printout. Each section is written once as rows tagged with the form they belong to,
 * and informationSection drops the rows of the other form before handing out plain strings. The
 * year limits and the version come from ProgramSettings at the time of the call, so the settings
 * must hold their values by then. The title and header functions make the single lines that go
 * with the sections. Nothing is written out here: the caller gets strings and decides on pages and
 * order.
 */
#include "core/information_text.hpp"

#include <string>
#include <utility>

#include "core/program_settings.hpp"
#include "values/fixed_text.hpp"
#include "values/text.hpp"

namespace calward {
namespace {

// Which form writes a line; most lines belong to both.
enum class Only { Both, Listing, Printout };

// The rows below are filled by position, tag first and text second, so the order of these two
// members must stay as it is.
struct InformationLine {
    Only only = Only::Both;
    std::string text;
};

using Section = std::vector<InformationLine>;

// Each use in a section's braces copies this row into the new vector, so the constant keeps its
// text even though informationSection later moves the text out of the copies.
const InformationLine Empty{Only::Both, ""};
// Spacing that the printout leaves out. These rows are what makes the two forms differ, so a
// section without one has the same lines in both.
const InformationLine ListingEmpty{Only::Listing, ""};

// The parentheses matter: they choose the constructor that takes a count and a character, where
// braces would ask for a list of characters.
std::string blanks(std::size_t count) { return std::string(count, ' '); }

// Built anew on each call and not kept as a static table, because the text takes in years from
// ProgramSettings. A static table would freeze the values found when it was first made.
Section aboutTheProgram() {
    // A reference, so no settings are copied. If CompileYear were 1998 and DefaultUpperYear 2030,
    // the fourth row would speak of a value of 1998-2030 and the seventh of dates before
    // 01-01-1998.
    const ProgramSettingsRecord& s = ProgramSettings;  // built-in years, never the overrides
    return {
        {Only::Both, "  --[ Released \"as-is\" to all ZOR personnel, for systems at work or home. ]--"},
        {Only::Both, "  This program belongs in the AUTOEXEC.BAT file, where it runs every time"},
        {Only::Both, "  the computer is booted.  At each boot it checks the system (BIOS) date"},
        {Only::Both,
         "  to see if the year has a value of " + s.CompileYear + "-" + s.DefaultUpperYear + ".  In cases where the"},
        {Only::Both, "  CMOS battery has gone dead, most computers boot with a date of 01-01-1980."},
        {Only::Both, "  CALWARD sees this as a date error, as it does any date prior to"},
        {Only::Both, "  01-01-" + s.CompileYear + ", a good reason to use this program even after January 1, 2000."},
        Empty,
        {Only::Both, "  From the year 2000 on, the most likely cause of a date error will be the"},
        {Only::Both, "  real-time clock rolling over from 12-31-1999 to 01-01-1900, a failure"},
        {Only::Both, "  common in '486 and older computers.  When this happens, CALWARD shows the"},
        {Only::Both, "  wrong date, lets you enter the correct one and sets the system date to"},
        {Only::Both, "  it; the boot process then continues as usual.  CALWARD is not a"},
        {Only::Both, "  memory-resident (TSR) program: once it has finished, it leaves no memory"},
        {Only::Both, "  in use, and the rest of AUTOEXEC.BAT runs as if it had never been"},
        {Only::Both, "  there, only with the date put right."},
        Empty,
    };
}

// Fixed text with no settings in it. Its 19 rows, two of them Empty, go to both forms; the closing
// Empty keeps a gap before whatever the caller writes next.
Section whatItCanAndCannotDo() {
    return {
        {Only::Both, "  If the date is wrong again at the next boot, it may have to be set in"},
        {Only::Both, "  the computer's CMOS setup program (usually reached by pressing [DEL] or"},
        {Only::Both, "  [F1] while the machine starts).  Some computers cannot hold any date"},
        {Only::Both, "  after 12-31-1999 at all until their BIOS is upgraded or replaced.  Most"},
        {Only::Both, "  '586 (Pentium) and newer computers are not affected by this problem."},
        {Only::Both, "  CALWARD runs under MS-DOS 3.x and later, and under Windows 95/98 in a"},
        {Only::Both, "  DOS window or in MS-DOS mode.  It does not run under Windows NT, and it"},
        {Only::Both, "  has not been tested under OS/2."},
        Empty,
        {Only::Both, "  CALWARD is not a Year 2000 compliance test.  A separate compliance test"},
        {Only::Both, "  program should be run to find out how the BIOS and the real-time clock"},
        {Only::Both, "  of a computer really behave.  CALWARD only remedies the rollover from"},
        {Only::Both, "  12-31-1999 to 01-01-2000: when the clock fails to make that step, the"},
        {Only::Both, "  program catches the wrong date at the next boot and helps to set it."},
        {Only::Both, "  A computer that fails to recognize 2000 as a leap year, and so skips"},
        {Only::Both, "  February 29, 2000 or gets the days after it wrong, has a fault that"},
        {Only::Both, "  this program cannot fix; such a computer needs a BIOS upgrade, or its"},
        {Only::Both, "  date must be checked by hand from the end of February 2000 on."},
        Empty,
    };
}

// Ends on a line of text and not on an Empty row, unlike the two sections above, so a caller that
// wants a gap after it has to add one. The blanks at the end of the last row belong to the text:
// 37 characters and 41 blanks make a row of 78.
Section warning() {
    // CompileYear is used twice near the end, once as the year of compiling and once as the lowest
    // valid year, so both statements change together.
    const ProgramSettingsRecord& s = ProgramSettings;  // built-in years, never the overrides
    return {
        {Only::Both, "  -----------------------------[ WARNING! ]-----------------------------------"},
        {Only::Both, "  A computer that is not Year 2000 compliant should not be used in any"},
        {Only::Both, "  critical role, such as accounting, process control or record keeping,"},
        {Only::Both, "  where a wrong date could do real harm.  CALWARD is only a safety net."},
        Empty,
        {Only::Both, "  Note that a running system may show the correct date even though its"},
        {Only::Both, "  real-time clock and BIOS are wrong: DOS keeps counting the days from the"},
        {Only::Both, "  date it found at boot, while the clock underneath may have rolled over"},
        {Only::Both, "  to 1900.  The error only shows when the computer is booted again, and"},
        {Only::Both, "  that is when CALWARD catches it, before any other program gets to use"},
        {Only::Both, "  the wrong date."},
        Empty,
        {Only::Both, "  Test the program first: set the clock to 01-01-1985 (with the DATE"},
        {Only::Both, "  command or in the CMOS setup) and reboot.  At the error screen, enter"},
        {Only::Both, "  01-01-2000 as the date, let CALWARD set it, and then reboot again to"},
        {Only::Both, "  make sure that the new date has held."},
        {Only::Both,
         "  Since this program was compiled in " + s.CompileYear + ", any year less than " + s.CompileYear + " is"},
        {Only::Both, "  logically considered to be invalid." + blanks(41)},
    };
}

// The dots are counted so that the colon of each option stands in column 55. In the two override
// rows this holds only for a year of four characters: 36 characters, the year, then 15 more up to
// the colon. The blanks added to some rows are part of the text and stay in both forms.
Section commandLineOptions() {
    // Only the compile year and the default upper year are filled in here. The 2079 further down
    // is typed into the text, while the next section takes its limit from AbsoluteUpperYear, so a
    // change of that limit has to be made in both places.
    const ProgramSettingsRecord& s = ProgramSettings;  // built-in years, never the overrides
    return {
        {Only::Both, "  --[ Command Line Options ]--" + blanks(34)},
        ListingEmpty,
        {Only::Both, "    To run the program from AUTOEXEC.BAT (normal).....: CALWARD"},
        {Only::Both, "    For this program information, use command line....: CALWARD /?"},
        {Only::Both, "    To demonstrate program alert operation, type......: CALWARD /D"},
        {Only::Both, "    For a printout of the program information.........: CALWARD /P > LPT1"},
        {Only::Both, "       - or LPT2, etc. as appropriate" + blanks(32)},
        {Only::Both, "    To \"print\" the information out to a text file.....: CALWARD /P > filename"},
        {Only::Both, "       - where the \"filename\" might be CALWARD.TXT" + blanks(21)},
        {Only::Both, "    Override Lower Year Limit from *" + s.CompileYear + " to YYYY......: CALWARD /L:YYYY"},
        {Only::Both, "    Override Upper Year Limit from *" + s.DefaultUpperYear + " to YYYY......: CALWARD /U:YYYY"},
        Empty,
        {Only::Both, "  Suggested usage:  Place near the beginning of the AUTOEXEC.BAT file,"},
        {Only::Both, "  ensuring it is run prior to any programs which may be date-sensitive "},
        {Only::Both, "  such as log files, schedulers, date reminder programs, etc. "},
        Empty,
        {Only::Both,
         "  * Default Lower and Upper Year Limits are " + s.CompileYear + " to " + s.DefaultUpperYear + ".  The Lower"},
        {Only::Both, "    Limit is the year this program was compiled.  The absolute upper limit"},
        {Only::Both, "    is 2079, today's computers will be ancient artifacts by then anyway."},
        Empty,
    };
}

// 19 rows in the listing and 17 in the printout, which leaves out the gaps after the heading and
// before the upper limit.
Section yearLimitOverrides() {
    // Three settings go into this section, but the years in the sample command lines and the
    // two-digit ranges, 00 to 79 and 80 to 99, are plain text and do not follow them.
    const ProgramSettingsRecord& s = ProgramSettings;  // built-in years, never the overrides
    return {
        {Only::Both, "  --[Use of Year Limit Overrides: /L:YYYY and /U:YYYY, YYYY=Year limit]--"},
        ListingEmpty,
        {Only::Both, "  The Lower Year Limit may be overridden with /L:YYYY on the command line."},
        {Only::Both, "  This keeps the computer from accepting a year that is already known to"},
        {Only::Both, "  be invalid.  For example, once the year 2000 has arrived, the line"},
        {Only::Both, "  CALWARD /L:2000 in AUTOEXEC.BAT makes the program refuse any year"},
        {Only::Both, "  before 2000, so that a clock that has rolled back to 1999 or to 1900"},
        {Only::Both, "  is caught at the next boot."},
        {Only::Both, "  Since this program was compiled in " + s.CompileYear + ", it is the default Lower Limit."},
        ListingEmpty,
        {Only::Both, "  The Default Upper Year Limit is " + s.DefaultUpperYear + ".  There is probably little chance"},
        {Only::Both, "  that today's computers will still be in use by then, but if need be the"},
        {Only::Both, "  Upper Limit can be extended with /U:YYYY, up to the Absolute Upper"},
        {Only::Both,
         "  Year Limit of " + s.AbsoluteUpperYear + ".  Many of today's computer BIOSs resolve the century"},
        {Only::Both, "  by reading the two-digit years 00 to 79 as 2000 to 2079 (and 80 to 99"},
        {Only::Both, "  as 1980 to 1999), hence the Absolute Limit.  The Upper Year Limit can"},
        {Only::Both, "  also be lowered with /U:YYYY, for a narrower range of accepted years,"},
        {Only::Both, "  for example: CALWARD /L:2000 /U:2005"},
        Empty,
    };
}

// Three ListingEmpty rows make this 14 rows in the listing and 11 in the printout. The gap before
// v1.5 is an Empty row and so shows in both forms. An entry added at the end should go before the
// closing Empty.
Section versionHistory() {
    // The listing spaces every entry out; the printout runs the early entries together.
    return {
        {Only::Both, "  --[ Version History ]--"},
        ListingEmpty,
        {Only::Both, "  v1.0 - v1.2  Beta versions, tried out on machines at work and at home."},
        ListingEmpty,
        {Only::Both, "  v1.3  September 1998: First release.  Command line options, the alert"},
        {Only::Both, "        demonstration mode (/D) and the program information (/? and /P)."},
        ListingEmpty,
        {Only::Both, "  v1.4  March 1999: Added the Lower and Upper Year Limit overrides (/L:YYYY"},
        {Only::Both, "        and /U:YYYY) and this version history, corrected the numbering of"},
        {Only::Both, "        the information pages, and changed the address for another program."},
        Empty,
        {Only::Both, "  v1.5  October 1999: Offers to correct the system time on exit, and warns"},
        {Only::Both, "        when the current year is the same as the Upper Year Limit."},
        Empty,
    };
}

// The same 16 rows in both forms, with no Empty at the end, as this is the last section.
Section authoringAndRelease() {
    return {
        {Only::Both, "  --[ Authoring Information, Release and Disclaimer Notice ]--"},
        {Only::Both, "  CALWARD Check & Change was written by the CALWARD developers, and was"},
        {Only::Both, "  released in 1998-1999 for use on systems at work and at home."},
        Empty,
        {Only::Both, "  This program is released \"as-is\", without warranty of any kind, either"},
        {Only::Both, "  expressed or implied, including but not limited to any warranty of"},
        {Only::Both, "  merchantability or fitness for a particular purpose.  The entire risk"},
        {Only::Both, "  as to the results and performance of this program is with the user."},
        {Only::Both, "  In no event shall the CALWARD developers be liable for any damages or"},
        {Only::Both, "  losses whatsoever, including loss of data, loss of business profits or"},
        {Only::Both, "  any other loss, arising out of the use of or the inability to use this"},
        {Only::Both, "  program, even if advised of the possibility of such damages."},
        {Only::Both, "  CALWARD is free of charge.  It may be copied and given away freely,"},
        {Only::Both, "  provided that it is passed on unchanged, together with this notice,"},
        {Only::Both, "  and that no fee of any kind is charged for it.  Use it, share it, and"},
        {Only::Both, "  keep your dates right!"},
    };
}

// The numbers here are the ones callers pass to informationSection. A new section needs its own
// case; any number outside 1 to 7 gives an empty vector, not an error.
Section sectionLines(int section) {
    switch (section) {
        case 1: return aboutTheProgram();
        case 2: return whatItCanAndCannotDo();
        case 3: return warning();
        case 4: return commandLineOptions();
        case 5: return yearLimitOverrides();
        case 6: return versionHistory();
        case 7: return authoringAndRelease();
        default: return {};
    }
}

// Shared by the headers of both forms, so a change to it shows in the listing and in the printout
// alike. It has no blank at its end; what is added to it must bring its own.
constexpr std::string_view InfoRule = "  -------------------------------------------------------- Program Info";

}  // namespace

std::string informationTitleLine() {
    // The notice is exactly 39 characters long and fills its field. If it is reworded, the width
    // has to be changed with it.
    const FixedText<39> notice{" -- 1998-1999 by the CALWARD developers"};
    // The notice starts with a blank of its own, so nothing is put between it and the version.
    return "  CALWARD Check " + clip(ProgramSettings.Version) + notice;
}

// The first header is the bare rule; with continued set, the same rule ends in (Cont).
std::string printoutPartHeader(bool continued) {
    std::string header(InfoRule);
    if (continued) header += " (Cont)";
    return header;
}

// Page and count are joined in as the text given, with no check that the page lies within the
// count: 2 and 9 end the header in ", 2 of 9".
std::string listingPageHeader(std::string_view page, std::string_view count) {
    std::string header(InfoRule);
    header += ", ";
    header += page;
    header += " of ";
    header += count;
    return header;
}

// Returns the lines in the order they are written in the section, or none for an unknown number.
std::vector<std::string> informationSection(int section, InformationForm form) {
    // Holds the tag to leave out, not the one to keep, so rows marked Both pass in either form
    // without a test of their own.
    const Only skipped = form == InformationForm::Printout ? Only::Listing : Only::Printout;
    std::vector<std::string> lines;
    // The vector returned by sectionLines lives until the loop ends, which lets the loop refer to
    // its rows directly.
    for (InformationLine& line : sectionLines(section)) {
        // Moving is fine because the rows were made for this call alone; the next call builds them
        // again.
        if (line.only != skipped) lines.push_back(std::move(line.text));
    }
    return lines;
}

}  // namespace calward
