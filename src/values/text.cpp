#include "values/text.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <system_error>

namespace calward {
namespace {

constexpr char Blank = ' ';

// Only blanks are cut, so a tab at the end stays. The result points into the caller's characters
// and must not outlive them.
std::string_view clipView(std::string_view text) {
    std::size_t end = text.find_last_not_of(Blank);
    return end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1);
}

std::string_view trimView(std::string_view text) {
    std::size_t begin = text.find_first_not_of(Blank);
    if (begin == std::string_view::npos) return {};
    return clipView(text.substr(begin));
}

// Plain comparisons keep this independent of the locale and well defined for negative char values,
// which std::isdigit is not.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The parts of a decimal number found at the start of a text: blanks, sign, digits with an
// optional point, an optional exponent. `end` is 0 when nothing at the start forms a number.
struct NumberScan {
    std::size_t end = 0;
    bool negative = false;
    std::size_t digitsBegin = 0;  // first character after the sign
    std::size_t mantissaEnd = 0;  // end of the digits and point, before any exponent
};

// One pass from left to right: "  -12.5e3x" gives digitsBegin 3, mantissaEnd 7 and end 9, and the
// "x" is left to the caller to judge.
NumberScan scanNumber(std::string_view text) {
    NumberScan scan;
    std::size_t i = 0;
    while (i < text.size() && text[i] == Blank) ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        scan.negative = text[i] == '-';
        ++i;
    }
    scan.digitsBegin = i;
    // Digits on both sides of the point are counted together, so "5." and ".5" are numbers while
    // "." and "+" are not.
    std::size_t digits = 0;
    while (i < text.size() && isDigit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) ++i, ++digits;
    }
    // A fresh scan is returned so that a lone "-" does not leave negative set.
    if (digits == 0) return NumberScan{};
    scan.mantissaEnd = i;
    scan.end = i;
    // An exponent counts only when it has digits; "2e" reads as 2.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        std::size_t exponentDigits = j;
        while (j < text.size() && isDigit(text[j])) ++j;
        if (j > exponentDigits) scan.end = j;
    }
    return scan;
}

// Where the number's first significant digit stands, as a power of ten plus one, with the
// exponent added (saturating). Decides between overflow and underflow when a reading is out of range.
long long decimalMagnitude(std::string_view number, const NumberScan& scan) {
    // The offsets in scan index the text that was scanned, so number must be that same text, with
    // its leading blanks and sign.
    std::string_view mantissa = number.substr(scan.digitsBegin, scan.mantissaEnd - scan.digitsBegin);
    long long magnitude = 0;
    std::size_t point = mantissa.find('.');
    std::string_view whole = mantissa.substr(0, point);
    std::size_t firstNonZero = whole.find_first_not_of('0');
    if (firstNonZero != std::string_view::npos) {
        // Counts the digits from the first non-zero one up to the point: "00123.4" gives 3.
        magnitude = static_cast<long long>(whole.size() - firstNonZero);
    } else if (point != std::string_view::npos) {
        std::string_view fraction = mantissa.substr(point + 1);
        std::size_t nonZero = fraction.find_first_not_of('0');
        // A mantissa of zeros has no significant digit. Returning before the exponent is added
        // keeps it on the small side and keeps the minimum from overflowing.
        if (nonZero == std::string_view::npos) return std::numeric_limits<long long>::min();
        // Zeros right after the point count downwards: ".005" gives -2 and ".5" gives 0.
        magnitude = -static_cast<long long>(nonZero);
    } else {
        return std::numeric_limits<long long>::min();
    }
    if (scan.end > scan.mantissaEnd) {
        std::size_t j = scan.mantissaEnd + 1;
        bool negative = false;
        // Reading number[j] is in range because scanNumber moves end past the mantissa only when
        // the exponent has a digit.
        if (number[j] == '+' || number[j] == '-') negative = number[j++] == '-';
        long long exponent = 0;
        constexpr long long Saturated = 1'000'000'000;
        for (; j < scan.end; ++j) {
            exponent = exponent * 10 + (number[j] - '0');
            // Capping in every round keeps the next multiplication by ten within range, however
            // many digits follow.
            if (exponent > Saturated) exponent = Saturated;
        }
        magnitude += negative ? -exponent : exponent;
    }
    return magnitude;
}

}  // namespace

std::string clip(std::string_view text) { return std::string(clipView(text)); }

std::string join(std::string_view first, std::string_view second) {
    std::string joined;
    joined.reserve(first.size() + second.size());
    joined.append(first);
    joined.append(second);
    return joined;
}

// A text longer than 32767 characters reports 32767 instead of wrapping to a negative length.
std::int16_t textLength(std::string_view text) {
    constexpr std::size_t Longest = std::numeric_limits<std::int16_t>::max();
    return static_cast<std::int16_t>(text.size() < Longest ? text.size() : Longest);
}

int compareText(std::string_view a, std::string_view b) {
    a = clipView(a);
    b = clipView(b);
    std::size_t common = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < common; ++i) {
        // Compared as unsigned bytes, so characters above 127 sort after ASCII whether or not char
        // is signed.
        auto left = static_cast<unsigned char>(a[i]);
        auto right = static_cast<unsigned char>(b[i]);
        if (left != right) return left < right ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    // With equal beginnings the shorter text sorts first, so "ab" comes before "abc".
    return a.size() < b.size() ? -1 : 1;
}

