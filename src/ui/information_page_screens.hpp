// The seven information pages as data, and the frame, Continue button and page-number row
// they share: 23 x 80, centred (rows 2 to 24), black on light grey, framed in blue, no shadow.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "ui/screen_definition.hpp"

namespace calward {

// Every entry field of a page is display-only, so Continue is the only field that takes the
// focus. The year values of the text come in front of it (each says which year of
// ProgramSettings it shows), the page numbers of the bottom row after it.
const ScreenDefinition& InformationPage1Screen();
const ScreenDefinition& InformationPage2Screen();
const ScreenDefinition& InformationPage3Screen();
const ScreenDefinition& InformationPage4Screen();
const ScreenDefinition& InformationPage5Screen();
const ScreenDefinition& InformationPage6Screen();
const ScreenDefinition& InformationPage7Screen();

enum class InformationPage1Field {
    AcceptedFrom = 1,  // CompileYear
    AcceptedTo,        // DefaultUpperYear
    ErrorBefore,       // CompileYear, in "01-01-YYYY"
    Continue,
    PageNumber,
    PageCount,
};
enum class InformationPage3Field {
    CompiledIn = 1,  // CompileYear
    InvalidBelow,    // CompileYear
    Continue,
    PageNumber,
    PageCount,
};
enum class InformationPage4Field {
    LowerOverrideFrom = 1,  // CompileYear
    UpperOverrideFrom,      // DefaultUpperYear
    DefaultLower,           // CompileYear
    DefaultUpper,           // DefaultUpperYear
    Continue,
    PageNumber,
    PageCount,
};
enum class InformationPage5Field {
    CompiledIn = 1,  // CompileYear
    DefaultUpper,    // DefaultUpperYear
    AbsoluteUpper,   // AbsoluteUpperYear
    Continue,
    PageNumber,
    PageCount,
};
// Pages 2, 6 and 7: no year in their text.
enum class InformationPageField { Continue = 1, PageNumber, PageCount };

namespace information_page {

constexpr std::uint8_t FrameColour = 0x71;  // blue on light grey
constexpr std::uint8_t BodyColour = 0x70;   // black on light grey
// A value reads as part of its sentence; it can never take the focus.
constexpr FieldColours ValueColours{.normal = 0x70, .focused = 0x70, .disabled = 0x78};
constexpr ButtonColours ContinueColours{
    .normal = 0x17, .focused = 0x47, .disabled = 0x18, .hotNormal = 0x1F, .hotFocused = 0x4F};

constexpr char FullBlock = '\xDB';
constexpr char LowerHalfBlock = '\xDC';

struct Place {
    int row = 1;
    int column = 1;
};

// A four-character year of ProgramSettings inside a text row.
inline EntryField yearValue(Place at) {
    return EntryField{
        .row = at.row, .column = at.column, .picture = "s4", .flags = DisplayOnly, .colours = ValueColours};
}

// Pages 1 to 6.
inline Button continueButton() {
    return Button{.row = 21, .column = 35, .width = 14, .caption = "  C&ontinue  |", .colours = ContinueColours};
}
// Page 7, the last: it leads back to the date-correction screen.
inline Button returnButton() {
    return Button{.row = 20,
                  .column = 25,
                  .width = 33,
                  .caption = "  C&ontinue, return to program  |",
                  .colours = ContinueColours};
}

// The frame, the page's own rows, its button, then row 22: "Information Screen" n "of" m.
inline ScreenDefinition informationPage(std::vector<ScreenElement> rows, Button button) {
    const std::string Block(1, FullBlock);
    std::vector<ScreenElement> elements{
        Text{.row = 1, .column = 1, .text = std::string(80, FullBlock), .colour = FrameColour},
        RepeatGroup{.count = 21,
                    .elements = {Text{.row = 2, .column = 1, .text = Block, .colour = FrameColour},
                                 Text{.row = 2, .column = 80, .text = Block, .colour = FrameColour}}},
        Text{.row = 23, .column = 1, .text = Block + std::string(78, LowerHalfBlock) + Block, .colour = FrameColour},
    };
    for (ScreenElement& element : rows) elements.push_back(std::move(element));
    elements.push_back(std::move(button));
    elements.push_back(Text{.row = 22, .column = 53, .text = "Information Screen"});
    elements.push_back(EntryField{// PageNumber: InfoPage
                                  .row = 22,
                                  .column = 72,
                                  .picture = "s1",
                                  .flags = DisplayOnly,
                                  .colours = ValueColours});
    elements.push_back(Text{.row = 22, .column = 74, .text = "of"});
    elements.push_back(EntryField{// PageCount: InfoPageCount
                                  .row = 22,
                                  .column = 77,
                                  .picture = "s1",
                                  .flags = DisplayOnly,
                                  .colours = ValueColours});
    return ScreenDefinition{.rows = 23,
                            .columns = 80,
                            .placement = Placement::Centred,
                            .shadow = false,
                            .windowColour = BodyColour,
                            .elements = std::move(elements)};
}

}  // namespace information_page
}  // namespace calward
