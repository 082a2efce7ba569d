/*
 * Gives the three shared dialog lines their one definition and storage.
 */
#include "ui/dialog_lines.hpp"

namespace calward {

FixedText<52> DialogLine1;
FixedText<52> DialogLine2;
FixedText<52> DialogLine3;

}  // namespace calward
