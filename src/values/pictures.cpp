/*
 * Writes dates and times in the forms named by short picture codes and reads typed text back into
 * day numbers and clock times. readPicture turns the code into a kind and a width; the kind
 * selects a table of places, and the same table drives writeForm, which fills the places in, and
 * readTyped, which consumes text place by place. The long date is read differently: its month name
 * varies in length, so parseLongDate goes word by word. Both ways of reading a date leave the
 * judging of month, day and year to strictDate. Nothing is kept between calls.
 */
#include "values/pictures.hpp"

#include <array>
#include <cstddef>
#include <span>

namespace calward {
namespace {

// The order matters: TypedFields and readTyped use these values as indexes into arrays of five, so
// a new field needs longer arrays.
enum class Field { Month, Day, Year, Hour, Minute };

// One place of a picture: a digit of a field (with the character written for a 0 digit),
// a literal, a letter of the month name, or the AM/PM marker.
struct Position {
    enum class Kind { Digit, Literal, MonthName, Marker };
    Kind kind = Kind::Literal;
    Field field = Field::Month;
    int power = 1;      // the digit's place: 1000, 100, 10 or 1
    char symbol = ' ';  // fill character of a digit, or the literal
};

constexpr Position digit(Field field, int power, char fill) { return {Position::Kind::Digit, field, power, fill}; }
constexpr Position literal(char c) { return {Position::Kind::Literal, Field::Month, 1, c}; }
constexpr Position monthLetter() { return {Position::Kind::MonthName, Field::Month, 1, ' '}; }
constexpr Position marker() { return {Position::Kind::Marker, Field::Month, 1, ' '}; }

// 5 January 2000 gives " 1/05/2000": a leading zero is blank in the month but written in the day.
constexpr std::array<Position, 10> ShortDate{
    digit(Field::Month, 10, ' '),  digit(Field::Month, 1, '0'),  literal('/'),
    digit(Field::Day, 10, '0'),    digit(Field::Day, 1, '0'),    literal('/'),
    digit(Field::Year, 1000, '0'), digit(Field::Year, 100, '0'), digit(Field::Year, 10, '0'),
    digit(Field::Year, 1, '0')};

// Twelve places for the name, of which the longest, September, uses nine; writeForm makes up the
// unused ones as blanks at the end, not after the name.
constexpr std::array<Position, 21> LongDate{monthLetter(),
                                            monthLetter(),
                                            monthLetter(),
                                            monthLetter(),
                                            monthLetter(),
                                            monthLetter(),
                                            monthLetter(),
                                            monthLetter(),
                                            monthLetter(),
                                            monthLetter(),
                                            monthLetter(),
                                            monthLetter(),
                                            literal(' '),
                                            digit(Field::Day, 10, ' '),
                                            digit(Field::Day, 1, '0'),
                                            literal(','),
                                            literal(' '),
                                            digit(Field::Year, 1000, '0'),
                                            digit(Field::Year, 100, '0'),
                                            digit(Field::Year, 10, '0'),
                                            digit(Field::Year, 1, '0')};

constexpr std::array<Position, 5> Time24{digit(Field::Hour, 10, ' '), digit(Field::Hour, 1, '0'), literal(':'),
                                         digit(Field::Minute, 10, '0'), digit(Field::Minute, 1, '0')};

// The marker holds the A or P and the M is fixed, so five past midnight shows as "12:05AM".
constexpr std::array<Position, 7> Time12{digit(Field::Hour, 10, ' '),
                                         digit(Field::Hour, 1, '0'),
                                         literal(':'),
                                         digit(Field::Minute, 10, '0'),
                                         digit(Field::Minute, 1, '0'),
                                         marker(),
                                         literal('M')};

constexpr std::array<std::string_view, 12> MonthNames{"January",   "February", "March",    "April",
                                                      "May",       "June",     "July",     "August",
                                                      "September", "October",  "November", "December"};

std::span<const Position> positionsOf(PictureKind kind) {
    switch (kind) {
        case PictureKind::Date: return ShortDate;
        case PictureKind::LongDate: return LongDate;
        case PictureKind::Time24: return Time24;
        case PictureKind::Time12: return Time12;
        case PictureKind::Text: break;
    }
    return {};
}

// The values a form shows, field by field; `known` false writes blanks in every digit place.
struct FieldValues {
    bool known = false;
    int month = 0, day = 0, year = 0, hour = 0, minute = 0;
    char marker = ' ';
    int of(Field field) const {
        switch (field) {
            case Field::Month: return month;
            case Field::Day: return day;
            case Field::Year: return year;
            case Field::Hour: return hour;
            case Field::Minute: return minute;
        }
        return 0;
    }
};

std::string writeForm(const Picture& picture, const FieldValues& values) {
    std::string form;
    std::size_t nameLetter = 0;
    std::string_view name = values.known && values.month >= 1 && values.month <= 12
                                ? MonthNames[static_cast<std::size_t>(values.month - 1)]
                                : std::string_view{};
    for (const Position& position : positionsOf(picture.kind)) {
        switch (position.kind) {
            // Literals are written even when the values are unknown, so an empty short date still
            // shows its two slashes between blanks.
            case Position::Kind::Literal: form.push_back(position.symbol); break;
            case Position::Kind::Marker: form.push_back(values.marker); break;
            case Position::Kind::MonthName:
                // Places after the name's last letter write nothing: the blank follows the name.
                if (nameLetter < name.size()) form.push_back(name[nameLetter++]);
                break;
            case Position::Kind::Digit: {
                if (!values.known) {
                    form.push_back(' ');
                    break;
                }
                // For year 2024 and power 100, 2024 / 100 % 10 is 0, so the place's fill is
                // written, here '0'. The fill replaces any 0 digit, not just a leading one, so
                // units places must carry '0'.
                int d = values.of(position.field) / position.power % 10;
                form.push_back(d == 0 ? position.symbol : static_cast<char>('0' + d));
                break;
            }
        }
    }
    // A short month name leaves the form short: "May  5, 2000" has 12 characters and gets 9 blanks
    // to reach the picture's 21.
    form.resize(static_cast<std::size_t>(picture.width), ' ');
    return form;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Digits typed into a form, read place by place. A field that has a value ends at the first
// other character, and that character is read again by the next place: so 1/5/2000 fits "d2".
// Before a field has a value, other characters (leading blanks) are passed over.
struct TypedFields {
    std::array<int, 5> value{};
    char marker = ' ';
    int of(Field field) const { return value[static_cast<std::size_t>(field)]; }
};

TypedFields readTyped(std::string_view text, std::span<const Position> positions) {
    TypedFields typed;
    std::array<bool, 5> ended{};
    std::size_t next = 0;
    // Text that has run out reads as blanks, so a two-digit year as in 1/5/99 ends at 99 and a
    // missing one stays 0.
    auto current = [&] { return next < text.size() ? text[next] : ' '; };
    for (const Position& position : positions) {
        // The character at a literal's place is not compared, so 1-5-2000 reads the same as
        // 1/5/2000.
        if (position.kind != Position::Kind::Digit) {
            if (position.kind == Position::Kind::Marker) typed.marker = current();
            ++next;
            continue;
        }
        auto field = static_cast<std::size_t>(position.field);
        if (ended[field]) continue;
        char c = current();
        if (isDigit(c)) {
            typed.value[field] = typed.value[field] * 10 + (c - '0');
            ++next;
        } else if (typed.value[field] != 0) {
            // The read position stays put: in 1/5/2000 the month's second place meets the first
            // slash, closes the month and leaves the slash for the literal's place.
            ended[field] = true;
        } else {
            ++next;
        }
    }
    return typed;
}

// The entry rules: a month or day that overflows is no date (0), a missing day or a year
// outside the calendar is impossible (-1).
DayNumber strictDate(int month, int day, int year) {
    // Must come before the century is added: otherwise year 0 becomes 1900 and a blank entry ends
    // as -1 instead of 0.
    if (month == 0 && day == 0 && year == 0) return 0;
    if (year >= 0 && year < 100) year += 1900;
    // makeDate would answer -1 to these; here 13/1/2000 and 2/30/2000 count as no date. The test
    // runs before the one for the year, so a month of 13 gives 0 in any year.
    if (month > 12 || (month != 0 && day > monthLength(month, year)) || (month == 0 && day != 0)) return 0;
    if (day == 0 || year < FirstYear || year > LastYear) return -1;
    return makeDate(month, day, year);
}

char lowerCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The long form typed back: a month name (or its first three letters or more), day, year.
DayNumber parseLongDate(std::string_view text) {
    std::size_t i = 0;
    auto skip = [&](std::string_view characters) {
        while (i < text.size() && characters.find(text[i]) != std::string_view::npos) ++i;
    };
    auto number = [&] {
        int value = 0;
        // Four digits at most keep the value under 10000; a fifth digit of the year stays unread
        // and makes the final check return 0.
        for (int digits = 0; i < text.size() && isDigit(text[i]) && digits < 4; ++i, ++digits) {
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    skip(" ");
    std::size_t wordBegin = i;
    while (i < text.size() && lowerCase(text[i]) >= 'a' && lowerCase(text[i]) <= 'z') ++i;
    std::string_view word = text.substr(wordBegin, i - wordBegin);
    int month = 0;
    if (!word.empty()) {
        for (std::size_t m = 0; m < MonthNames.size() && month == 0; ++m) {
            std::string_view name = MonthNames[m];
            // Three letters are enough to tell the months apart, while "ma" would fit both March
            // and May. Longer cuts such as "sept" match too, but a word longer than the name does
            // not.
            bool matches = word.size() <= name.size() && (word.size() >= 3 || word.size() == name.size());
            for (std::size_t k = 0; matches && k < word.size(); ++k) matches = lowerCase(word[k]) == lowerCase(name[k]);
            if (matches) month = static_cast<int>(m) + 1;
        }
        if (month == 0) return 0;
    }
    skip(" ");
    int day = number();
    // The comma is optional and blanks may be repeated, so "May 5 2000" is read like "May 5,
    // 2000".
    skip(" ,");
    int year = number();
    skip(" ");
    if (i != text.size()) return 0;
    return strictDate(month, day, year);
}

}  // namespace

std::optional<Picture> readPicture(std::string_view picture) {
    // Past this check number holds at least one character, so number[0] below is within range.
    if (picture.size() < 2) return std::nullopt;
    char letter = lowerCase(picture[0]);
    std::string_view number = picture.substr(1);
    // The widths equal the table lengths; writeForm cuts or pads to them, so the two have to
    // change together.
    if (letter == 'd' && number == "2") return Picture{PictureKind::Date, 10};
    if (letter == 'd' && number == "4") return Picture{PictureKind::LongDate, 21};
    if (letter == 't' && number == "1") return Picture{PictureKind::Time24, 5};
    if (letter == 't' && number == "3") return Picture{PictureKind::Time12, 7};
    // Widths run from 1 to 9999: at most four digits and no leading zero, so s0 and s01 are
    // refused.
    if (letter == 's' && number.size() <= 4 && number[0] != '0') {
        int width = 0;
        for (char c : number) {
            if (!isDigit(c)) return std::nullopt;
            width = width * 10 + (c - '0');
        }
        return Picture{PictureKind::Text, width};
    }
    return std::nullopt;
}

std::string formatDate(DayNumber day, std::string_view picture) { return formatDate(splitDate(day), picture); }

std::string formatDate(const CivilDate& date, std::string_view picture) {
    std::optional<Picture> form = readPicture(picture);
    if (!form) return {};
    if (form->kind != PictureKind::Date && form->kind != PictureKind::LongDate) {
        return std::string(static_cast<std::size_t>(form->width), ' ');
    }
    FieldValues values;
    // Judged as a calendar day, not a day number, so years such as 1500 or 2500 are still shown.
    values.known = isCalendarDay(date.year, date.month, date.day);
    values.month = date.month;
    values.day = date.day;
    values.year = date.year;
    return writeForm(*form, values);
}

DayNumber parseDate(std::string_view text, std::string_view picture) {
    std::optional<Picture> form = readPicture(picture);
    if (!form) return 0;
    if (form->kind == PictureKind::LongDate) return parseLongDate(text);
    if (form->kind != PictureKind::Date) return 0;
    TypedFields typed = readTyped(text, positionsOf(form->kind));
    return strictDate(typed.of(Field::Month), typed.of(Field::Day), typed.of(Field::Year));
}

std::string formatTime(ClockTime time, std::string_view picture) {
    std::optional<Picture> form = readPicture(picture);
    if (!form) return {};
    if (form->kind != PictureKind::Time24 && form->kind != PictureKind::Time12) {
        return std::string(static_cast<std::size_t>(form->width), ' ');
    }
    TimeParts parts = splitTime(time);
    FieldValues values;
    values.known = true;  // an invalid time shows as 0:00
    values.hour = parts.hour;
    values.minute = parts.minute;
    if (form->kind == PictureKind::Time12) {
        values.marker = parts.hour < 12 ? 'A' : 'P';
        // 13 to 23 become 1 to 11 and 0 becomes 12, while 12 stays; 22:45 shows as "10:45PM".
        if (values.hour > 12) values.hour -= 12;
        if (values.hour == 0) values.hour = 12;
    }
    return writeForm(*form, values);
}

ClockTime parseTime(std::string_view text, std::string_view picture) {
    std::optional<Picture> form = readPicture(picture);
    if (!form || (form->kind != PictureKind::Time24 && form->kind != PictureKind::Time12)) return 0;
    TypedFields typed = readTyped(text, positionsOf(form->kind));
    int hour = typed.of(Field::Hour);
    int minute = typed.of(Field::Minute);
    if (form->kind == PictureKind::Time12) {
        char half = lowerCase(typed.marker);
        // 7:30PM becomes 19:30, 12 PM stays 12 and 12 AM turns into 0. Without a marker the hour
        // is taken as typed, as on a 24-hour clock.
        if (half == 'p' && hour >= 1 && hour <= 11) hour += 12;
        if (half == 'a' && hour == 12) hour = 0;
    }
    if (hour > 23 || minute > 59) return -1;
    // Seconds are always 0 here, so a typed midnight comes back as 0, the same answer as for blank
    // text.
    return timeFromParts(hour, minute, 0, 0);
}

}  // namespace calward
