// Text values: fixed-length variables, clipping, comparing, searching, cutting, centring,
// number reading and writing, and console output.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "support/simulated_platform.hpp"
#include "values/fixed_text.hpp"
#include "values/text.hpp"

namespace calward {
namespace {

TEST(FixedTextTest, AssignmentPadsWithBlanksAndCutsSilently) {
    FixedText<4> year;
    year = "1999";
    year = "99";
    EXPECT_EQ(year.view(), "99  ");

    FixedText<52> line;
    std::string sixty(60, 'x');
    for (std::size_t i = 0; i < sixty.size(); ++i) sixty[i] = static_cast<char>('A' + i % 26);
    line = sixty;
    EXPECT_EQ(line.view(), sixty.substr(0, 52));

    line.clear();
    EXPECT_EQ(line.view(), std::string(52, ' '));
}

TEST(FixedTextTest, JoiningContributesEveryByteTrailingBlanksIncluded) {
    FixedText<4> year("99");
    // The variable joins at its full declared length, so a caller who wants no padding has to clip
    // it first, as the next check does.
    EXPECT_EQ("[" + year + "]", "[99  ]");
    EXPECT_EQ(join(join("[", clip(year)), "]"), "[99]");
}

TEST(FixedTextTest, BoundReferenceAssignsLikeTheVariable) {
    FixedText<5> field("abcde");
    // The reference writes into field itself and takes over its length of five, so both padding
    // and cutting show up in the variable.
    TextRef ref(field);
    ref.assign("xy");
    EXPECT_EQ(field.view(), "xy   ");
    ref.assign("1234567");
    EXPECT_EQ(field.view(), "12345");
}

TEST(ClipTest, RemovesTrailingBlanksOnly) {
    struct Case {
        std::string text;
        std::string expected;
    };
    // Only the blank character is clipped: a trailing tab stays, and so do leading and inner
    // blanks. A text of nothing but blanks becomes empty.
    const std::vector<Case> cases{
        {"0   ", "0"}, {"    ", ""}, {"", ""}, {"  ab  ", "  ab"}, {"a b", "a b"}, {"ab\t", "ab\t"},
    };
    for (const Case& c : cases) EXPECT_EQ(clip(c.text), c.expected) << '"' << c.text << '"';
    EXPECT_EQ(textLength(clip(FixedText<4>("    "))), 0);
    EXPECT_EQ(textLength(clip(FixedText<4>("0"))), 1);
}

TEST(TextLengthTest, CountsEveryByteAndStaysWithinSixteenBits) {
    // The explicit length of 5 is needed because a plain literal would end at the zero byte; that
    // byte counts like any other.
    EXPECT_EQ(textLength(std::string_view("ab \0c", 5)), 5);
    // The length saturates at 32767. Simply narrowing 40000 to sixteen bits would give -25536.
    EXPECT_EQ(textLength(std::string(40000, 'x')), std::numeric_limits<std::int16_t>::max());
}

TEST(JoinTest, KeepsBothTextsInOrder) {
    EXPECT_EQ(join("ab ", " cd"), "ab  cd");
    EXPECT_EQ(join("", ""), "");
}

TEST(CompareTextTest, IgnoresTrailingBlanksAndComparesUnsignedBytes) {
    struct Case {
        std::string a;
        std::string b;
        int expected;
    };
    // The result is exactly -1, 0 or 1, not just a sign. Bytes must be compared as unsigned: as
    // signed char, 0x80 would be -128 and sort before 'a'.
    const std::vector<Case> cases{
        {"/p", "/P", 1},  // letter case counts
        {"/P", "/p", -1},      {"/P", "/P   ", 0}, {"windir   ", "windir", 0},
        {"abc", "abd", -1},    {"ab", "abc", -1},                     // the longer one is greater
        {"abc", "ab", 1},      {"", "    ", 0},    {"\x80", "a", 1},  // bytes above 127 are not negative
        {"a\xff", "a\x01", 1}, {" a", "a", -1},                       // leading blanks count
    };
    for (const Case& c : cases) EXPECT_EQ(compareText(c.a, c.b), c.expected) << '"' << c.a << "\" vs \"" << c.b << '"';
}

TEST(SubstringTest, CountsFromOneOrFromTheEnd) {
    struct Case {
        int start;
        int length;
        std::string expected;
    };
    // The text has seven characters. A negative start counts back from the end: -4 gives offset 7
    // - 4 = 3, the fourth character. A start before the text is pulled up to the first character
    // without shortening the length, so -100 with length 2 still yields two characters. A length
    // of zero or less yields an empty text.
    const std::vector<Case> cases{
        {4, 4, "2000"}, {4, 10, "2000"}, {8, 4, ""},      {-4, 4, "2000"}, {1, 3, "/L:"},
        {7, 1, "0"},    {-1, 1, "0"},    {-100, 2, "/L"}, {0, 2, "/L"},  // start 0 is the first character
        {1, 0, ""},     {1, -3, ""},     {100, 1, ""},    {-7, 3, "/L:"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(substring("/L:2000", c.start, c.length), c.expected) << c.start << ", " << c.length;
    }
    EXPECT_EQ(substring("", 1, 4), "");
}

TEST(FindTextTest, FindsFirstOccurrenceAtStepsFromStart) {
    struct Case {
        std::string pattern;
        std::string text;
        int step;
        int start;
        int expected;
    };
    // The result is a step number, not always a character position: the offset of the match
    // divided by the step, plus one. Offsets count from the beginning of the text even when the
    // search starts later, so the match at offset 7 with start 2 and step 1 gives 8. Zero means
    // not found, which is also the answer for an empty pattern.
    const std::vector<Case> cases{
        {"/L:", "/L:2000", 1, 1, 1},    {"/L:", "X/L:2000", 1, 1, 2},
        {"/L:", "/L", 1, 1, 0},       // longer than the text
        {"/l:", "/L:2000", 1, 1, 0},  // letter case counts
        {"", "/L:2000", 1, 1, 0},       {"/L:", "", 1, 1, 0},
        {"/L:", "/L:2000", 1, 8, 0},     // start beyond the text
        {"/L:", "/L:2000/L:", 1, 2, 8},  // position of a later match
        {"/L:", "/L:2000", 0, 0, 1},     // step 0 is the pattern's length, start 0 is 1
        {"ab", "xxabab", 0, 1, 2},       // offsets 0, 2, 4: match at 2 is step 2
        {"ab", "xabab", 2, 1, 0},        // offsets 0 and 2 only: no match there
        {"ab", "xabab", 2, 2, 1},        // offset 1 div 2 + 1
        {"2000", "/L:2000", 1, 1, 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(findText(c.pattern, c.text, c.step, c.start), c.expected)
            << '"' << c.pattern << "\" in \"" << c.text << "\" step " << c.step << " start " << c.start;
    }
}

TEST(CenterTextTest, PlacesTrimmedTextAtHalfTheSpareWidth) {
    struct Case {
        std::string text;
        int width;
        std::string expected;
    };
    // Blanks at both ends are trimmed first, then an odd spare blank goes to the left: "ABC" in 8
    // leaves 5 spare, 3 before and 2 after. Width 0 means the length before trimming, so "AB" with
    // three trailing blanks is centred in 5. Cutting also follows trimming, which is why leading
    // blanks take no room from a text that is too long.
    const std::vector<Case> cases{
        {"  Hello  ", 10, "   Hello  "},
        {"ABC", 8, "   ABC  "},
        {"AB", 7, "   AB  "},
        {"ABC", 3, "ABC"},
        {"", 5, "     "},
        {"     ", 3, "   "},
        {" AB ", 0, " AB "},  // width 0 is the text's own length
        {"AB   ", 0, "  AB "},
        {"ABCDEFGH", 4, "ABCD"},  // never wider than the field
        {"  ABCDEFGH  ", 5, "ABCDE"},
    };
    for (const Case& c : cases) {
        std::string centred = centerText(c.text, c.width);
        EXPECT_EQ(centred, c.expected) << '"' << c.text << "\" in " << c.width;
    }
}

TEST(IsNumericTest, AcceptsOnlyTextsThatReadAsOneDecimalNumber) {
    struct Case {
        std::string text;
        int expected;
    };
    // Empty and blank texts count as numeric, so a caller that needs digits has to test for them
    // separately. Blanks may surround the number but not split it, and a tab is not a blank. An
    // exponent mark needs at least one digit after it.
    const std::vector<Case> cases{
        {"2030", 1},
        {" 2000", 1},
        {"2000   ", 1},
        {"", 1},
        {"    ", 1},
        {"2000A", 0},
        {"20 00", 0},
        {"/L:", 0},
        {"20X0", 0},
        {"-12.5e+3", 1},
        {"+7", 1},
        {".5", 1},
        {"5.", 1},
        {"1E5", 1},
        {"1e", 0},
        {"1e+", 0},
        {".", 0},
        {"+", 0},
        {"-", 0},
        {"1.2.3", 0},
        {"0x10", 0},
        {"\t5", 0},
        {"inf", 0},
        {"nan", 0},
        {std::string(39, '9') + "X", 1},  // only the first 39 characters are read
        {std::string(38, '9') + "X", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(isNumeric(c.text), c.expected) << '"' << c.text << '"';
}

TEST(TextToNumberTest, ReadsTheLongestLeadingNumber) {
    struct Case {
        std::string text;
        double expected;
    };
    const std::vector<Case> cases{
        {"20X0", 20},
        {"2030", 2030},
        {"2079    ", 2079},
        {" -5", -5},
        {"  +7 ", 7},
        {"", 0},
        {"abc", 0},
        {"/L:2000", 0},
        {"1e3", 1000},
        {"1e", 1},
        {"2.5E-1", 0.25},
        {"5.e3", 5000},
        {"12.5.6", 12.5},
        {".5x", 0.5},
        {"-", 0},
        {"0999", 999},
        {"-0", 0},
        {"999999999999999", 999999999999999},     // fifteen digits, read as a whole number
        {"9007199254740993", 9007199254740992},  // sixteen: the nearest double, as any reading gives
        {std::string(39, '0') + "5", 5},  // the fortieth character still counts
        {std::string(40, '0') + "5", 0},  // the forty-first does not
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(textToNumber(c.text), c.expected) << '"' << c.text << '"';
}

TEST(TextToNumberTest, StaysFiniteForHugeAndTinyExponents) {
    constexpr double Largest = std::numeric_limits<double>::max();
    struct Case {
        std::string text;
        double expected;
    };
    // Results beyond the range of double stop at the largest finite value, and those too small
    // become zero. The digits and the exponent have to be weighed together: twenty nines with e300
    // is about 1e320, too large, while a zero stays zero under any exponent.
    const std::vector<Case> cases{
        {"1e999999999999999999999", Largest},  {"-1e400", -Largest}, {"1e-400", 0},
        {"-1e-99999999999999999", 0},          {"0e999999999", 0},   {"0.0000001e-330", 0},
        {"99999999999999999999e300", Largest},
    };
    for (const Case& c : cases) {
        double value = textToNumber(c.text);
        EXPECT_TRUE(std::isfinite(value)) << c.text;
        EXPECT_EQ(value, c.expected) << c.text;
        // Negative zero compares equal to zero, so the check above would let it through; the sign
        // bit has to be tested by itself.
        EXPECT_FALSE(std::signbit(value) && value == 0.0) << c.text;
    }
}

TEST(LongToTextTest, WritesDigitsWithSignAndNoPadding) {
    struct Case {
        std::int32_t value;
        std::string expected;
    };
    // The lowest value has no positive counterpart in 32 bits, so writing the sign and then
    // negating would overflow.
    const std::vector<Case> cases{
        {-5, "-5"},
        {2079, "2079"},
        {0, "0"},
        {std::numeric_limits<std::int32_t>::max(), "2147483647"},
        {std::numeric_limits<std::int32_t>::min(), "-2147483648"},
    };
    for (const Case& c : cases) EXPECT_EQ(longToText(c.value), c.expected);
}

TEST(NumberToTextTest, WritesUpToFourteenSignificantDigits) {
    struct Case {
        double value;
        std::string expected;
    };
    // Fourteen significant digits, rounded, with trailing zeros left off. The 18-digit value no
    // longer fits and switches to an exponent, its fourteenth digit rounding up from 4 to 5.
    // Negative zero is written without a sign.
    const std::vector<Case> cases{
        {1, "1"},
        {7, "7"},
        {0, "0"},
        {-0.0, "0"},
        {2.5, "2.5"},
        {-2079, "-2079"},
        {1.0 / 3.0, "0.33333333333333"},
        {12345678901234.0, "12345678901234"},
        {123456789012345678.0, "1.2345678901235e+17"},
    };
    for (const Case& c : cases) EXPECT_EQ(numberToText(c.value), c.expected) << c.value;
}

TEST(NumberToLongTest, RoundsToNearestAndClampsToThirtyTwoBits) {
    constexpr std::int32_t Highest = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t Lowest = std::numeric_limits<std::int32_t>::min();
    struct Case {
        double value;
        std::int32_t expected;
    };
    // Clamping has to come before the conversion, since casting an out-of-range double or a NaN to
    // an integer is undefined. 2147483646.6 rounds up to exactly the highest value, and
    // 2147483647.4 rounds down to it.
    const std::vector<Case> cases{
        {2030, 2030},
        {2.4, 2},
        {2.6, 3},
        {-2.6, -3},
        {2.5, 3},
        {-2.5, -3},  // halves away from zero
        {0, 0},
        {-0.4, 0},
        {2147483647.0, Highest},
        {-2147483648.0, Lowest},
        {2147483646.6, Highest},
        {2147483647.4, Highest},
        {1e20, Highest},
        {-1e20, Lowest},
        {std::numeric_limits<double>::infinity(), Highest},
        {-std::numeric_limits<double>::infinity(), Lowest},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(numberToLong(c.value), c.expected) << c.value;
}

TEST(NumberConversionTest, YearTextsSurviveTheRoundTrip) {
    for (std::int32_t year = 0; year <= 9999; ++year) {
        std::string text = longToText(year);
        // Asserting ends the loop at the first bad year instead of reporting up to ten thousand
        // failures.
        ASSERT_EQ(isNumeric(text), 1) << text;
        ASSERT_EQ(numberToLong(textToNumber(text)), year) << text;
    }
}

TEST(WriteConsoleTest, SendsEveryByteInOrderWithoutAddingALineEnd) {
    testing::SimulatedPlatform machine;
    machine.install();
    // The explicit length carries the text past its zero byte; without it the string would end
    // after the form feed.
    const std::string bytes("Line\r\n\f\x00\xff\xc9\xcd end ", 15);
    writeConsole(bytes);
    // An empty write must leave no trace: the output compared below holds only the two other
    // texts, back to back.
    writeConsole("");
    writeConsole("next");
    EXPECT_EQ(machine.out, bytes + "next");
}

}  // namespace
}  // namespace calward
