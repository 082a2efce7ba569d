// Pictures: the "d2", "D4", "t1", "t3" and "sN" forms, written and typed back.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "values/date_time.hpp"
#include "values/pictures.hpp"

namespace calward {
namespace {

// The width is the number of characters the form occupies: 10 for a short date, 21 for a long one,
// 5 for hours and minutes, 7 with AM or PM added. For the s pictures it is the number after the
// letter.
TEST(ReadPictureTest, KnowsTheProgramsPicturesInEitherCase) {
    struct Case {
        std::string picture;
        PictureKind kind;
        int width;
    };
    const std::vector<Case> cases{
        {"d2", PictureKind::Date, 10},     {"D2", PictureKind::Date, 10},  {"D4", PictureKind::LongDate, 21},
        {"d4", PictureKind::LongDate, 21}, {"t1", PictureKind::Time24, 5}, {"T1", PictureKind::Time24, 5},
        {"t3", PictureKind::Time12, 7},    {"T3", PictureKind::Time12, 7}, {"s4", PictureKind::Text, 4},
        {"s19", PictureKind::Text, 19},    {"S35", PictureKind::Text, 35}, {"s1", PictureKind::Text, 1},
    };
    for (const Case& c : cases) {
        std::optional<Picture> picture = readPicture(c.picture);
        ASSERT_TRUE(picture.has_value()) << c.picture;
        EXPECT_EQ(picture->kind, c.kind) << c.picture;
        EXPECT_EQ(picture->width, c.width) << c.picture;
    }
}

// The whole string has to match. Surrounding blanks are not trimmed, and a text width may not be
// zero, signed, written with a leading zero, followed by other characters or five digits long.
TEST(ReadPictureTest, RefusesPicturesTheProgramDoesNotKnow) {
    for (const char* picture : {"", "d", "s", "d3", "t2", "x1", "s0", "s04", "s-1", "s4x", "s12345", "d2 ", " d2"}) {
        EXPECT_FALSE(readPicture(picture).has_value()) << '"' << picture << '"';
    }
}

// A day number and a picture with the exact text expected, blanks included.
struct FormatDateCase {
    DayNumber day;
    std::string picture;
    std::string expected;
};

// Only the month loses its leading zero; the day keeps it, so the separators stay in the same
// columns. A number outside the calendar, such as 3 or 109212, keeps the slashes and blanks the
// digits, so the result is still ten characters.
TEST(FormatDateTest, ShortFormFillsLeadingZerosOfTheMonthWithABlank) {
    const std::vector<FormatDateCase> cases{
        {72687, "d2", " 1/01/2000"},
        {72686, "d2", "12/31/1999"},
        {makeDate(1, 5, 2000), "d2", " 1/05/2000"},
        {makeDate(10, 10, 2010), "D2", "10/10/2010"},
        {FirstDay, "d2", " 1/01/1801"},
        {LastDay, "d2", "12/31/2099"},
        {0, "d2", "  /  /    "},
        {-1, "d2", "  /  /    "},
        {3, "d2", "  /  /    "},
        {109212, "d2", "  /  /    "},
    };
    for (const FormatDateCase& c : cases) EXPECT_EQ(formatDate(c.day, c.picture), c.expected) << c.day;
}

// A one-digit day is filled with a blank, giving two blanks after the month name. The longest
// form, "September 30, 1999", has 18 characters and gets three blanks to reach 21. With no valid
// day only the comma remains.
TEST(FormatDateTest, LongFormWritesTheNameThenPadsToTwentyOne) {
    const std::vector<FormatDateCase> cases{
        {makeDate(10, 5, 1999), "D4", "October  5, 1999     "},
        {makeDate(9, 30, 1999), "D4", "September 30, 1999   "},
        {makeDate(10, 31, 1999), "D4", "October 31, 1999     "},
        {makeDate(5, 1, 1801), "d4", "May  1, 1801         "},
        {makeDate(12, 20, 2099), "D4", "December 20, 2099    "},
        {makeDate(1, 10, 1980), "D4", "January 10, 1980     "},
        {0, "D4", "   ,                 "},
        {-1, "D4", "   ,                 "},
    };
    for (const FormatDateCase& c : cases) {
        std::string form = formatDate(c.day, c.picture);
        EXPECT_EQ(form, c.expected) << c.day;
        EXPECT_EQ(form.size(), 21u) << c.day;
    }
}

// A day the clock reports beyond the day numbers is shown in the same forms as every other;
// fields that are no real day of years 1..9999 show no digits, never a wrapped year.
TEST(FormatDateTest, CalendarFieldsAreShownAsTheDayTheyAre) {
    // Fields passed straight to formatDate, without a day number in between. January 1, 2100 can
    // only be shown this way, since makeDate returns -1 for it.
    struct Case {
        CivilDate date;
        std::string shortForm;
        std::string longForm;
    };
    // The year is written with four digits, so year 1 becomes 0001 and years above 9999 have no
    // form. The leap rule is the full one here: 2400 has a February 29, while 1800 and 2100 do
    // not.
    const std::vector<Case> cases{
        {{2100, 1, 1}, " 1/01/2100", "January  1, 2100     "},
        {{1800, 12, 31}, "12/31/1800", "December 31, 1800    "},
        {{2100, 2, 28}, " 2/28/2100", "February 28, 2100    "},
        {{2400, 2, 29}, " 2/29/2400", "February 29, 2400    "},
        {{9999, 12, 31}, "12/31/9999", "December 31, 9999    "},
        {{1, 1, 1}, " 1/01/0001", "January  1, 0001     "},
        {{1999, 10, 5}, "10/05/1999", "October  5, 1999     "},
        {{2100, 2, 29}, "  /  /    ", "   ,                 "},  // 2100 is no leap year
        {{1800, 2, 29}, "  /  /    ", "   ,                 "},
        {{2099, 13, 1}, "  /  /    ", "   ,                 "},
        {{2099, 4, 31}, "  /  /    ", "   ,                 "},
        {{0, 0, 0}, "  /  /    ", "   ,                 "},
        {{0, 1, 1}, "  /  /    ", "   ,                 "},
        {{-5, 1, 1}, "  /  /    ", "   ,                 "},
        {{10000, 1, 1}, "  /  /    ", "   ,                 "},
        {{12345, 6, 7}, "  /  /    ", "   ,                 "},
    };
    for (const Case& c : cases) {
        // The unary plus promotes a narrow integer type, so that a failure message shows month and
        // day as numbers and not as characters.
        EXPECT_EQ(formatDate(c.date, "d2"), c.shortForm) << c.date.year << '-' << +c.date.month << '-' << +c.date.day;
        EXPECT_EQ(formatDate(c.date, "D4"), c.longForm) << c.date.year << '-' << +c.date.month << '-' << +c.date.day;
    }
    // Inside 1801..2099 both kinds of date give the same form.
    for (DayNumber day : {FirstDay, makeDate(2, 29, 2000), LastDay}) {
        // Compares the two overloads at both ends of the calendar and on a leap day, where they
        // have to agree.
        EXPECT_EQ(formatDate(splitDate(day), "D4"), formatDate(day, "D4")) << day;
        EXPECT_EQ(formatDate(splitDate(day), "d2"), formatDate(day, "d2")) << day;
    }
}

// A known picture of another kind still yields blanks of its own width, five for t1 and four for
// s4. An unknown picture has no width, so the result is empty.
TEST(FormatDateTest, PicturesThatAreNoDateGiveNoDigits) {
    EXPECT_EQ(formatDate(72687, "t1"), "     ");
    EXPECT_EQ(formatDate(72687, "s4"), "    ");
    EXPECT_EQ(formatDate(72687, "q9"), "");
}

// Seconds are cut off, not rounded: 11:59:59.99 still shows 11:59. Hour 0 is written as 12 AM and
// hour 14 as 2 PM. A value that is no time looks the same as midnight, so the text alone cannot
// tell them apart.
TEST(FormatTimeTest, TwentyFourAndTwelveHourForms) {
    struct Case {
        ClockTime time;
        std::string t1;
        std::string t3;
    };
    // Builds a clock time on the exact minute; the + 1 is there because midnight counts as 1, not
    // 0.
    auto at = [](int hour, int minute) { return hour * 360000 + minute * 6000 + 1; };
    const std::vector<Case> cases{
        {at(12, 0), "12:00", "12:00PM"},  {2, " 0:00", "12:00AM"},  // 00:00:00.01
        {1, " 0:00", "12:00AM"},          {0, " 0:00", "12:00AM"},  // no time
        {-1, " 0:00", "12:00AM"},         {LastTime + 1, " 0:00", "12:00AM"},
        {at(7, 30), " 7:30", " 7:30AM"},  {at(7, 5), " 7:05", " 7:05AM"},
        {at(14, 5), "14:05", " 2:05PM"},  {at(0, 15), " 0:15", "12:15AM"},
        {at(23, 59), "23:59", "11:59PM"}, {at(11, 59) + 5999, "11:59", "11:59AM"},
        {at(10, 10), "10:10", "10:10AM"}, {LastTime, "23:59", "11:59PM"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formatTime(c.time, "t1"), c.t1) << c.time;
        EXPECT_EQ(formatTime(c.time, "T1"), c.t1) << c.time;
        EXPECT_EQ(formatTime(c.time, "t3"), c.t3) << c.time;
        EXPECT_EQ(formatTime(c.time, "T3"), c.t3) << c.time;
    }
}

// Two failures have to be kept apart. The result is 0 when nothing usable was typed, the month is
// too large or missing, or the day exceeds its month. It is -1 when the day is zero or the year
// lies outside 1801 to 2099. With both month and day zero the day decides: 00/00/2000 gives -1,
// while 00/15/2000 gives 0.
TEST(ParseDateTest, TypedShortDatesFollowTheStrictRules) {
    struct Case {
        std::string text;
        DayNumber expected;
    };
    const std::vector<Case> cases{
        {"13/01/2000", 0},  // month overflows
        {"02/30/2000", 0},  // day overflows
        {"00/15/2000", 0},  // a day without a month
        {"02/29/1900", 0},
        {"02/29/1999", 0},
        {"04/31/2000", 0},
        {"01/00/2000", -1},  // no day
        {"00/00/2000", -1},
        {"01/01/2100", -1},  // beyond the calendar
        {"12/31/1800", -1},
        {"01/15/99", makeDate(1, 15, 1999)},  // two-digit year
        {"01/01/00", makeDate(1, 1, 1900)},
        {"1/5/2000", makeDate(1, 5, 2000)},  // short fields shift the rest left
        {"12/5/2000", makeDate(12, 5, 2000)},
        {"1/25/1999", makeDate(1, 25, 1999)},
        {" 1/05/2000", makeDate(1, 5, 2000)},  // as the field shows it
        {"10/05/1999", makeDate(10, 5, 1999)},
        {"02/29/2000", 72746},
        {"01/01/1801", FirstDay},
        {"12/31/2099", LastDay},
        {"", 0},  // empty entry
        {"          ", 0},
        {"  /  /    ", 0},
        {"abcdefghij", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(parseDate(c.text, "d2"), c.expected) << '"' << c.text << '"';
}

// Formatting and parsing have to be changed together. The loop covers the blank in place of a
// leading zero in the short form, and all twelve month names with the padding in the long form.
TEST(ParseDateTest, EveryShownDateReadsBackAsItself) {
    for (DayNumber day = FirstDay; day <= LastDay; ++day) {
        ASSERT_EQ(parseDate(formatDate(day, "d2"), "d2"), day) << formatDate(day, "d2");
        ASSERT_EQ(parseDate(formatDate(day, "D4"), "D4"), day) << formatDate(day, "D4");
    }
}

// Case, surrounding blanks and the comma do not matter. Three letters such as "oct" are enough,
// two are refused, and so are letters beyond the full name. The results 0 and -1 are divided as in
// the short form: February 30 gives 0, day 0 gives -1.
TEST(ParseDateTest, LongDatesAcceptNamesAndTheirFirstLetters) {
    struct Case {
        std::string text;
        DayNumber expected;
    };
    const std::vector<Case> cases{
        {"October 5, 1999", makeDate(10, 5, 1999)},
        {"oct 5 1999", makeDate(10, 5, 1999)},
        {"  SEPTEMBER 30,1999  ", makeDate(9, 30, 1999)},
        {"February 30, 2000", 0},
        {"Ja 5, 1999", 0},  // too short to tell January from June
        {"Octobers 5, 1999", 0},
        {"October 0, 1999", -1},
        {"", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(parseDate(c.text, "D4"), c.expected) << '"' << c.text << '"';
}

// The text is a good date, so the 0 can only come from the picture.
TEST(ParseDateTest, PicturesThatAreNoDateReadNothing) {
    EXPECT_EQ(parseDate("10/05/1999", "t1"), 0);
    EXPECT_EQ(parseDate("10/05/1999", "s10"), 0);
    EXPECT_EQ(parseDate("10/05/1999", "x"), 0);
}

// Unlike a day too large for its month, an hour or minute past its limit gives -1. In the
// twelve-hour form 12 AM is hour 0, so 12:15AM becomes 15 * 6000 + 1 = 90001, and 12:00PM stays
// hour 12, which is 4320001. A picture that is no time reads as 0.
TEST(ParseTimeTest, TypedTimesFollowTheEntryRules) {
    auto at = [](int hour, int minute) { return hour * 360000 + minute * 6000 + 1; };
    struct Case {
        std::string text;
        std::string picture;
        ClockTime expected;
    };
    const std::vector<Case> cases{
        {"24:00", "t1", -1},
        {"12:60", "t1", -1},
        {"00:00", "t1", 0},  // midnight cannot be typed: it is no time
        {"", "t1", 0},
        {"     ", "t1", 0},
        {"7:30", "t1", 2700001},
        {" 7:30", "t1", 2700001},
        {"07:30", "t1", 2700001},
        {"23:59", "t1", at(23, 59)},
        {"0:01", "t1", at(0, 1)},
        {"14:05", "T1", at(14, 5)},
        {"12:15AM", "t3", at(0, 15)},
        {" 2:05PM", "t3", at(14, 5)},
        {"12:00PM", "t3", at(12, 0)},
        {"11:59pm", "t3", at(23, 59)},
        {" 7:30AM", "t3", at(7, 30)},
        {"12:00AM", "t3", 0},
        {"7:30", "d2", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseTime(c.text, c.picture), c.expected) << '"' << c.text << "\" " << c.picture;
    }
}

TEST(ParseTimeTest, EveryShownMinuteReadsBackAsItself) {
    for (int hour = 0; hour < 24; ++hour) {
        for (int minute = 0; minute < 60; ++minute) {
            if (hour == 0 && minute == 0) continue;  // midnight reads as no time
            // Only whole minutes can come back unchanged, because neither form shows seconds.
            ClockTime time = hour * 360000 + minute * 6000 + 1;
            ASSERT_EQ(parseTime(formatTime(time, "t1"), "t1"), time) << formatTime(time, "t1");
            ASSERT_EQ(parseTime(formatTime(time, "t3"), "t3"), time) << formatTime(time, "t3");
        }
    }
}

}  // namespace
}  // namespace calward
