#include "correction/date_correction_screen.hpp"

#include <string>

namespace calward {
namespace {
constexpr std::uint8_t Frame = 0x1F;          // white on blue
constexpr std::uint8_t Banner = 0x4F;         // white on red
constexpr std::uint8_t BannerBlinking = 0xCF;
constexpr std::uint8_t Instructions = 0x1E;   // yellow on blue
constexpr std::uint8_t KeyName = 0x0C;        // light red on black
constexpr std::uint8_t HotLetter = 0x1F;      // the "I" of Info as its button shows it
constexpr std::uint8_t ButtonText = 0x17;
constexpr std::uint8_t DateBox = 0x74;        // red on light grey
constexpr std::uint8_t DateBoxBlinking = 0xF4;
constexpr std::uint8_t EntryBox = 0x72;       // green on light grey

const ButtonColours Buttons{0x17, 0xC7, 0x18, 0x1F, 0xCF};
const FieldColours Limits{0x70, 0x07, 0x78};
const FieldColours Status{DateBox, 0x07, 0x78};
const FieldColours BlinkingStatus{DateBoxBlinking, 0x07, 0x78};
const FieldColours DateEntry{0x74, 0x0F, 0x78};

// Code page 437 lines.
const std::string SingleVertical = "\xB3";
const std::string DoubleVertical = "\xBA";
std::string line(std::size_t count) { return std::string(count, '\xC4'); }
std::string doubleLine(std::size_t count) { return std::string(count, '\xCD'); }
}  // namespace

const ScreenDefinition& DateCorrectionScreen() {
    // Built on first use: a good-date boot never pays for the screens.
    static const ScreenDefinition screen{
        23, 80, Placement::Explicit, 2, 1, false, 0x70, {AlertRange{Key::F1, Key::F1}},
        {
            // Colour areas first: the texts drawn over them in other colours keep theirs.
            ColourArea{1, 26, 1, 31, Banner},
            ColourArea{2, 2, 5, 78, Instructions},

            Text{1, 1, "\xDA" + line(23) + "[", Frame},
            Text{1, 27, "WARNING:", BannerBlinking},
            Text{1, 36, "BIOS DATE INCORRECT!", Banner},
            Text{1, 57, "]" + line(22) + "\xBF", Frame},
            RepeatGroup{21, 1, false, {Text{2, 1, SingleVertical, Frame}, Text{2, 80, SingleVertical, Frame}}},

            Text{2, 3, "\xC9" + doubleLine(74) + "\xBB", Instructions},
            RepeatGroup{3, 1, false, {Text{3, 3, DoubleVertical, Instructions}, Text{3, 78, DoubleVertical, Instructions}}},
            Text{6, 3, "\xC8" + doubleLine(74) + "\xBC", Instructions},
            Text{3, 6, "Use", Instructions},
            Text{3, 10, "[TAB]", KeyName},
            Text{3, 16, "or arrow keys to select buttons or fields,", Instructions},
            Text{3, 59, "[ENTER]", KeyName},
            Text{3, 67, "to accept,", Instructions},
            Text{4, 6, "or use", Instructions},
            Text{4, 13, "[ALT]", KeyName},
            Text{4, 19, "with hilighted letters, like", Instructions},
            Text{4, 48, "[ALT]", KeyName},
            Text{4, 53, "-", Instructions},
            Text{4, 54, "I", KeyName},
            Text{4, 56, "for", Instructions},
            Text{4, 60, "I", HotLetter},
            Text{4, 61, "nfo", ButtonText},
            Text{4, 65, "button below", Instructions},
            Text{5, 6, "If mouse is enabled, left click on the field or button to select it.", Instructions},

            Text{7, 4, "This computer's CMOS date is incorrect, the year is not between"},
            EntryField{7, 68, "s4", DisplayOnly, Limits},  // field 1
            Text{7, 72, "-"},
            EntryField{7, 73, "s4", DisplayOnly, Limits},  // field 2
            Text{7, 77, "."},

            Text{8, 4, "\xDA" + line(46) + "\xBF", DateBox},
            Text{9, 4, SingleVertical, DateBox},
            Text{9, 51, SingleVertical, DateBox},
            Text{10, 4, "\xC0" + line(46) + "\xD9", DateBox},
            EntryField{8, 56, "s19", DisplayOnly, Status},  // field 3
            Prompt{9, 7, "Current BIOS date:"},
            EntryField{9, 26, "d2", DisplayOnly, Status},  // field 4
            // The format hint beside both date fields, seven rows apart.
            RepeatGroup{2, 7, false, {Text{9, 37, "\x1B(MM/DD/YYYY)"}}},
            EntryField{9, 56, "s19", DisplayOnly, BlinkingStatus},  // field 5
            EntryField{10, 56, "s19", DisplayOnly, Status},         // field 6

            Text{11, 4, "If the current year is 2000 or greater, a date error"},
            Text{11, 57, "is probably due to"},
            Text{12, 4, "the Real Time Clock (RTC) rolling from 12/31/1999 to 01/01/1900 instead"},
            Text{13, 4, "of the year 2000, a common error in '486 and older computers.  It can also"},
            Text{14, 4, "be caused by the internal battery dying, often causing CMOS reset to 1980."},

            Text{15, 4, "\xDA" + line(46) + "\xBF", EntryBox},
            Text{16, 4, SingleVertical, EntryBox},
            Text{16, 51, SingleVertical, EntryBox},
            Text{17, 4, "\xC0" + line(46) + "\xD9", EntryBox},
            Prompt{16, 6, "Enter correct date:"},
            EntryField{16, 26, "d2", InsertMode, DateEntry},             // field 7
            Button{16, 53, 0, "  E&xit  |", Buttons, Key::Enter},        // field 8
            Button{16, 64, 0, "  &Info [F1]  ", Buttons},                // field 9

            Text{18, 4, "Note: If the date does not come up correctly the next time this system"},
            Text{19, 4, "boots up, the date may need to be set manually in the CMOS Setup."},
            Text{20, 4, "Contact your Computer Service Personnel.  Some systems are unable to"},
            Text{21, 4, "store date values in excess of 12/31/1999 without a new or \"flash\" BIOS."},
            Text{22, 4, "Other systems are not upgradeable short of motherboard replacement."},
            Text{23, 1, "\xC0" + line(78) + "\xD9", Frame},
        }};
    return screen;
}

}  // namespace calward
