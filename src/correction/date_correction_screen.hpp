// The date-correction screen: 23 x 80 at row 2, column 1, between the main screen's title and
// status rows; F1 ends an accept step wherever the focus is.
#pragma once

#include <vector>

#include "ui/screen_definition.hpp"
#include "ui/screen_layer.hpp"
#include "values/date_time.hpp"
#include "values/fixed_text.hpp"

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

// DateCorrection's own variables; bound in field order with the Lower and Upper Year Limits of
// ProgramSettings in front.
struct DateCorrectionVariables {
    FixedText<19> StatusLine1;
    FixedText<19> StatusLine2;
    FixedText<19> StatusLine3;
    CivilDate CurrentBiosDate{};  // the clock's day, which may lie beyond the day numbers
    DayNumber EnteredDate = 0;
    std::vector<Binding> bindings();
};

}  // namespace calward
