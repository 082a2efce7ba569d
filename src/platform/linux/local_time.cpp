#include "platform/linux/local_time.hpp"

#include <array>
#include <chrono>

namespace calward::platform {
namespace {

constexpr std::time_t SecondsPerDay = 86400;

bool readsAs(std::time_t moment, const WallClockFields& f) {
    std::tm local{};
    if (localtime_r(&moment, &local) == nullptr) return false;
    return local.tm_year + 1900 == f.year && local.tm_mon + 1 == f.month && local.tm_mday == f.day &&
           local.tm_hour == f.hour && local.tm_min == f.minute && local.tm_sec == f.second;
}

}  // namespace

std::time_t fieldsAsUtc(const WallClockFields& f) {
    using namespace std::chrono;
    sys_days days = year{f.year} / month{static_cast<unsigned>(f.month)} / day{static_cast<unsigned>(f.day)};
    return static_cast<std::time_t>(days.time_since_epoch().count()) * SecondsPerDay + f.hour * 3600 + f.minute * 60 +
           f.second;
}

long utcOffsetAt(std::time_t moment) {
    std::tm local{};
    if (localtime_r(&moment, &local) == nullptr) return 0;
    return local.tm_gmtoff;
}

std::optional<std::time_t> momentOfLocalFields(const WallClockFields& fields, long preferredOffset,
                                               SkippedTime skipped) {
    const std::time_t asUtc = fieldsAsUtc(fields);
    // Nothing is nearer than the preferred offset itself (and this is the whole cost at a boot).
    if (readsAs(asUtc - preferredOffset, fields)) return asUtc - preferredOffset;
    // A zone changes its offset at most once within a day either side: these are every other
    // offset the fields can be read with.
    const std::time_t before = asUtc - SecondsPerDay;
    const std::array<long, 2> offsets{utcOffsetAt(before), utcOffsetAt(asUtc + SecondsPerDay)};
    std::optional<std::time_t> best;
    long bestDistance = 0;
    for (long offset : offsets) {
        const std::time_t moment = asUtc - offset;
        if (offset == preferredOffset || !readsAs(moment, fields)) continue;
        const long distance = offset > preferredOffset ? offset - preferredOffset : preferredOffset - offset;
        if (!best || distance < bestDistance) {
            best = moment;
            bestDistance = distance;
        }
    }
    if (best || skipped == SkippedTime::Refuse) return best;
    return asUtc - utcOffsetAt(before);  // counted on from before the change
}

}  // namespace calward::platform
