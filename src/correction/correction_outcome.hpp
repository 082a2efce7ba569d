// What a step of the correction screen asks of its accept loop when it is done.
#pragma once

namespace calward {

enum class CorrectionOutcome {
    SelectDateField,  // back to the accept loop with the date entry field selected again
    Continue,         // back to the accept loop without selecting a field
    EndCorrection,    // leave DateCorrection through its common exit point
};

}  // namespace calward