// A start of 0 or 1 means the first character, and a negative one counts from the end: "abcdef"
// with start -2 and length 5 gives first = 4, count = 2 and so "ef".
std::string substring(std::string_view text, int start, int length) {
    const auto size = static_cast<long long>(text.size());
    long long first = start;  // 0-based from here on
    if (first < 0) {
        first += size;
        if (first < 0) first = 0;
    } else if (first > 0) {
        first -= 1;
    }
    if (first >= size || length <= 0) return {};
    long long count = size - first < length ? size - first : length;
    return std::string(text.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(count)));
}

// The result numbers the step in which the match lies, not the character: "cd" in "abcdef" with
// step 2 is found at offset 2 and gives 2, while step 1 gives 3. 0 means not found.
int findText(std::string_view pattern, std::string_view text, int step, int start) {
    // An empty pattern leaves step at 0 here; the check for it below must return before the loop
    // and the division use the stride.
    if (step <= 0) step = static_cast<int>(textLength(pattern));
    if (start <= 0) start = 1;
    if (pattern.empty() || text.empty() || pattern.size() > text.size()) return 0;
    const auto from = static_cast<std::size_t>(start - 1);
    if (from >= text.size()) return 0;
    const auto stride = static_cast<std::size_t>(step);
    for (std::size_t offset = from; offset + pattern.size() <= text.size(); offset += stride) {
        if (text.compare(offset, pattern.size(), pattern) == 0) return static_cast<int>(offset / stride + 1);
    }
    return 0;
}

std::string centerText(std::string_view text, int width) {
    if (width <= 0) width = static_cast<int>(textLength(text));
    const auto fieldWidth = static_cast<std::size_t>(width);
    std::string_view trimmed = trimView(text);
    // A text wider than the field keeps its beginning rather than spilling past it.
    if (trimmed.size() > fieldWidth) trimmed = trimmed.substr(0, fieldWidth);
    std::string centred(fieldWidth, Blank);
    // An odd blank goes to the left: "abc" in a field of 6 gets offset (6 + 1 - 3) / 2 = 2,
    // leaving one blank on the right.
    std::size_t offset = (fieldWidth + 1 - trimmed.size()) / 2;
    centred.replace(offset, trimmed.size(), trimmed);
    return centred;
}

// An empty or blank text counts as numeric. Otherwise the scan must reach the end, so " 12" passes
// while "12e" and "1 2" fail.
int isNumeric(std::string_view text) {
    std::string_view clipped = clipView(text);
    // Characters beyond the first 39 have no say in the answer.
    if (clipped.size() > 39) clipped = clipped.substr(0, 39);
    if (clipped.empty()) return 1;
    return scanNumber(clipped).end == clipped.size() ? 1 : 0;
}

std::string longToText(std::int32_t value) {
    // The longest value, "-2147483648", takes 11 characters, so the conversion cannot run out of
    // room and its error code needs no check.
    std::array<char, 16> digits{};
    auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    return std::string(digits.data(), result.ptr);
}

double textToNumber(std::string_view text) {
    if (text.size() > 40) text = text.substr(0, 40);
    text = clipView(text);
    NumberScan scan = scanNumber(text);
    if (scan.end == 0) return 0.0;
    std::string_view number = text.substr(scan.digitsBegin, scan.end - scan.digitsBegin);
    // A whole number of up to 15 digits is exact in a double, as from_chars would give it: the
    // years and limits every good boot reads take no general conversion.
    constexpr std::size_t ExactDigits = 15;
    if (number.size() <= ExactDigits &&
        std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        std::int64_t whole = 0;
        for (char c : number) whole = whole * 10 + (c - '0');
        if (whole == 0) return 0.0;  // no negative zero
        const auto value = static_cast<double>(whole);
        return scan.negative ? -value : value;
    }
    double value = 0.0;
    auto result = std::from_chars(number.data(), number.data() + number.size(), value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // Keep the reading finite: too large becomes the largest number, too small becomes 0.
        value = decimalMagnitude(text, scan) > 0 ? std::numeric_limits<double>::max() : 0.0;
    } else if (result.ec != std::errc{} || !std::isfinite(value)) {
        value = 0.0;
    }
    if (value == 0.0) return 0.0;  // no negative zero
    return scan.negative ? -value : value;
}

std::string numberToText(double value) {
    // Also catches negative zero, which to_chars would write as "-0".
    if (value == 0.0) return "0";
    std::array<char, 64> digits{};
    // Fourteen significant digits hide binary rounding: 0.1 + 0.2 comes out as "0.3".
    auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::general, 14);
    return std::string(digits.data(), result.ptr);
}

std::int32_t numberToLong(double value) {
    // NaN and values out of range must be dealt with before the cast, whose result would be
    // undefined for them.
    if (std::isnan(value)) return 0;
    constexpr double Highest = std::numeric_limits<std::int32_t>::max();
    constexpr double Lowest = std::numeric_limits<std::int32_t>::min();
    double nearest = std::round(value);  // halves go away from zero
    if (nearest >= Highest) return std::numeric_limits<std::int32_t>::max();
    if (nearest <= Lowest) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(nearest);
}

}  // namespace calward
