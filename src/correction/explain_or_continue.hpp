// The explain-or-continue notice of the correction screen: three prepared lines with the
// buttons "C&ontinue" and " E&xplain".
#pragma once

#include <string>
#include <string_view>

namespace calward {

// Fills the prepared dialog lines and asks; true when the user chose to see the explanation.
bool askExplainOrContinue(std::string_view line1, std::string_view line2, std::string_view line3, std::string title);

}  // namespace calward
