// Any text typed into a date or time entry field: what reads as a valid value must format
// back to a text that reads as the same value.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.hpp"
#include "values/date_time.hpp"
#include "values/pictures.hpp"

namespace {

using namespace calward;

// An entry field holds exactly its width: typed text is cut or blank-filled to it.
std::string fieldText(std::string_view typed, std::size_t width) {
    std::string text(typed.substr(0, width));
    text.resize(width, ' ');
    return text;
}

void checkDate(std::string_view text, std::string_view picture, std::size_t width) {
    DayNumber day = parseDate(text, picture);
    FUZZ_CHECK(day == 0 || day == -1 || (day >= FirstDay && day <= LastDay), "%s [%.*s] -> %d", picture.data(),
               static_cast<int>(text.size()), text.data(), day);
    if (day <= 0) return;
    std::string shown = formatDate(day, picture);
    FUZZ_CHECK(shown.size() == width, "%s %d -> [%s]", picture.data(), day, shown.c_str());
    DayNumber again = parseDate(shown, picture);
    FUZZ_CHECK(again == day, "%s [%.*s] -> %d -> [%s] -> %d", picture.data(), static_cast<int>(text.size()),
               text.data(), day, shown.c_str(), again);
}

void checkTime(std::string_view text, std::string_view picture, std::size_t width) {
    ClockTime time = parseTime(text, picture);
    FUZZ_CHECK(time == 0 || time == -1 || (time >= 1 && time <= LastTime), "%s [%.*s] -> %d", picture.data(),
               static_cast<int>(text.size()), text.data(), time);
    if (time <= 0) return;
    std::string shown = formatTime(time, picture);
    FUZZ_CHECK(shown.size() == width, "%s %d -> [%s]", picture.data(), time, shown.c_str());
    ClockTime again = parseTime(shown, picture);
    FUZZ_CHECK(again == time, "%s [%.*s] -> %d -> [%s] -> %d", picture.data(), static_cast<int>(text.size()),
               text.data(), time, shown.c_str(), again);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view typed(reinterpret_cast<const char*>(data), size);
    // The fields of the correction and time-change screens.
    checkDate(fieldText(typed, 10), "d2", 10);
    checkTime(fieldText(typed, 5), "t1", 5);
    // The other pictures the program reads back.
    checkDate(fieldText(typed, 21), "D4", 21);
    checkTime(fieldText(typed, 7), "t3", 7);
    // Text of any length must not upset the readers either.
    (void)parseDate(typed, "d2");
    (void)parseDate(typed, "D4");
    (void)parseTime(typed, "t1");
    (void)parseTime(typed, "t3");
    return 0;
}
