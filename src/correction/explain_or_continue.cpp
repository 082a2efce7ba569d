/*
 * Shows a two-button notice through the shared dialog lines and turns answer 0, the Explain
 * button, into true.
 */
#include "correction/explain_or_continue.hpp"

#include "ui/dialog_lines.hpp"
#include "ui/dialogs.hpp"

namespace calward {

bool askExplainOrContinue(std::string_view line1, std::string_view line2, std::string_view line3, std::string title) {
    DialogLine1 = line1;
    DialogLine2 = line2;
    DialogLine3 = line3;
    return askQuestion("", true, std::move(title), "C&ontinue", " E&xplain", 1) == 0;
}

}  // namespace calward
