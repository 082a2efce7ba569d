/*
 * Lays out the correction screen as one table of texts, colour areas, fields and buttons, and
 * supplies the variables its fields show. Rows and columns in the table count inside the window,
 * so table row 1 is screen row 2. Three orders have to stay in step: the field elements in the
 * table, the DateCorrectionField numbers and the list that bindings() returns. The two buttons
 * come last and take no binding. The two year limits are bound straight to the shared
 * ProgramSettings, the other values to the caller's DateCorrectionVariables.
 */
#include "correction/date_correction_screen.hpp"

#include <string>

#include "core/program_settings.hpp"

namespace calward {
namespace {
// These are PC text attributes: the low four bits pick the letter colour, the next three the
// background, and the top bit blinking. So 0x1F is letter colour 15, white, on background 1, blue.
constexpr std::uint8_t Frame = 0x1F;   // white on blue
constexpr std::uint8_t Banner = 0x4F;  // white on red
// Banner with the blink bit added: 0x4F + 0x80 = 0xCF. A new Banner colour needs this one changed
// too.
constexpr std::uint8_t BannerBlinking = 0xCF;
constexpr std::uint8_t Instructions = 0x1E;  // yellow on blue
constexpr std::uint8_t KeyName = 0x0C;       // light red on black
constexpr std::uint8_t HotLetter = 0x1F;     // the "I" of Info as its button shows it
// HotLetter and ButtonText repeat hotNormal and normal of Buttons, so that the word Info in the
// instructions looks like the button it describes; change them together.
constexpr std::uint8_t ButtonText = 0x17;
constexpr std::uint8_t DateBox = 0x74;  // red on light grey
// DateBox with the blink bit added: 0x74 + 0x80 = 0xF4.
constexpr std::uint8_t DateBoxBlinking = 0xF4;
constexpr std::uint8_t EntryBox = 0x72;  // green on light grey

// The hot letter differs from its caption only in brightness, 7 against F in the low digit. The
// focused pair also has the blink bit set: 0x47 + 0x80 = 0xC7.
const ButtonColours Buttons{.normal = 0x17, .focused = 0xC7, .disabled = 0x18, .hotNormal = 0x1F, .hotFocused = 0xCF};
// The normal colour equals the window's own 0x70, so the two years read as part of the sentence
// around them.
const FieldColours Limits{.normal = 0x70, .focused = 0x07, .disabled = 0x78};
const FieldColours Status{.normal = DateBox, .focused = 0x07, .disabled = 0x78};
// Differs from Status only in the blink bit of the normal colour; of the three status lines, the
// middle one uses it.
const FieldColours BlinkingStatus{.normal = DateBoxBlinking, .focused = 0x07, .disabled = 0x78};
// For the one field the user types in: red on light grey at rest, bright white on black while it
// has the focus.
const FieldColours DateEntry{.normal = 0x74, .focused = 0x0F, .disabled = 0x78};

// Code page 437 lines.
const std::string SingleVertical = "\xB3";
// One character per row: a RepeatGroup draws it three times from row 3 to make the sides of the
// instruction box.
const std::string DoubleVertical = "\xBA";
// Gives only the run between two ends, which the caller adds and has to count. The top border is 1
// + 23 + 1 = 25 columns, the banner 31 and the right part 1 + 22 + 1 = 24, together the window's
// 80.
std::string line(std::size_t count) { return std::string(count, '\xC4'); }
// With 74 of these and two corners the instruction box is 76 columns wide, from column 3 to column
// 78, where its right side is drawn.
std::string doubleLine(std::size_t count) { return std::string(count, '\xCD'); }
}  // namespace

// The table is laid out as the screen is, a row at a time: not reformatted.
// clang-format off
const ScreenDefinition& DateCorrectionScreen() {
    // Built on first use: a good-date boot never pays for the screens.
    static const ScreenDefinition screen{
        .rows = 23, .columns = 80, .placement = Placement::Explicit, .top = 2, .left = 1, .windowColour = 0x70,
        .alertKeys = {AlertRange{.first = Key::F1, .last = Key::F1}},
        .elements = {
            // Colour areas first: the texts drawn over them in other colours keep theirs.
            ColourArea{.row = 1, .column = 26, .rows = 1, .columns = 31, .colour = Banner},
            ColourArea{.row = 2, .column = 2, .rows = 5, .columns = 78, .colour = Instructions},

            Text{.row = 1, .column = 1, .text = "\xDA" + line(23) + "[", .colour = Frame},
            Text{.row = 1, .column = 27, .text = "WARNING:", .colour = BannerBlinking},
            Text{.row = 1, .column = 36, .text = "BIOS DATE INCORRECT!", .colour = Banner},
            Text{.row = 1, .column = 57, .text = "]" + line(22) + "\xBF", .colour = Frame},
            RepeatGroup{.count = 21,
                        .elements = {Text{.row = 2, .column = 1, .text = SingleVertical, .colour = Frame},
                                     Text{.row = 2, .column = 80, .text = SingleVertical, .colour = Frame}}},

            Text{.row = 2, .column = 3, .text = "\xC9" + doubleLine(74) + "\xBB", .colour = Instructions},
            RepeatGroup{.count = 3,
                        .elements = {Text{.row = 3, .column = 3, .text = DoubleVertical, .colour = Instructions},
                                     Text{.row = 3, .column = 78, .text = DoubleVertical, .colour = Instructions}}},
            Text{.row = 6, .column = 3, .text = "\xC8" + doubleLine(74) + "\xBC", .colour = Instructions},
            Text{.row = 3, .column = 6, .text = "Use", .colour = Instructions},
            Text{.row = 3, .column = 10, .text = "[TAB]", .colour = KeyName},
            Text{.row = 3, .column = 16, .text = "or arrow keys to select buttons or fields,", .colour = Instructions},
            Text{.row = 3, .column = 59, .text = "[ENTER]", .colour = KeyName},
            Text{.row = 3, .column = 67, .text = "to accept,", .colour = Instructions},
            Text{.row = 4, .column = 6, .text = "or use", .colour = Instructions},
            Text{.row = 4, .column = 13, .text = "[ALT]", .colour = KeyName},
            Text{.row = 4, .column = 19, .text = "with hilighted letters, like", .colour = Instructions},
            Text{.row = 4, .column = 48, .text = "[ALT]", .colour = KeyName},
            Text{.row = 4, .column = 53, .text = "-", .colour = Instructions},
            Text{.row = 4, .column = 54, .text = "I", .colour = KeyName},
            Text{.row = 4, .column = 56, .text = "for", .colour = Instructions},
            Text{.row = 4, .column = 60, .text = "I", .colour = HotLetter},
            Text{.row = 4, .column = 61, .text = "nfo", .colour = ButtonText},
            Text{.row = 4, .column = 65, .text = "button below", .colour = Instructions},
            Text{.row = 5, .column = 6, .text = "If mouse is enabled, left click on the field or button to select it.",
                 .colour = Instructions},

            Text{.row = 7, .column = 4, .text = "This computer's CMOS date is incorrect, the year is not between"},
            EntryField{.row = 7, .column = 68, .picture = "s4", .flags = DisplayOnly,  // LowerYearLimit
                       .colours = Limits},
            Text{.row = 7, .column = 72, .text = "-"},
            EntryField{.row = 7, .column = 73, .picture = "s4", .flags = DisplayOnly,  // UpperYearLimit
                       .colours = Limits},
            Text{.row = 7, .column = 77, .text = "."},

            Text{.row = 8, .column = 4, .text = "\xDA" + line(46) + "\xBF", .colour = DateBox},
            Text{.row = 9, .column = 4, .text = SingleVertical, .colour = DateBox},
            Text{.row = 9, .column = 51, .text = SingleVertical, .colour = DateBox},
            Text{.row = 10, .column = 4, .text = "\xC0" + line(46) + "\xD9", .colour = DateBox},
            EntryField{.row = 8, .column = 56, .picture = "s19", .flags = DisplayOnly,  // StatusLine1
                       .colours = Status},
            Prompt{.row = 9, .column = 7, .label = "Current BIOS date:"},
            EntryField{.row = 9, .column = 26, .picture = "d2", .flags = DisplayOnly,  // CurrentBiosDate
                       .colours = Status},
            // The format hint beside both date fields, seven rows apart.
            RepeatGroup{.count = 2, .rowStep = 7,
                        .elements = {Text{.row = 9, .column = 37, .text = "\x1B(MM/DD/YYYY)"}}},
            EntryField{.row = 9, .column = 56, .picture = "s19", .flags = DisplayOnly,  // StatusLine2
                       .colours = BlinkingStatus},
            EntryField{.row = 10, .column = 56, .picture = "s19", .flags = DisplayOnly,  // StatusLine3
                       .colours = Status},

            Text{.row = 11, .column = 4, .text = "If the current year is 2000 or greater, a date error"},
            Text{.row = 11, .column = 57, .text = "is probably due to"},
            Text{.row = 12, .column = 4, .text = "the Real Time Clock (RTC) rolling from 12/31/1999 to 01/01/1900 instead"},
            Text{.row = 13, .column = 4, .text = "of the year 2000, a common error in '486 and older computers.  It can also"},
            Text{.row = 14, .column = 4, .text = "be caused by the internal battery dying, often causing CMOS reset to 1980."},

            Text{.row = 15, .column = 4, .text = "\xDA" + line(46) + "\xBF", .colour = EntryBox},
            Text{.row = 16, .column = 4, .text = SingleVertical, .colour = EntryBox},
            Text{.row = 16, .column = 51, .text = SingleVertical, .colour = EntryBox},
            Text{.row = 17, .column = 4, .text = "\xC0" + line(46) + "\xD9", .colour = EntryBox},
            Prompt{.row = 16, .column = 6, .label = "Enter correct date:"},
            EntryField{.row = 16, .column = 26, .picture = "d2", .flags = InsertMode,  // EnteredDate
                       .colours = DateEntry},
            Button{.row = 16, .column = 53, .caption = "  E&xit  |", .colours = Buttons, .key = Key::Enter},  // Exit
            Button{.row = 16, .column = 64, .caption = "  &Info [F1]  ", .colours = Buttons},                // Info

            Text{.row = 18, .column = 4, .text = "Note: If the date does not come up correctly the next time this system"},
            Text{.row = 19, .column = 4, .text = "boots up, the date may need to be set manually in the CMOS Setup."},
            Text{.row = 20, .column = 4, .text = "Contact your Computer Service Personnel.  Some systems are unable to"},
            Text{.row = 21, .column = 4, .text = "store date values in excess of 12/31/1999 without a new or \"flash\" BIOS."},
            Text{.row = 22, .column = 4, .text = "Other systems are not upgradeable short of motherboard replacement."},
            Text{.row = 23, .column = 1, .text = "\xC0" + line(78) + "\xD9", .colour = Frame},
        }};
    // Each call returns the same object, which lasts until the program ends. The first call copies
    // SingleVertical and DoubleVertical, so it must not come from another file's static
    // initialiser, which may run before those strings exist.
    return screen;
}
// clang-format on

std::vector<Binding> DateCorrectionVariables::bindings() {
    // Entry n belongs to field n of DateCorrectionField: the lower limit is 1 and EnteredDate 7,
    // while the buttons 8 and 9 have none. Another order would tie values to the wrong fields. The
    // entries refer to this object's own members, so it has to stay in place for as long as the
    // bindings are used.
    return {TextRef(ProgramSettings.LowerYearLimit),
            TextRef(ProgramSettings.UpperYearLimit),
            TextRef(StatusLine1),
            &CurrentBiosDate,
            TextRef(StatusLine2),
            TextRef(StatusLine3),
            &EnteredDate};
}

}  // namespace calward
