// Console lines as the program writes them: text, carriage return, line feed.
#pragma once

#include <string>
#include <string_view>

#include "values/text.hpp"

namespace calward {

inline void writeConsoleLine(std::string_view text) {
    std::string line(text);
    line += "\r\n";
    writeConsole(line);
}

inline void writeEmptyConsoleLines(int count) {
    for (int i = 0; i < count; ++i) writeConsole("\r\n");
}

// Alone, without a line end: the printer takes a new sheet.
inline void writeFormFeed() { writeConsole("\f"); }

}  // namespace calward
