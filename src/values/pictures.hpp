// Pictures: the fixed-width text forms of dates ("d2", "D4"), times ("t1", "t3") and texts ("sN").
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "values/date_time.hpp"

namespace calward {

enum class PictureKind { Date, LongDate, Time24, Time12, Text };

struct Picture {
    PictureKind kind = PictureKind::Text;
    int width = 0;  // characters of the form
};

// Letter case is ignored ("T1" is "t1"); nullopt for a picture the program does not know.
std::optional<Picture> readPicture(std::string_view picture);

std::string formatDate(DayNumber day, std::string_view picture);
// The same form for calendar fields, so a day beyond the day numbers is shown as it is; no
// digits when the fields are no real day of years 1..9999.
std::string formatDate(const CivilDate& date, std::string_view picture);
DayNumber parseDate(std::string_view text, std::string_view picture);
std::string formatTime(ClockTime time, std::string_view picture);
ClockTime parseTime(std::string_view text, std::string_view picture);

}  // namespace calward
