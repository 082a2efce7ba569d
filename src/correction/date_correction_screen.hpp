// The date-correction screen: 23 x 80 at row 2, column 1, between the main screen's title and
// status rows; F1 ends an accept step wherever the focus is.
#pragma once

#include "ui/screen_definition.hpp"

namespace calward {

// Fields: 1 LowerYearLimit, 2 UpperYearLimit, 3 StatusLine1, 4 CurrentBiosDate, 5 StatusLine2,
// 6 StatusLine3 (all display-only), 7 EnteredDate "d2", 8 Exit, 9 Info.
const ScreenDefinition& DateCorrectionScreen();

namespace DateCorrectionField {
constexpr int LowerYearLimit = 1;
constexpr int UpperYearLimit = 2;
constexpr int StatusLine1 = 3;
constexpr int CurrentBiosDate = 4;
constexpr int StatusLine2 = 5;
constexpr int StatusLine3 = 6;
constexpr int EnteredDate = 7;
constexpr int Exit = 8;
constexpr int Info = 9;
}  // namespace DateCorrectionField

}  // namespace calward
