// The seven information pages as data, and the frame, Continue button and page-number row
// they share: 23 x 80, centred (rows 2 to 24), black on light grey, framed in blue, no shadow.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "ui/screen_definition.hpp"

namespace calward {

// Every entry field of a page is display-only, so Continue is the only field that takes the
// focus. Its number is one more than the year values in front of it; the page numbers of the
// bottom row come after it.
const ScreenDefinition& InformationPage1Screen();  // 1 CompileYear, 2 DefaultUpperYear, 3 CompileYear; 4 Continue
const ScreenDefinition& InformationPage2Screen();  // 1 Continue
const ScreenDefinition& InformationPage3Screen();  // 1 CompileYear, 2 CompileYear; 3 Continue
const ScreenDefinition& InformationPage4Screen();  // 1 CompileYear, 2 DefaultUpperYear, 3 CompileYear,
                                                       // 4 DefaultUpperYear; 5 Continue
const ScreenDefinition& InformationPage5Screen();  // 1 CompileYear, 2 DefaultUpperYear, 3 AbsoluteUpperYear;
                                                       // 4 Continue
const ScreenDefinition& InformationPage6Screen();  // 1 Continue
const ScreenDefinition& InformationPage7Screen();  // 1 Continue

namespace information_page {

constexpr std::uint8_t FrameColour = 0x71;  // blue on light grey
constexpr std::uint8_t BodyColour = 0x70;   // black on light grey
// A value reads as part of its sentence; it can never take the focus.
constexpr FieldColours ValueColours{0x70, 0x70, 0x78};
constexpr ButtonColours ContinueColours{0x17, 0x47, 0x18, 0x1F, 0x4F};

constexpr char FullBlock = '\xDB';
constexpr char LowerHalfBlock = '\xDC';

// A four-character year of ProgramSettings inside a text row.
inline EntryField yearValue(int row, int column) { return EntryField{row, column, "s4", DisplayOnly, ValueColours}; }

// Pages 1 to 6.
inline Button continueButton() { return Button{21, 35, 14, "  C&ontinue  |", ContinueColours}; }
// Page 7, the last: it leads back to the date-correction screen.
inline Button returnButton() { return Button{20, 25, 33, "  C&ontinue, return to program  |", ContinueColours}; }

// The frame, the page's own rows, its button, then row 22: "Information Screen" n "of" m.
inline ScreenDefinition informationPage(std::vector<ScreenElement> rows, Button button) {
    const std::string Block(1, FullBlock);
    std::vector<ScreenElement> elements{
        Text{1, 1, std::string(80, FullBlock), FrameColour},
        RepeatGroup{21, 1, false, {Text{2, 1, Block, FrameColour}, Text{2, 80, Block, FrameColour}}},
        Text{23, 1, Block + std::string(78, LowerHalfBlock) + Block, FrameColour},
    };
    for (ScreenElement& element : rows) elements.push_back(std::move(element));
    elements.push_back(std::move(button));
    elements.push_back(Text{22, 53, "Information Screen"});
    elements.push_back(EntryField{22, 72, "s1", DisplayOnly, ValueColours});  // InfoPage
    elements.push_back(Text{22, 74, "of"});
    elements.push_back(EntryField{22, 77, "s1", DisplayOnly, ValueColours});  // InfoPageCount
    return ScreenDefinition{23, 80, Placement::Centred, 1, 1, false, BodyColour, {}, std::move(elements)};
}

}  // namespace information_page
}  // namespace calward
