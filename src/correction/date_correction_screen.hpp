// The date-correction screen: 23 x 80 at row 2, column 1, between the main screen's title and
// status rows; F1 ends an accept step wherever the focus is.
#pragma once

#include "ui/screen_definition.hpp"

namespace calward {

const ScreenDefinition& DateCorrectionScreen();

// The first six are display-only; EnteredDate is "d2".
enum class DateCorrectionField {
    LowerYearLimit = 1,
    UpperYearLimit,
    StatusLine1,
    CurrentBiosDate,
    StatusLine2,
    StatusLine3,
    EnteredDate,
    Exit,
    Info,
};

}  // namespace calward
