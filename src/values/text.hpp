// Operations on text values: clipping, comparing, searching, centring and number conversion.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "values/fixed_text.hpp"

namespace calward {

std::string clip(std::string_view text);  // trailing blanks removed
std::string join(std::string_view first, std::string_view second);
std::int16_t textLength(std::string_view text);
int compareText(std::string_view a, std::string_view b);  // -1, 0, 1; trailing blanks ignored
std::string substring(std::string_view text, int start, int length);
int findText(std::string_view pattern, std::string_view text, int step, int start);
std::string centerText(std::string_view text, int width);        // never longer than width
int isNumeric(std::string_view text);
std::string longToText(std::int32_t value);
double textToNumber(std::string_view text);
std::string numberToText(double value);
std::int32_t numberToLong(double value);

// Standard output, byte for byte; no line ending is added.
void writeConsole(std::string_view text);

}  // namespace calward
