// DateCorrection: the correction screen that takes today's date, checks it and sets it.
#pragma once

namespace calward {

void DateCorrection();

}  // namespace calward
