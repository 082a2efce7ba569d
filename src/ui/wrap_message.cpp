#include <cstddef>
#include <string>

#include "ui/dialogs.hpp"
#include "values/text.hpp"

namespace calward {
namespace {

constexpr char Blank = ' ';
constexpr char LineBreak = ';';

std::string_view withoutLeadingBlanks(std::string_view text) {
    std::size_t begin = text.find_first_not_of(Blank);
    return begin == std::string_view::npos ? std::string_view{} : text.substr(begin);
}

// 1-based position of the first ";" among the first `limit` characters; 0 when none.
std::size_t firstBreakWithin(std::string_view text, std::size_t limit) {
    std::size_t found = text.substr(0, limit).find(LineBreak);
    return found == std::string_view::npos ? 0 : found + 1;
}

}  // namespace

std::array<std::string, 3> wrapMessage(std::string_view message, int width) {
    std::array<std::string, 3> rows;
    if (width <= 0) return rows;
    const auto w = static_cast<std::size_t>(width);
    const std::size_t kept = 3 * w;

    std::size_t lengthCap = clip(message).size();  // L
    if (lengthCap > w) lengthCap = w;

    // The part not yet shown; each row takes its first P characters.
    std::string rest(message);
    std::size_t taken = 0;  // P
    for (std::string& row : rows) {
        std::string_view remaining = taken < rest.size() ? std::string_view(rest).substr(taken) : std::string_view{};
        rest = std::string(withoutLeadingBlanks(remaining.substr(0, kept)));

        if (clip(rest).size() <= w) {
            if (std::size_t semicolon = firstBreakWithin(rest, rest.size()); semicolon != 0) {
                rest[semicolon - 1] = Blank;
                taken = semicolon;
            } else {
                taken = lengthCap;
            }
        } else {
            // The search for a place to break starts at column W itself, so a word that ends
            // exactly there still moves down when only a blank follows it.
            std::size_t breakAt = 0;
            for (std::size_t position = w; position >= 1; --position) {
                char c = rest[position - 1];
                if (c == Blank || c == LineBreak) {
                    breakAt = position;
                    break;
                }
            }
            if (breakAt == 0) {
                taken = w;
            } else if (std::size_t semicolon = firstBreakWithin(rest, w); semicolon != 0) {
                rest[semicolon - 1] = Blank;
                taken = semicolon;
            } else {
                taken = breakAt;
            }
        }
        row = centerText(std::string_view(rest).substr(0, taken < rest.size() ? taken : rest.size()), width);
    }
    return rows;
}

}  // namespace calward
