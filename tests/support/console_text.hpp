// Captured standard output cut back into the lines the program wrote.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace calward::testing {

struct ConsoleText {
    std::vector<std::string> lines;  // without their CR LF; a form feed stands alone as "\f"
    std::string stray;               // bytes after the last line end, or a lone CR or LF
};

// Lines end with CR LF; a form feed is its own entry. Anything else out of place goes to `stray`.
inline ConsoleText splitConsoleText(std::string_view out) {
    ConsoleText text;
    std::string current;
    for (std::size_t i = 0; i < out.size(); ++i) {
        char c = out[i];
        if (c == '\r' && i + 1 < out.size() && out[i + 1] == '\n') {
            text.lines.push_back(current);
            current.clear();
            ++i;
        } else if (c == '\f' && current.empty()) {
            text.lines.emplace_back("\f");
        } else if (c == '\r' || c == '\n' || c == '\f') {
            text.stray.push_back(c);
        } else {
            current.push_back(c);
        }
    }
    text.stray += current;
    return text;
}

inline std::size_t countOf(std::string_view text, std::string_view piece) {
    std::size_t count = 0;
    for (std::size_t at = text.find(piece); at != std::string_view::npos; at = text.find(piece, at + 1)) ++count;
    return count;
}

}  // namespace calward::testing
